#include "db/database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <map>
#include <mutex>

#include "base/drives.h"
#include "base/numfmt.h"

namespace db {

// ---- Value ------------------------------------------------------------------

Value::Value(const QString& s) {
  QString t = s;
  t.remove(QChar(0));
  v_ = t;
}

double Value::toDouble() const {
  if (isNull()) return 0;
  if (isText()) return num::regional(v_.toString()).value_or(0);
  return v_.toDouble();
}

qlonglong Value::toLongLong() const {
  if (isNull()) return 0;
  if (v_.typeId() == QMetaType::LongLong) return v_.toLongLong();
  return qlonglong(num::roundEven(toDouble()));
}

QString Value::toString() const {
  if (isNull()) return QString();
  if (isText()) return v_.toString();
  if (v_.typeId() == QMetaType::LongLong) return QString::number(v_.toLongLong());
  return num::plain(v_.toDouble());
}

// ---- helpers ----------------------------------------------------------------

namespace {

std::mutex g_mutex;
std::map<QString, std::weak_ptr<Database>> g_open;

QString sqliteError(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

int g_busyTimeout = 30000;

// What SQLite's last failure on `h` means to staff; `detail` keeps the rest.
Error failure(sqlite3* h, const QString& detail) {
  using K = Error::Kind;
  const int rc = h ? (sqlite3_errcode(h) & 0xff) : SQLITE_CANTOPEN;
  const QString msg = h ? sqliteError(h) : QString();
  switch (rc) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error(K::Busy, QString::fromUtf8("Un altro terminale sta usando l'archivio: riprova tra poco."), detail);
    case SQLITE_FULL:
      return Error(K::DiskFull, QString::fromUtf8("Il disco è pieno."), detail);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Error(K::ReadOnly, QString::fromUtf8("L'archivio è in sola lettura."), detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Error(K::Damaged, QString::fromUtf8("L'archivio è danneggiato o non è un archivio."), detail);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      return Error(K::Damaged, QString::fromUtf8("Il disco non permette di leggere o scrivere l'archivio."), detail);
    case SQLITE_CONSTRAINT:
      return Error(K::Refused, QString::fromUtf8("L'archivio ha rifiutato i dati."), detail);
    default:
      break;
  }
  // The missing table or field is named: that much tells support what to look at.
  if (msg.startsWith("no such table: "))
    return Error(K::Schema, QString::fromUtf8("Nell'archivio manca la tabella %1.").arg(msg.mid(15)), detail);
  if (msg.startsWith("no such column: "))
    return Error(K::Schema, QString::fromUtf8("Nell'archivio manca il campo %1.").arg(msg.mid(16)), detail);
  if (msg.contains("has no column"))
    return Error(K::Schema, QString::fromUtf8("Nell'archivio manca un campo."), detail);
  return Error(K::Other, QString::fromUtf8("Errore nell'archivio."), detail);
}

void bindAll(sqlite3_stmt* st, const std::vector<Value>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    const Value& v = params[i];
    int idx = int(i) + 1;
    if (v.isNull()) {
      sqlite3_bind_null(st, idx);
    } else if (v.isText()) {
      QByteArray b = v.raw().toString().toUtf8();
      sqlite3_bind_text(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else if (v.raw().typeId() == QMetaType::LongLong) {
      sqlite3_bind_int64(st, idx, v.raw().toLongLong());
    } else {
      sqlite3_bind_double(st, idx, v.raw().toDouble());
    }
  }
}

Value column(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      int n = sqlite3_column_bytes(st, i);
      return Value(QString::fromUtf8(p, n));
    }
  }
}


// A name as an SQL identifier, whatever characters it holds.
void appendId(QString& sql, const QString& id) {
  sql += u'"';
  if (id.contains(u'"')) sql += QString(id).replace(QStringLiteral("\""), QStringLiteral("\"\""));
  else sql += id;
  sql += u'"';
}

QString quoteId(const QString& id) {
  QString q;
  appendId(q, id);
  return q;
}

// The single table a SELECT reads, when rows of it can be changed through it.
QString baseTable(sqlite3_stmt* st) {
  QString table;
  int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    const char* t = sqlite3_column_table_name(st, i);
    if (!t) continue;
    QString tt = QString::fromUtf8(t);
    if (table.isEmpty()) table = tt;
    else if (table.compare(tt, Qt::CaseInsensitive) != 0) return QString();
  }
  return table;
}

}  // namespace

