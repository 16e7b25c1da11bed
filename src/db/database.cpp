/*
 * Wraps an SQLite file as a Database shared per canonical path. Prepared statements are cached by
 * SQL text, SQLite failures are mapped to Error kinds with a message for staff, and Transaction
 * nests through savepoints. Recordset holds a navigable copy of rows packed into byte blocks.
 * query fetches its rows at once and, for a SELECT over a single table, adds the rowid so the rows
 * can be edited; table reads the field names now and the rows on first use. Edits go edit or
 * addNew, then set, then update, which writes by rowid and reads the row back into the copy.
 */
#include "db/database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#include "base/drives.h"
#include "base/numfmt.h"
#include "db/fold.h"

namespace db {

// ---- Value ------------------------------------------------------------------

Value::Value(const QString& s) {
  QString t = s;
  // NUL characters are removed from every text Value as it is built.
  t.remove(QChar(0));
  v_ = t;
}

double Value::toDouble() const {
  if (isNull()) return 0;
  // Text is parsed by num::regional; text that does not parse counts as 0, like Null.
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
  // Integers print as plain digits; reals are formatted by num::plain.
  if (v_.typeId() == QMetaType::LongLong) return QString::number(v_.toLongLong());
  return num::plain(v_.toDouble());
}

// ---- helpers ----------------------------------------------------------------

namespace {

// g_mutex guards g_open and the shared timeout.
std::mutex g_mutex;
// Maps each canonical file path to the connection handed out for it. Weak pointers let a
// connection close once its last holder lets go.
std::map<QString, std::weak_ptr<Database>> g_open;

QString sqliteError(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// The wait given to each connection that open makes; setBusyTimeout changes it.
int g_busyTimeout = 30000;
Database::WaitHook g_waitHook;
// While any NoWait exists, onBusy gives up at once and the statement fails as busy.
int g_noWait = 0;  // NoWait objects alive

// What SQLite's last failure on `h` means to staff; `detail` keeps the rest.
Error failure(sqlite3* h, const QString& detail) {
  using K = Error::Kind;
  // Only the primary result code, the low byte, picks the case. With no handle the failure counts
  // as a file that could not be opened.
  const int rc = h ? (sqlite3_errcode(h) & 0xff) : SQLITE_CANTOPEN;
  const QString msg = h ? sqliteError(h) : QString();
  switch (rc) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error(K::Busy, QString::fromUtf8("Un altro terminale sta usando l'archivio: riprova tra poco."), detail);
    case SQLITE_FULL:
      return Error(K::DiskFull, QString::fromUtf8("Il disco è pieno."), detail);
    case SQLITE_READONLY:
      // Written through a connection whose file was replaced meanwhile.
      if (sqlite3_extended_errcode(h) == SQLITE_READONLY_DBMOVED)
        return Error(K::Gone,
                     QString::fromUtf8("L'archivio è stato sostituito mentre la schermata era aperta: esci e "
                                       "riaprila."),
                     detail);
      // Any other read-only cause is reported like a permission refusal.
      [[fallthrough]];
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

// Converts one result column by its storage class. Text, and anything else that falls to default,
// becomes a QString of exactly the reported byte length.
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
  // Quotes the name and doubles any inner quote, so a"b becomes "a""b".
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
  // Columns without a source table, such as count(*) or other expressions, are skipped. A table is
  // returned only when every column that has one names the same table, ignoring case. A join over
  // two tables, or a SELECT of expressions only, gives an empty name, and the recordset stays
  // read-only.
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
    // acquire hands back a cached statement for the same text or compiles a new one, and gives
    // null when the text does not compile.
    st = d->acquire(text);
    return st != nullptr;
  }
  ~Stmt() {
    if (!st) return;
    // release resets the statement and keeps it for reuse; with no database it is finalized.
    if (db) db->release(sql, st);
    else sqlite3_finalize(st);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Binds the values in order. Texts are bound from buffers the statement
  // keeps until it goes back to the cache, so SQLite need not copy them.
  void bind(const std::vector<Value>& params) {
    // Reserving a slot for every parameter keeps texts from reallocating while earlier buffers are
    // already bound.
    texts.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      // SQLite numbers its parameters from 1.
      const int idx = int(i) + 1;
      if (v.isNull()) {
        sqlite3_bind_null(st, idx);
      } else if (v.isText()) {
        const QByteArray& b = texts.emplace_back(v.raw().toString().toUtf8());
        // SQLITE_STATIC makes SQLite read the bytes in place, so they must live until release
        // clears the bindings.
        sqlite3_bind_text(st, idx, b.constData(), int(b.size()), SQLITE_STATIC);
      } else if (v.raw().typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(st, idx, v.raw().toLongLong());
      } else {
        sqlite3_bind_double(st, idx, v.raw().toDouble());
      }
    }
  }
  // Member destruction runs after the destructor body, so release has already cleared the bindings
  // when these buffers go.
  std::vector<QByteArray> texts;  // freed after the statement is reset
};

sqlite3_stmt* Database::acquire(const QString& sql) {
  // The cache keeps a list of idle statements per SQL text; one is taken from the back, and
  // cached_ counts idle statements across all lists.
  if (auto it = cache_.find(sql); it != cache_.end() && !it->empty()) {
    sqlite3_stmt* st = it->back();
    it->pop_back();
    --cached_;
    return st;
  }
  sqlite3_stmt* st = nullptr;
  QByteArray q = sql.toUtf8();
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
  if (sqlite3_prepare_v3(db_, q.constData(), int(q.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK) {
    // A failed prepare may leave st null, and finalizing null does nothing.
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

void Database::release(const QString& sql, sqlite3_stmt* st) {
  // Reset and cleared bindings let the next user start clean and drop the pointers into the text
  // buffers Stmt frees next.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  // At most 256 idle statements are kept over all texts; beyond that, each released one is
  // finalized.
  if (cached_ < 256) {
    cache_[sql].push_back(st);
    ++cached_;
  } else {
    sqlite3_finalize(st);
  }
}

// ---- Database ---------------------------------------------------------------

std::shared_ptr<Database> Database::open(const QString& path) {
  // A blank path is refused before any file check.
  if (path.trimmed().isEmpty()) throw Error("Nessun archivio indicato: il percorso del database è vuoto");
  QString local = drives::localPath(path);
  QFileInfo fi(local);
  // The staff message shows only the file name, cut after the last backslash or slash.
  if (!fi.exists() || !fi.isFile())
    throw Error(Error::Kind::Missing, QString::fromUtf8("L'archivio %1 non c'è.").arg(path.section('\\', -1).section('/', -1).trimmed()),
                QString("Impossibile aprire il database %1: il file %2 non esiste").arg(path, local));
  // The canonical path is the key, so two spellings of the same file share one connection.
  QString key = fi.canonicalFilePath();
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_open.find(key); it != g_open.end())
    if (auto d = it->second.lock()) {
      // A file put in the place of the one held (a restore, a copy) is
      // opened anew, unless a transaction is still under way on the old one;
      // whoever holds the old connection keeps it.
      int moved = 0;
      // The held connection is returned unless the file has moved and no transaction is open. A
      // failing file-control call also keeps the held connection.
      if (d->txDepth_ > 0 || sqlite3_file_control(d->db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
          !moved)
        return d;
    }
  sqlite3* h = nullptr;
  // A connection serves the thread that runs the screens, never two threads
  // at once: SQLite need not lock it around every call.
  int rc = sqlite3_open_v2(key.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Error e = failure(h, QString("Impossibile aprire il database %1: %2")
                             .arg(path, h ? sqliteError(h) : QString("errore %1").arg(rc)));
    sqlite3_close(h);
    throw e;
  }
  // Closes the file if it turns out unusable below.
  auto d = std::shared_ptr<Database>(new Database(path, h));
  // Several terminals share one file: wait for a writer rather than fail,
  // from the first statement on, and say so.
  d->busyMs_ = g_busyTimeout;
  // The handler gets this Database, so busyMs_ and waitedMs_ are kept per connection.
  sqlite3_busy_handler(h, &Database::onBusy, d.get());
  if (registerFolding(h) != SQLITE_OK)
    throw failure(h, QString("Impossibile aprire il database %1: %2").arg(path, sqliteError(h)));
  // A file that is no database fails here rather than at the first screen.
  char* err = nullptr;
  if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
    QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    throw failure(h, QString("Impossibile aprire il database %1: %2").arg(path, msg));
  }
  // Only a connection that passed every check is recorded for later callers, replacing an expired
  // or moved entry.
  g_open[key] = d;
  return d;
}

// A private connection kept out of g_open: it is never shared, is opened without NOMUTEX, and
// waits 5 seconds, which setBusyTimeout does not change.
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
  registerFolding(h);
  auto d = std::shared_ptr<Database>(new Database(path, h));
  d->busyMs_ = 5000;
  sqlite3_busy_handler(h, &Database::onBusy, d.get());
  return d;
}

std::shared_ptr<Database> Database::create(const QString& path) {
  QString local = drives::localPath(path);
  // Missing folders on the way to the file are created first.
  QDir().mkpath(QFileInfo(local).absolutePath());
  sqlite3* h = nullptr;
  // This handle only makes the file. It is closed at once, and open then reopens the file by its
  // canonical path, so the new connection is shared like any other.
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
  // Changes the wait for later opens and for every live shared connection.
  g_busyTimeout = milliseconds;
  for (auto& [path, weak] : g_open)
    if (auto d = weak.lock()) d->busyMs_ = milliseconds;
}
int Database::busyTimeout() { return g_busyTimeout; }

void Database::setWaitHook(WaitHook hook) { g_waitHook = std::move(hook); }

NoWait::NoWait() { ++g_noWait; }
NoWait::~NoWait() { --g_noWait; }

// SQLite's own timeout, with a word to the hook when a wait starts.
int Database::onBusy(void* self, int count) {
  // The sleep in milliseconds for each retry by count; past the table, each retry waits 100. With
  // 30000 ms, the first twelve retries take 328 ms in all.
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  auto* d = static_cast<Database*>(self);
  if (g_noWait > 0) return 0;
  // count is 0 on the first call of a wait, so the tally restarts and the hook hears of each wait
  // once.
  if (count == 0) {
    d->waitedMs_ = 0;
    if (g_waitHook) g_waitHook(d->path_);
  }
  const int remaining = d->busyMs_ - d->waitedMs_;
  if (remaining <= 0) return 0;
  // Each sleep is cut to the time left. With busyMs_ 30 and 28 already waited, the next sleep is 2
  // ms. Once nothing is left, the handler returns 0 and SQLite reports busy.
  const int delay = std::min(remaining, count < int(std::size(kDelays)) ? kDelays[count] : 100);
  sqlite3_sleep(delay);
  d->waitedMs_ += delay;
  return 1;
}

QString Error::report() const {
  // The detail goes only to stderr; the caller gets the staff text.
  if (!detail_.isEmpty()) fprintf(stderr, "shopfloor: %s\n", detail_.toLocal8Bit().constData());
  return text();
}

Database::~Database() {
  // Cached statements are finalized first; sqlite3_close_v2 defers the real close while any
  // statement is still open.
  for (const std::vector<sqlite3_stmt*>& kept : std::as_const(cache_))
    for (sqlite3_stmt* st : kept) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

QString Database::describe(const QString& what) const {
  return QString("%1 (database %2)").arg(what, path_);
}

int Database::execute(const QString& sql, const std::vector<Value>& params) {
  Stmt s;
  if (!s.prepare(this, sql))
    throw failure(db_, describe(QString("Errore nel comando \"%1\": %2").arg(sql, sqliteError(db_))));
  s.bind(params);
  int rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    throw failure(db_, describe(QString("Errore nel comando \"%1\": %2").arg(sql, sqliteError(db_))));
  // The rows changed by the last INSERT, UPDATE or DELETE; Recordset::update reads 0 as a row that
  // has gone.
  return sqlite3_changes(db_);
}

Value Database::scalar(const QString& sql, const std::vector<Value>& params) {
  Stmt s;
  if (!s.prepare(this, sql))
    throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
  s.bind(params);
  int rc = sqlite3_step(s.st);
  // Only the first column of the first row counts. No row gives Null, the same as a stored Null.
  if (rc == SQLITE_ROW) return column(s.st, 0);
  if (rc != SQLITE_DONE)
    throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
  return Value();
}

bool Database::hasTable(const QString& table) {
  // The table name is matched ignoring case.
  return !scalar("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE",
                 {Value(table)})
              .isNull();
}

bool Database::writable() {
  return sqlite3_db_readonly(db_, "main") == 0 && scalar(QStringLiteral("PRAGMA query_only")).toLongLong() == 0;
}

void Database::insert(const QString& table, const Fields& fields) {
  std::vector<Value> params;
  params.reserve(fields.size());
  for (const auto& f : fields) params.push_back(f.second);
  // The demo builder and the postings insert rows by the hundred thousand,
  // each time with the same fields: their text is built once.
  bool same = lastInsert_.table == table && lastInsert_.names.size() == fields.size() && !lastInsert_.sql.isEmpty();
  // The cached text is reused only when the table and every field name match in order; the same
  // fields in another order build a new text.
  for (size_t i = 0; same && i < fields.size(); ++i) same = lastInsert_.names[i] == fields[i].first;
  if (!same) {
    QString sql;
    // A capacity guess: the fixed text, plus each name with its quotes, separator and placeholder.
    qsizetype size = 40 + table.size();
    for (const auto& f : fields) size += f.first.size() + 6;
    sql.reserve(size);
    sql += u"INSERT INTO ";
    appendId(sql, table);
    if (fields.empty()) {
      // No fields inserts a row made of the column defaults.
      sql += u" DEFAULT VALUES";
    } else {
      sql += u" (";
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i) sql += u", ";
        appendId(sql, fields[i].first);
      }
      sql += u") VALUES (?";
      for (size_t i = 1; i < fields.size(); ++i) sql += u", ?";
      sql += u')';
    }
    lastInsert_.table = table;
    lastInsert_.names.clear();
    for (const auto& f : fields) lastInsert_.names.push_back(f.first);
    lastInsert_.sql = sql;
  }
  execute(lastInsert_.sql, params);
}

Recordset Database::query(const QString& sql, const std::vector<Value>& params) {
  Recordset rs;
  rs.db_ = shared_from_this();
  rs.source_ = sql;
  Stmt s;
  Shape* shape = nullptr;
  // A known SQL text reuses its shape: the text actually run, which may carry the rowid column,
  // the base table, and the column names from its last run.
  if (auto it = shapes_.find(sql); it != shapes_.end() && s.prepare(this, it->second.run)) shape = &it->second;
  if (!shape) {
    if (!s.prepare(this, sql))
      throw failure(db_, describe(QString("Errore nella query \"%1\": %2").arg(sql, sqliteError(db_))));
    // A new shape starts read-only, with run set to the text as given and no table.
    Shape fresh{sql, QString(), {}};
    if (const QString table = baseTable(s.st); !table.isEmpty()) {
      // Rows that can be changed carry their rowid, asked for as an extra first
      // column; a query that can't take it stays read-only.
      QString trimmed = sql.trimmed();
      if (trimmed.startsWith("SELECT ", Qt::CaseInsensitive) &&
          !trimmed.mid(7).trimmed().startsWith("DISTINCT", Qt::CaseInsensitive)) {
        // For example, SELECT a FROM t becomes SELECT "t".rowid AS __rowid__, a FROM t. If that
        // text does not compile, the plain statement stays in use and the shape stays read-only.
        QString withId = "SELECT " + quoteId(table) + ".rowid AS __rowid__, " + trimmed.mid(7);
        Stmt s2;
        if (s2.prepare(this, withId)) {
          // The rowid statement moves into s, and s2 carries the plain one back to the cache.
          std::swap(s.st, s2.st);
          std::swap(s.sql, s2.sql);
          fresh.run = withId;
          fresh.table = table;
        }
      }
    }
    // The shape cache is emptied whole at 512 texts, not trimmed.
    if (shapes_.size() >= 512) shapes_.clear();
    shape = &(shapes_[sql] = std::move(fresh));
  }
  s.bind(params);
  rs.table_ = shape->table;
  // Handing over the cached names lets fetchInto share them when the columns still match.
  rs.fetchInto(s.st, !shape->table.isEmpty(), shape->names);
  shape->names = rs.names_;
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
  // LIMIT 0 compiles the statement only to read its column names.
  if (!s.prepare(this, "SELECT * FROM " + quoteId(table) + " LIMIT 0"))
    throw failure(db_, describe(sqliteError(db_)));
  std::vector<QString> names;
  for (int i = 0; i < sqlite3_column_count(s.st); ++i) names.push_back(QString::fromUtf8(sqlite3_column_name(s.st, i)));
  rs.setNames(std::move(names));
  return rs;
}

// ---- Transaction --------------------------------------------------------------

Transaction::Transaction(std::shared_ptr<Database> d) : db_(std::move(d)) {
  // Only the outermost level opens a real transaction; inner levels are savepoints.
  if (db_->txDepth_ == 0) {
    // Taken as a writer from the start: another terminal's posting waits here
    // (busy timeout) rather than reading the same last number as this one.
    db_->execute("BEGIN IMMEDIATE");
  } else {
    // Savepoints are named by depth: sp1, sp2 and so on.
    savepoint_ = QString("sp%1").arg(db_->txDepth_);
    db_->execute("SAVEPOINT " + savepoint_);
  }
  ++db_->txDepth_;
}

void Transaction::commit() {
  if (done_) return;
  // The outer level commits, and a nested one releases its savepoint into the outer transaction.
  db_->execute(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + savepoint_);
  done_ = true;
  --db_->txDepth_;
}

Transaction::~Transaction() {
  // A level not committed is rolled back. A nested level rolls back to its savepoint and then
  // releases it, so the outer transaction stays open. Errors are swallowed here, and the depth
  // drops either way.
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

namespace {

// Whether the statement's columns from `first` on are named `names`.
bool namedAs(sqlite3_stmt* st, int first, const std::vector<QString>& names) {
  const int n = sqlite3_column_count(st);
  // The column count after the rowid must match before any name is compared.
  if (n - first != int(names.size())) return false;
  for (int i = first; i < n; ++i)
    if (!QAnyStringView::equal(names[size_t(i - first)], QUtf8StringView(sqlite3_column_name(st, i)))) return false;
  return true;
}

// A stored field: a header byte (the kind in its low 3 bits, a small value or
// a text's length in its high 5), then what the kind needs: a whole number
// in 7-bit groups (zigzag, so small negatives stay small), 8 bytes of a real
// number, a text's UTF-8 bytes after its length when that is 31 or more.
// A row starts with its rowid, as a whole number, when it has one.
enum Kind : quint8 { kNull = 0, kInteger = 1, kReal = 2, kSmallReal = 3, kText = 4 };
// Header value 31 marks a text whose length is stored after the header.
constexpr quint64 kLong = 31;  // a text length that follows the header

// The bytes of a 7-bit group encoding: 127 takes 1 and 128 takes 2.
size_t wholeSize(quint64 v) {
  size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}

char* putWhole(char* p, quint64 v) {
  // Low groups come first, and each but the last has the high bit set: 300 is written as 0xAC
  // 0x02.
  for (; v >= 0x80; v >>= 7) *p++ = char(v | 0x80);
  *p++ = char(v);
  return p;
}

const char* getWhole(const char* p, quint64& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    const quint8 b = quint8(*p++);
    v |= quint64(b & 0x7f) << shift;
    if (!(b & 0x80)) return p;
  }
}

// zigzag maps 0, -1, 1, -2, 2 to 0, 1, 2, 3, 4, so -1 takes one group instead of ten.
quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

// A real number kept in the header: 0 to 30, whole (not -0).
bool smallReal(double d) { return d >= 0 && d <= 30 && d == double(int(d)) && !std::signbit(d); }

size_t integerSize(qint64 v) { return 1 + wholeSize(zigzag(v)); }
// A whole real from 0 to 30 lives in the header alone: 7.0 takes 1 byte instead of 9.
size_t realSize(double d) { return smallReal(d) ? 1 : 9; }
// A text under 31 bytes keeps its length in the header. From 31 on, the header holds 31 and the
// length follows: 10 bytes take 11, and 40 bytes take 1 + 1 + 40 = 42.
size_t textSize(size_t bytes) { return 1 + (bytes < kLong ? 0 : wholeSize(bytes)) + bytes; }

char* putInteger(char* p, qint64 v) {
  *p++ = char(kInteger);
  return putWhole(p, zigzag(v));
}

char* putReal(char* p, double d) {
  if (smallReal(d)) {
    *p++ = char(kSmallReal | (int(d) << 3));
    return p;
  }
  *p++ = char(kReal);
  std::memcpy(p, &d, 8);
  return p + 8;
}

char* putText(char* p, const char* text, size_t bytes) {
  if (bytes < kLong) {
    *p++ = char(kText | (bytes << 3));
  } else {
    *p++ = char(kText | (kLong << 3));
    p = putWhole(p, bytes);
  }
  // An empty text copies nothing, since its pointer may be null.
  if (bytes) std::memcpy(p, text, bytes);
  return p + bytes;
}

// Steps over one field; kNull and kSmallReal fields are a header byte only.
const char* skipField(const char* p) {
  const quint8 h = quint8(*p++);
  switch (h & 7) {
    case kInteger: {
      quint64 v;
      return getWhole(p, v);
    }
    case kReal:
      return p + 8;
    case kText: {
      quint64 n = h >> 3;
      if (n == kLong) p = getWhole(p, n);
      return p + n;
    }
    default:
      return p;
  }
}

// A field of the row being fetched, read before it is stored.
struct Fetched {
  int type;
  qint64 i;
  double d;
  const char* text;
  size_t bytes;
};

}  // namespace

void Recordset::setNames(std::vector<QString> names) {
  width_ = int(names.size());
  names_ = std::make_shared<const std::vector<QString>>(std::move(names));
}

void Recordset::clearRows() {
  blocks_.clear();
  lastSize_ = lastUsed_ = 0;
  rowAt_.clear();
  hasRowids_ = false;
  rowCount_ = 0;
}

char* Recordset::room(size_t bytes, quint64& at) {
  // A new block is taken when there is none, when the row does not fit, or when another owner
  // still shares the last block, so bytes already handed out are never written over.
  if (blocks_.empty() || lastUsed_ + bytes > lastSize_ || blocks_.back().use_count() > 1) {
    // Small for the one-row lookups, larger block by block for long lists.
    constexpr size_t kFirst = 1024, kLargest = 256 * 1024;
    // Block sizes double from 1 KB up to 256 KB, but a row larger than that gets a block of its
    // own size.
    lastSize_ = std::max(blocks_.empty() ? kFirst : std::min(lastSize_ * 2, kLargest), bytes);
    blocks_.push_back(std::shared_ptr<char[]>(new char[lastSize_]));
    lastUsed_ = 0;
  }
  // The packed address holds the block index in the high 32 bits and the offset in the low 32.
  at = (quint64(blocks_.size() - 1) << 32) | quint64(lastUsed_);
  char* p = blocks_.back().get() + lastUsed_;
  lastUsed_ += bytes;
  return p;
}

const char* Recordset::rowStart(size_t row) const {
  const quint64 at = rowAt_[row];
  return blocks_[size_t(at >> 32)].get() + (at & 0xffffffffu);
}

// Fields vary in length, so reaching column col means skipping the rowid and every earlier field.
const char* Recordset::fieldAt(size_t row, size_t col) const {
  const char* p = rowStart(row);
  quint64 rowid;
  if (hasRowids_) p = getWhole(p, rowid);
  for (size_t c = 0; c < col; ++c) p = skipField(p);
  return p;
}

// Meaningful only when the rows were fetched with rowids.
qlonglong Recordset::rowid(size_t row) const {
  quint64 v;
  getWhole(rowStart(row), v);
  return unzigzag(v);
}

void Recordset::fetchInto(sqlite3_stmt* st, bool withRowid, Names names) {
  const int first = withRowid ? 1 : 0;
  clearRows();
  hasRowids_ = withRowid;
  // A statement is compiled again at its first step when the schema changed:
  // its names are the ones it has after that step.
  int rc = sqlite3_step(st);
  // Cached names are kept when the columns after the rowid still carry them. Otherwise fresh names
  // are read, for example after a column was added.
  if (names && namedAs(st, first, *names)) {
    names_ = std::move(names);
    width_ = int(names_->size());
  } else {
    std::vector<QString> fresh;
    for (int i = first, n = sqlite3_column_count(st); i < n; ++i)
      fresh.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
    setNames(std::move(fresh));
  }
  // One scratch slot per column, reused for every row.
  std::vector<Fetched> row(static_cast<size_t>(width_));
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    const qint64 id = withRowid ? sqlite3_column_int64(st, 0) : 0;
    // A first pass measures the whole row, so room hands out exactly that many bytes. The second
    // pass writes the row.
    size_t bytes = withRowid ? wholeSize(zigzag(id)) : 0;
    for (int c = 0; c < width_; ++c) {
      Fetched& f = row[size_t(c)];
      f.type = sqlite3_column_type(st, first + c);
      switch (f.type) {
        case SQLITE_NULL:
          bytes += 1;
          break;
        case SQLITE_INTEGER:
          f.i = sqlite3_column_int64(st, first + c);
          bytes += integerSize(f.i);
          break;
        case SQLITE_FLOAT:
          f.d = sqlite3_column_double(st, first + c);
          bytes += realSize(f.d);
          break;
        default:
          f.text = reinterpret_cast<const char*>(sqlite3_column_text(st, first + c));
          // A null text pointer is stored as an empty text.
          f.bytes = f.text ? size_t(sqlite3_column_bytes(st, first + c)) : 0;
          bytes += textSize(f.bytes);
      }
    }
    quint64 at;
    char* p = room(bytes, at);
    if (withRowid) p = putWhole(p, zigzag(id));
    for (const Fetched& f : row) {
      switch (f.type) {
        case SQLITE_NULL: *p++ = char(kNull); break;
        case SQLITE_INTEGER: p = putInteger(p, f.i); break;
        case SQLITE_FLOAT: p = putReal(p, f.d); break;
        default: p = putText(p, f.text, f.bytes);
      }
    }
    rowAt_.push_back(at);
    ++rowCount_;
  }
  // A failed step throws, after the rows read so far are already stored.
  if (rc != SQLITE_DONE)
    throw failure(db_->db_, db_->describe(QString("Errore nella lettura di \"%1\": %2").arg(source_, sqliteError(db_->db_))));
  // Every fetched row starts not deleted, the cursor stands on row 0, and the set counts as
  // loaded.
  deleted_.assign(rowCount_, false);
  pos_ = 0;
  tableLoaded_ = true;
}

void Recordset::storeRow(size_t row, const std::vector<Value>& values, qlonglong id) {
  // A new copy of the row is written at the end of the block store and rowAt_ is pointed at it;
  // the old bytes are left unused. Missing values count as Null, and each text is converted once
  // for both passes.
  std::vector<QByteArray> texts(static_cast<size_t>(width_));
  auto valueAt = [&](size_t i) { return i < values.size() ? values[i] : Value(); };
  size_t bytes = hasRowids_ ? wholeSize(zigzag(id)) : 0;
  for (size_t i = 0; i < size_t(width_); ++i) {
    const Value v = valueAt(i);
    if (v.isNull()) {
      bytes += 1;
    } else if (v.isText()) {
      texts[i] = v.raw().toString().toUtf8();
      bytes += textSize(size_t(texts[i].size()));
    } else if (v.raw().typeId() == QMetaType::LongLong) {
      bytes += integerSize(v.raw().toLongLong());
    } else {
      bytes += realSize(v.raw().toDouble());
    }
  }
  quint64 at;
  char* p = room(bytes, at);
  if (hasRowids_) p = putWhole(p, zigzag(id));
  for (size_t i = 0; i < size_t(width_); ++i) {
    const Value v = valueAt(i);
    if (v.isNull()) *p++ = char(kNull);
    else if (v.isText()) p = putText(p, texts[i].constData(), size_t(texts[i].size()));
    else if (v.raw().typeId() == QMetaType::LongLong) p = putInteger(p, v.raw().toLongLong());
    else p = putReal(p, v.raw().toDouble());
  }
  // A row inside the set is replaced; one past the end is appended.
  if (row < rowAt_.size()) {
    rowAt_[row] = at;
  } else {
    rowAt_.push_back(at);
    ++rowCount_;
  }
}

Value Recordset::value(size_t row, size_t col) const {
  const char* p = fieldAt(row, col);
  const quint8 h = quint8(*p++);
  switch (h & 7) {
    case kInteger: {
      quint64 v;
      getWhole(p, v);
      return Value(qlonglong(unzigzag(v)));
    }
    case kReal: {
      double d;
      std::memcpy(&d, p, 8);
      return Value(d);
    }
    case kSmallReal:
      // A small real's whole value sits in the header's high 5 bits.
      return Value(double(h >> 3));
    case kText: {
      quint64 n = h >> 3;
      if (n == kLong) p = getWhole(p, n);
      return Value(QString::fromUtf8(p, qsizetype(n)));
    }
    default:
      return Value();
  }
}

bool Recordset::isNumber(size_t row, size_t col) const {
  const int k = quint8(*fieldAt(row, col)) & 7;
  return k == kInteger || k == kReal || k == kSmallReal;
}

void Recordset::loadTable() {
  // Rows of a table recordset are fetched once, with their rowids, on first use.
  if (tableLoaded_) return;
  Stmt s;
  if (!s.prepare(db_.get(), "SELECT rowid, * FROM " + quoteId(table_)))
    throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
  fetchInto(s.st, true, names_);
}

Recordset::Rows Recordset::rows() & {
  loadTable();
  return Rows(this);
}

// On a temporary, the rows come back as values, so nothing points into a Recordset about to go.
std::vector<std::vector<Value>> Recordset::rows() && {
  loadTable();
  return Rows(this);
}

const std::vector<QString>& Recordset::fieldNames() const {
  static const std::vector<QString> none;
  return names_ ? *names_ : none;
}

bool Recordset::eof() const {
  // An unloaded table is never at the end: the first move fetches its rows.
  if (!tableLoaded_) return false;
  return pos_ >= int(rowCount_);
}

// A cursor before row 0, or an empty set, counts as before the start.
bool Recordset::bof() const { return pos_ < 0 || rowCount_ == 0; }

int Recordset::recordCount() {
  loadTable();
  int n = 0;
  // Removed rows stay in place, flagged, and are not counted.
  for (bool d : deleted_) n += d ? 0 : 1;
  return n;
}

void Recordset::moveFirst() {
  loadTable();
  pos_ = 0;
  while (pos_ < int(rowCount_) && deleted_[pos_]) ++pos_;
}

void Recordset::moveNext() {
  loadTable();
  // Rows flagged by remove() are skipped.
  if (pos_ < int(rowCount_)) ++pos_;
  while (pos_ < int(rowCount_) && deleted_[pos_]) ++pos_;
}

void Recordset::movePrevious() {
  loadTable();
  --pos_;
  while (pos_ >= 0 && deleted_[pos_]) --pos_;
}

void Recordset::moveLast() {
  loadTable();
  pos_ = int(rowCount_) - 1;
  while (pos_ >= 0 && deleted_[pos_]) --pos_;
  // When every row has been removed, the cursor goes past the end so that eof() holds.
  if (pos_ < 0) pos_ = int(rowCount_);
}

int Recordset::fieldIndex(const QString& name) const {
  const std::vector<QString>& names = fieldNames();
  // Names that differ in length differ ignoring case too.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void Recordset::requireRow(const char* op) const {
  if (!tableLoaded_ || pos_ < 0 || pos_ >= int(rowCount_) || deleted_[pos_])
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
  // While editing or adding, a value given to set() is read back before the stored row. In add
  // mode, a field not yet set reads as Null.
  if (mode_ != Mode::None) {
    for (auto& [n, v] : pending_)
      if (n.compare(fieldNames()[size_t(i)], Qt::CaseInsensitive) == 0) return v;
    if (mode_ == Mode::Add) return Value();
  }
  requireRow("lettura");
  return value(size_t(pos_), size_t(i));
}

void Recordset::setIndex(const QString& index) {
  if (!isTable_) throw Error(db_->describe("Indice su un recordset che non è una tabella"));
  indexCols_.clear();
  // For "primary", the primary-key columns are taken from table_info in key position order (its
  // column 5). A table without them falls through to an index of that name.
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
    // index_info lists the index's columns in index order; its column 2 is the name.
    while (sqlite3_step(s.st) == SQLITE_ROW)
      indexCols_.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2))));
  }
  if (indexCols_.empty())
    throw Error(db_->describe(QString("L'indice %1 della tabella %2 non esiste").arg(index, table_)));
}