// ---- prepared statements ------------------------------------------------------

// A statement of a database, back in its cache (reset) when it goes out of use.
struct Stmt {
  Database* db = nullptr;
  QString sql;
  sqlite3_stmt* st = nullptr;
  Stmt() = default;
  // Prepares `text` on `d`; false when it does not compile.
  bool prepare(Database* d, const QString& text) {
    db = d;
    sql = text;
    st = d->acquire(text);
    return st != nullptr;
  }
  ~Stmt() {
    if (!st) return;
    if (db) db->release(sql, st);
    else sqlite3_finalize(st);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
};

sqlite3_stmt* Database::acquire(const QString& sql) {
  if (auto it = cache_.find(sql); it != cache_.end()) {
    sqlite3_stmt* st = it->second;
    cache_.erase(it);
    return st;
  }
  sqlite3_stmt* st = nullptr;
  QByteArray q = sql.toUtf8();
  if (sqlite3_prepare_v3(db_, q.constData(), int(q.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

void Database::release(const QString& sql, sqlite3_stmt* st) {
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (cache_.size() < 256) cache_.emplace(sql, st);
  else sqlite3_finalize(st);
}

// ---- Database ---------------------------------------------------------------

std::shared_ptr<Database> Database::open(const QString& path) {
  if (path.trimmed().isEmpty()) throw Error("Nessun archivio indicato: il percorso del database è vuoto");
  QString local = drives::localPath(path);
  QFileInfo fi(local);
  if (!fi.exists() || !fi.isFile())
    throw Error(Error::Kind::Missing, QString::fromUtf8("L'archivio %1 non c'è.").arg(path.section('\\', -1).section('/', -1).trimmed()),
                QString("Impossibile aprire il database %1: il file %2 non esiste").arg(path, local));
  QString key = fi.canonicalFilePath();
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_open.find(key); it != g_open.end())
    if (auto d = it->second.lock()) return d;
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(key.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    Error e = failure(h, QString("Impossibile aprire il database %1: %2")
                             .arg(path, h ? sqliteError(h) : QString("errore %1").arg(rc)));
    sqlite3_close(h);
    throw e;
  }
  // Several terminals share one file: wait for a writer rather than fail.
  sqlite3_busy_timeout(h, g_busyTimeout);
  // A file that is no database fails here rather than at the first screen.
  char* err = nullptr;
  if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
    QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    Error e = failure(h, QString("Impossibile aprire il database %1: %2").arg(path, msg));
    sqlite3_close(h);
    throw e;
  }
  auto d = std::shared_ptr<Database>(new Database(path, h));
  g_open[key] = d;
  return d;
}

std::shared_ptr<Database> Database::openSeparate(const QString& path) {
  QString local = drives::localPath(path);
  QFileInfo fi(local);
  if (!fi.exists() || !fi.isFile())
    throw Error(QString("Impossibile aprire il database %1: il file non esiste").arg(path));
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(fi.canonicalFilePath().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    QString msg = h ? sqliteError(h) : QString();
    sqlite3_close(h);
    throw Error(QString("Impossibile aprire il database %1: %2").arg(path, msg));
  }
  sqlite3_busy_timeout(h, 5000);
  return std::shared_ptr<Database>(new Database(path, h));
}

std::shared_ptr<Database> Database::create(const QString& path) {
  QString local = drives::localPath(path);
  QDir().mkpath(QFileInfo(local).absolutePath());
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(local.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_close(h);
  if (rc != SQLITE_OK) throw Error(QString("Impossibile creare il database %1").arg(path));
  auto d = open(path);
  // Made by tools and tests, not by a store: no need to wait for the disk.
  d->execute("PRAGMA synchronous = OFF");
  return d;
}

void Database::setBusyTimeout(int milliseconds) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_busyTimeout = milliseconds;
  for (auto& [path, weak] : g_open)
    if (auto d = weak.lock()) sqlite3_busy_timeout(d->db_, milliseconds);
}
int Database::busyTimeout() { return g_busyTimeout; }

QString Error::report() const {
  if (!detail_.isEmpty()) fprintf(stderr, "shopfloor: %s\n", detail_.toLocal8Bit().constData());
  return text();
}

Database::~Database() {
  for (auto& [sql, st] : cache_) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

QString Database::describe(const QString& what) const {
  return QString("%1 (database %2)").arg(what, path_);
}

int Database::execute(const QString& sql, const std::vector<Value>& params) {
  Stmt s;
  if (!s.prepare(this, sql))
    throw failure(db_, describe(QString("Errore nel comando \"%1\": %2").arg(sql, sqliteError(db_))));
  bindAll(s.st, params);
  int rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    throw failure(db_, describe(QString("Errore nel comando \"%1\": %2").arg(sql, sqliteError(db_))));
  return sqlite3_changes(db_);
}

Value Database::scalar(const QString& sql, const std::vector<Value>& params) {
  Stmt s;
  if (!s.prepare(this, sql))
    throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
  bindAll(s.st, params);
  int rc = sqlite3_step(s.st);
  if (rc == SQLITE_ROW) return column(s.st, 0);
  if (rc != SQLITE_DONE)
    throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
  return Value();
}

bool Database::hasTable(const QString& table) {
  return !scalar("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE",
                 {Value(table)})
              .isNull();
}

void Database::insert(const QString& table, const Fields& fields) {
  // Built in one buffer: the demo builder and the postings insert rows by the
  // hundred thousand, and the text is what finds the prepared statement.
  QString sql;
  qsizetype size = 40 + table.size();
  for (const auto& f : fields) size += f.first.size() + 6;
  sql.reserve(size);
  sql += u"INSERT INTO ";
  appendId(sql, table);
  std::vector<Value> params;
  if (fields.empty()) {
    sql += u" DEFAULT VALUES";
  } else {
    params.reserve(fields.size());
    sql += u" (";
    for (const auto& [name, v] : fields) {
      if (!params.empty()) sql += u", ";
      appendId(sql, name);
      params.push_back(v);
    }
    sql += u") VALUES (?";
    for (size_t i = 1; i < fields.size(); ++i) sql += u", ?";
    sql += u')';
  }
  execute(sql, params);
}

Recordset Database::query(const QString& sql, const std::vector<Value>& params) {
  Recordset rs;
  rs.db_ = shared_from_this();
  rs.source_ = sql;
  Stmt s;
  if (!s.prepare(this, sql))
    throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
  rs.table_ = baseTable(s.st);
  bool withRowid = false;
  if (!rs.table_.isEmpty()) {
    // Rows that can be changed carry their rowid, asked for as an extra first
    // column; a query that can't take it stays read-only.
    QString trimmed = sql.trimmed();
    if (trimmed.startsWith("SELECT ", Qt::CaseInsensitive) &&
        !trimmed.mid(7).trimmed().startsWith("DISTINCT", Qt::CaseInsensitive)) {
      QString withId = "SELECT " + quoteId(rs.table_) + ".rowid AS __rowid__, " + trimmed.mid(7);
      Stmt s2;
      if (s2.prepare(this, withId)) {
        std::swap(s.st, s2.st);
        std::swap(s.sql, s2.sql);
        withRowid = true;
      }
    }
  }
  bindAll(s.st, params);
  rs.fetchInto(s.st, withRowid);
  if (!withRowid) rs.table_.clear();
  return rs;
}

Recordset Database::table(const QString& table) {
  if (!hasTable(table))
    throw Error(Error::Kind::Schema, QString::fromUtf8("Nell'archivio manca la tabella %1.").arg(table),
                describe(QString("La tabella %1 non esiste").arg(table)));
  Recordset rs;
  rs.db_ = shared_from_this();
  rs.source_ = table;
  rs.table_ = table;
  rs.isTable_ = true;
  rs.tableLoaded_ = false;
  // Field names now, rows when first needed.
  Stmt s;
  if (!s.prepare(this, "SELECT * FROM " + quoteId(table) + " LIMIT 0"))
    throw failure(db_, describe(sqliteError(db_)));
  for (int i = 0; i < sqlite3_column_count(s.st); ++i)
    rs.names_.push_back(QString::fromUtf8(sqlite3_column_name(s.st, i)));
  return rs;
}

// ---- Transaction --------------------------------------------------------------

Transaction::Transaction(std::shared_ptr<Database> d) : db_(std::move(d)) {
  if (db_->txDepth_ == 0) {
    // Taken as a writer from the start: another terminal's posting waits here
    // (busy timeout) rather than reading the same last number as this one.
    db_->execute("BEGIN IMMEDIATE");
  } else {
    savepoint_ = QString("sp%1").arg(db_->txDepth_);
    db_->execute("SAVEPOINT " + savepoint_);
  }
  ++db_->txDepth_;
}

void Transaction::commit() {
  if (done_) return;
  db_->execute(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + savepoint_);
  done_ = true;
  --db_->txDepth_;
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    if (savepoint_.isEmpty()) {
      db_->execute("ROLLBACK");
    } else {
      db_->execute("ROLLBACK TO " + savepoint_);
      db_->execute("RELEASE " + savepoint_);
    }
  } catch (...) {
  }
  --db_->txDepth_;
}

// ---- Recordset ---------------------------------------------------------------

void Recordset::fetchInto(sqlite3_stmt* st, bool withRowid) {
  int n = sqlite3_column_count(st);
  int first = withRowid ? 1 : 0;
  names_.clear();
  for (int i = first; i < n; ++i) names_.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
  rows_.clear();
  rowids_.clear();
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(n - first);
    for (int i = first; i < n; ++i) row.push_back(column(st, i));
    rows_.push_back(std::move(row));
    if (withRowid) rowids_.push_back(sqlite3_column_int64(st, 0));
  }
  if (rc != SQLITE_DONE)
    throw failure(db_->db_, db_->describe(QString("Errore nella lettura di \"%1\": %2").arg(source_, sqliteError(db_->db_))));
  deleted_.assign(rows_.size(), false);
  pos_ = 0;
  tableLoaded_ = true;
}

void Recordset::loadTable() {
  if (tableLoaded_) return;
  Stmt s;
  if (!s.prepare(db_.get(), "SELECT rowid, * FROM " + quoteId(table_)))
    throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
  fetchInto(s.st, true);
}

const std::vector<std::vector<Value>>& Recordset::rows() {
  loadTable();
  return rows_;
}

bool Recordset::eof() const {
  if (!tableLoaded_) return false;
  return pos_ >= int(rows_.size());
}

bool Recordset::bof() const { return pos_ < 0 || rows_.empty(); }

int Recordset::recordCount() {
  loadTable();
  int n = 0;
  for (bool d : deleted_) n += d ? 0 : 1;
  return n;
}

void Recordset::moveFirst() {
  loadTable();
  pos_ = 0;
  while (pos_ < int(rows_.size()) && deleted_[pos_]) ++pos_;
}

void Recordset::moveNext() {
  loadTable();
  if (pos_ < int(rows_.size())) ++pos_;
  while (pos_ < int(rows_.size()) && deleted_[pos_]) ++pos_;
}

void Recordset::movePrevious() {
  loadTable();
  --pos_;
  while (pos_ >= 0 && deleted_[pos_]) --pos_;
}

void Recordset::moveLast() {
  loadTable();
  pos_ = int(rows_.size()) - 1;
  while (pos_ >= 0 && deleted_[pos_]) --pos_;
  if (pos_ < 0) pos_ = int(rows_.size());
}

int Recordset::fieldIndex(const QString& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void Recordset::requireRow(const char* op) const {
  if (!tableLoaded_ || pos_ < 0 || pos_ >= int(rows_.size()) || deleted_[pos_])
    throw Error(db_ ? db_->describe(QString("Nessun record corrente (%1 su %2)").arg(op, source_))
                    : QString("Nessun record corrente"));
}

Value Recordset::operator[](const QString& name) const {
  int i = fieldIndex(name);
  if (i < 0)
    throw Error(db_ ? db_->describe(QString("Il campo %1 non esiste in %2").arg(name, source_))
                    : QString("Il campo %1 non esiste").arg(name));
  return field(i);
}

Value Recordset::field(int i) const {
  if (mode_ != Mode::None) {
    for (auto& [n, v] : pending_)
      if (n.compare(names_[i], Qt::CaseInsensitive) == 0) return v;
    if (mode_ == Mode::Add) return Value();
  }
  requireRow("lettura");
  return rows_[pos_][i];
}

void Recordset::setIndex(const QString& index) {
  if (!isTable_) throw Error(db_->describe("Indice su un recordset che non è una tabella"));
  indexCols_.clear();
  if (index.compare("primary", Qt::CaseInsensitive) == 0) {
    Stmt s;
    if (!s.prepare(db_.get(), "PRAGMA table_info(" + quoteId(table_) + ")"))
      throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
    std::map<int, QString> pk;
    while (sqlite3_step(s.st) == SQLITE_ROW)
      if (int k = sqlite3_column_int(s.st, 5); k > 0)
        pk[k] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1)));
    for (auto& [k, c] : pk) indexCols_.push_back(c);
  }
  if (indexCols_.empty()) {
    Stmt s;
    if (!s.prepare(db_.get(), "PRAGMA index_info(" + quoteId(index) + ")"))
      throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
    while (sqlite3_step(s.st) == SQLITE_ROW)
      indexCols_.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2))));
  }
  if (indexCols_.empty())
    throw Error(db_->describe(QString("L'indice %1 della tabella %2 non esiste").arg(index, table_)));
}