bool Recordset::seek(const std::vector<Value>& key) {
  if (indexCols_.empty()) throw Error(db_->describe("Seek senza indice su " + table_));
  QString where;
  // A key shorter than the index matches on the leading columns only; extra key values are
  // ignored.
  for (size_t i = 0; i < indexCols_.size() && i < key.size(); ++i) {
    if (i) where += " AND ";
    where += quoteId(indexCols_[i]) + " = ?";
  }
  std::vector<Value> params(key.begin(), key.begin() + std::min(key.size(), indexCols_.size()));
  Stmt s;
  QString order;
  for (size_t i = 0; i < indexCols_.size(); ++i) order += (i ? ", " : "") + quoteId(indexCols_[i]);
  // The rows are ordered by every index column and then rowid, limited to one, so the first row in
  // index order wins.
  if (!s.prepare(db_.get(), "SELECT rowid, * FROM " + quoteId(table_) + " WHERE " + where + " ORDER BY " +
                                order + ", rowid LIMIT 1"))
    throw failure(db_->db_, db_->describe(sqliteError(db_->db_)));
  s.bind(params);
  // A seek leaves a one-row view: the screens only read, edit or delete it.
  fetchInto(s.st, true, names_);
  // The set now holds only that row, or none, and any earlier rows are gone.
  noMatch_ = rowCount_ == 0;
  return !noMatch_;
}

bool Recordset::findFirst(const QString& name, const Value& value) {
  loadTable();
  int i = fieldIndex(name);
  if (i < 0) throw Error(db_->describe(QString("Il campo %1 non esiste in %2").arg(name, source_)));
  for (int r = 0; r < int(rowCount_); ++r) {
    if (deleted_[r]) continue;
    const Value v = this->value(size_t(r), size_t(i));
    bool eq;
    // Null never matches. Text against text ignores case. Text against a number matches only when
    // both read as numbers and are equal, so "5" finds 5 and "abc" finds nothing.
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
  // Only a recordset with a base table can be changed.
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
  const QString& field = fieldNames()[size_t(i)];
  for (auto& p : pending_)
    if (p.first.compare(field, Qt::CaseInsensitive) == 0) {
      p.second = v;
      return;
    }
  pending_.emplace_back(field, v);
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
    // An edit with nothing set writes nothing and leaves edit mode.
    if (pending_.empty()) {
      mode_ = Mode::None;
      return;
    }
    QString sets;
    for (auto& [n, v] : pending_) {
      sets += (sets.isEmpty() ? "" : ", ") + quoteId(n) + " = ?";
      params.push_back(v);
    }
    // The current row's rowid fills the last placeholder, in the WHERE.
    params.push_back(Value(rowid(size_t(pos_))));
    sql = "UPDATE " + quoteId(table_) + " SET " + sets + " WHERE rowid = ?";
  }
  // changed stays 1 for an insert, so only an edit can hit the vanished-row case.
  int changed = 1;
  try {
    if (mode_ == Mode::Edit) changed = db_->execute(sql, params);
    else db_->insert(table_, pending_);
  } catch (const Error& e) {
    mode_ = Mode::None;
    pending_.clear();
    // The pending changes are dropped and the error is thrown again, with the table named in its
    // detail.
    throw Error(e.kind(), e.text(), QString("Impossibile scrivere nella tabella %1: %2").arg(table_, e.detail()));
  }
  if (changed == 0) {
    // The row went (another terminal) between reading and writing it: never
    // report as saved what was not.
    mode_ = Mode::None;
    pending_.clear();
    throw Error(Error::Kind::Gone,
                QString::fromUtf8("La riga non c'è più: un altro terminale l'ha tolta. Nulla è stato salvato."),
                db_->describe(QString("Nessuna riga aggiornata in %1 (rowid %2)").arg(table_).arg(rowid(size_t(pos_)))));
  }
  // Keep the local copy in step with what was written, reading it back so
  // that the column types the database chose are what the code sees.
  qlonglong id = mode_ == Mode::Edit ? rowid(size_t(pos_)) : sqlite3_last_insert_rowid(db_->db_);
  Stmt s;
  std::vector<Value> fresh;
  if (s.prepare(db_.get(), "SELECT * FROM " + quoteId(table_) + " WHERE rowid = ?")) {
    sqlite3_bind_int64(s.st, 1, id);
    if (sqlite3_step(s.st) == SQLITE_ROW) {
      int n = sqlite3_column_count(s.st);
      std::vector<Value> byName(static_cast<size_t>(width_));
      for (int c = 0; c < n; ++c) {
        // Columns are matched to the recordset's fields by name, and fields that SELECT * lacks
        // stay Null.
        int i = fieldIndex(QString::fromUtf8(sqlite3_column_name(s.st, c)));
        if (i >= 0) byName[i] = column(s.st, c);
      }
      fresh = std::move(byName);
    }
  }
  if (mode_ == Mode::Edit) {
    // For a query recordset, or when the row could not be read back, the copy is rebuilt from the
    // old row with the pending values laid over it.
    if (fresh.empty() || !isTable_) {
      fresh.clear();
      for (size_t i = 0; i < size_t(width_); ++i) fresh.push_back(this->value(size_t(pos_), i));
      for (auto& [n, v] : pending_) fresh[size_t(fieldIndex(n))] = v;
    }
    storeRow(size_t(pos_), fresh, id);
  } else if (isTable_ && tableLoaded_) {
    // A new row of a table goes to its end, as a table shows it.
    storeRow(rowCount_, fresh, id);
    // The new row gets its deleted flag, keeping deleted_ as long as the rows.
    deleted_.push_back(false);
  }
  // A row added through a query recordset or an unloaded table is not copied in; a table fetches
  // it when first read.
  mode_ = Mode::None;
  pending_.clear();
}

void Recordset::remove() {
  if (table_.isEmpty()) throw Error(db_->describe("Il recordset non è aggiornabile: " + source_));
  requireRow("cancellazione");
  db_->execute("DELETE FROM " + quoteId(table_) + " WHERE rowid = ?", {Value(rowid(size_t(pos_)))});
  // The row is flagged rather than dropped, so positions stay valid and moves skip it.
  deleted_[pos_] = true;
}

}  // namespace db