bool Recordset::seek(const std::vector<Value>& key) {
  if (indexCols_.empty()) throw Error(db_->describe("Seek senza indice su " + table_));
  QString where;
  for (size_t i = 0; i < indexCols_.size() && i < key.size(); ++i) {
    if (i) where += " AND ";
    where += quoteId(indexCols_[i]) + " = ?";
  }
  std::vector<Value> params(key.begin(), key.begin() + std::min(key.size(), indexCols_.size()));
  Stmt s;
  QString order;
  for (size_t i = 0; i < indexCols_.size(); ++i) order += (i ? ", " : "") + quoteId(indexCols_[i]);
  if (!s.prepare(db_.get(), "SELECT rowid, * FROM " + quoteId(table_) + " WHERE " + where + " ORDER BY " +
                                order + ", rowid LIMIT 1"))
    throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
  bindAll(s.st, params);
  // A seek leaves a one-row view: the screens only read, edit or delete it.
  fetchInto(s.st, true);
  noMatch_ = rows_.empty();
  return !noMatch_;
}

bool Recordset::findFirst(const QString& name, const Value& value) {
  loadTable();
  int i = fieldIndex(name);
  if (i < 0) throw Error(db_->describe(QString("Il campo %1 non esiste in %2").arg(name, source_)));
  for (int r = 0; r < int(rows_.size()); ++r) {
    if (deleted_[r]) continue;
    const Value& v = rows_[r][i];
    bool eq;
    if (v.isNull() || value.isNull()) eq = false;
    else if (v.isText() && value.isText())
      eq = v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    else if (v.isText() || value.isText())
      eq = num::isNumeric(v.toString()) && num::isNumeric(value.toString()) &&
           v.toDouble() == value.toDouble();
    else
      eq = v.toDouble() == value.toDouble();
    if (eq) {
      pos_ = r;
      noMatch_ = false;
      return true;
    }
  }
  noMatch_ = true;
  return false;
}

void Recordset::edit() {
  if (table_.isEmpty()) throw Error(db_->describe("Il recordset non è aggiornabile: " + source_));
  requireRow("modifica");
  mode_ = Mode::Edit;
  pending_.clear();
}

void Recordset::addNew() {
  if (table_.isEmpty()) throw Error(db_->describe("Il recordset non è aggiornabile: " + source_));
  mode_ = Mode::Add;
  pending_.clear();
}

void Recordset::set(const QString& name, const Value& v) {
  if (mode_ == Mode::None) throw Error(db_->describe("Assegnazione senza Edit o AddNew su " + source_));
  int i = fieldIndex(name);
  if (i < 0) throw Error(db_->describe(QString("Il campo %1 non esiste in %2").arg(name, source_)));
  for (auto& p : pending_)
    if (p.first.compare(names_[i], Qt::CaseInsensitive) == 0) {
      p.second = v;
      return;
    }
  pending_.emplace_back(names_[i], v);
}

void Recordset::cancelUpdate() {
  mode_ = Mode::None;
  pending_.clear();
}

void Recordset::update() {
  if (mode_ == Mode::None) throw Error(db_->describe("Update senza Edit o AddNew su " + source_));
  std::vector<Value> params;
  QString sql;
  if (mode_ == Mode::Edit) {
    if (pending_.empty()) {
      mode_ = Mode::None;
      return;
    }
    QString sets;
    for (auto& [n, v] : pending_) {
      sets += (sets.isEmpty() ? "" : ", ") + quoteId(n) + " = ?";
      params.push_back(v);
    }
    params.push_back(Value(rowids_[pos_]));
    sql = "UPDATE " + quoteId(table_) + " SET " + sets + " WHERE rowid = ?";
  }
  int changed = 1;
  try {
    if (mode_ == Mode::Edit) changed = db_->execute(sql, params);
    else db_->insert(table_, pending_);
  } catch (const Error& e) {
    mode_ = Mode::None;
    pending_.clear();
    throw Error(e.kind(), e.text(), QString("Impossibile scrivere nella tabella %1: %2").arg(table_, e.detail()));
  }
  if (changed == 0) {
    // The row went (another terminal) between reading and writing it: never
    // report as saved what was not.
    mode_ = Mode::None;
    pending_.clear();
    throw Error(Error::Kind::Gone,
                QString::fromUtf8("La riga non c'è più: un altro terminale l'ha tolta. Nulla è stato salvato."),
                db_->describe(QString("Nessuna riga aggiornata in %1 (rowid %2)").arg(table_).arg(rowids_[pos_])));
  }
  // Keep the local copy in step with what was written, reading it back so
  // that the column types the database chose are what the code sees.
  qlonglong id = mode_ == Mode::Edit ? rowids_[pos_] : sqlite3_last_insert_rowid(db_->db_);
  Stmt s;
  std::vector<Value> fresh;
  if (s.prepare(db_.get(), "SELECT * FROM " + quoteId(table_) + " WHERE rowid = ?")) {
    sqlite3_bind_int64(s.st, 1, id);
    if (sqlite3_step(s.st) == SQLITE_ROW) {
      int n = sqlite3_column_count(s.st);
      std::vector<Value> byName(names_.size());
      for (int c = 0; c < n; ++c) {
        int i = fieldIndex(QString::fromUtf8(sqlite3_column_name(s.st, c)));
        if (i >= 0) byName[i] = column(s.st, c);
      }
      fresh = std::move(byName);
    }
  }
  if (mode_ == Mode::Edit) {
    if (!fresh.empty() && isTable_) rows_[pos_] = fresh;
    else
      for (auto& [n, v] : pending_) rows_[pos_][fieldIndex(n)] = v;
  } else if (isTable_ && tableLoaded_) {
    // A new row of a table goes to its end, as a table shows it.
    rows_.push_back(fresh.empty() ? std::vector<Value>(names_.size()) : fresh);
    rowids_.push_back(id);
    deleted_.push_back(false);
  }
  mode_ = Mode::None;
  pending_.clear();
}

void Recordset::remove() {
  if (table_.isEmpty()) throw Error(db_->describe("Il recordset non è aggiornabile: " + source_));
  requireRow("cancellazione");
  db_->execute("DELETE FROM " + quoteId(table_) + " WHERE rowid = ?", {Value(rowids_[pos_])});
  deleted_[pos_] = true;
}

}  // namespace db
