#include "data/storedocs.h"

#include <sqlite3.h>

#include "platform/numfmt.h"

namespace storedocs {

int nextNumber(db::Database& d, int year) {
  // The last header of the year is the one with the highest number, in
  // whatever order the headers were written.
  db::Value last = d.scalar(QStringLiteral("SELECT [Numero] FROM testa WHERE Anno = ? "
                                           "ORDER BY Numero DESC LIMIT 1"),
                            {db::Value(year)});
  return last.isNull() ? 1 : int(last.toLongLong()) + 1;
}

int lastLine(db::Database& d, int year, int number) {
  db::Value last = d.scalar(QStringLiteral("SELECT [bns] FROM movimenti WHERE bannoc = ? and bnumer = ? "
                                           "ORDER by [bannoc],[bnumer],[bns] DESC LIMIT 1"),
                            {db::Value(year), db::Value(number)});
  return int(last.toLongLong());
}

bool headerExists(db::Database& d, int year, int number) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM testa WHERE Anno = ? AND Numero = ? LIMIT 1"),
                   {db::Value(year), db::Value(number)})
              .isNull();
}

Progress::Progress(int rows) {
  step_ = rows > 0 ? int(num::roundEven(1000.0 / rows)) : 0;
}

int Progress::advance() {
  value_ = int16_t(value_ + step_);
  if (value_ > 1100) value_ = 0;
  return value_;
}

QString fixed(const QString& s, int width) {
  QString t = s.left(width);
  if (t.size() < width) t += QString(width - t.size(), u' ');
  return t;
}

QString lineEan(const QString& eanrig) {
  return eanrig.size() < 13 ? eanrig.rightJustified(13, u'0') : eanrig;
}

double number(const db::Value& v, const QString& field) {
  if (v.isNull()) return 0;
  if (v.isNumber()) return v.toDouble();
  if (auto n = num::regional(v.toString())) return *n;
  throw db::Error(QStringLiteral("Il campo %1 non contiene un numero: \"%2\"").arg(field, v.toString()));
}

int integer(const db::Value& v, const QString& field) {
  double n = number(v, field);
  try {
    return num::toInteger(n);
  } catch (const std::range_error&) {
    throw db::Error(QStringLiteral("Il campo %1 non contiene un numero intero valido: %2")
                        .arg(field, num::plain(n)));
  }
}

double currency(const db::Value& v, const QString& field) { return num::roundEven(number(v, field), 4); }

// ---- Posting ------------------------------------------------------------------

class Posting::Statement {
 public:
  Statement(db::Database& d, const char* sql) : db_(d) {
    if (sqlite3_prepare_v2(d.handle(), sql, -1, &st_, nullptr) != SQLITE_OK)
      throw db::Error(d.describe(QStringLiteral("Errore nel comando \"%1\": %2")
                                     .arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(d.handle())))));
  }
  ~Statement() { sqlite3_finalize(st_); }

  Statement& bind(std::initializer_list<db::Value> values) {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    int i = 1;
    for (const db::Value& v : values) {
      if (v.isNull()) {
        sqlite3_bind_null(st_, i);
      } else if (v.isText()) {
        QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      } else if (v.raw().typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(st_, i, v.raw().toLongLong());
      } else {
        sqlite3_bind_double(st_, i, v.raw().toDouble());
      }
      ++i;
    }
    return *this;
  }

  // Steps once: true with a row to read.
  bool step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    QString msg = QString::fromUtf8(sqlite3_errmsg(db_.handle()));
    QString sql = QString::fromUtf8(sqlite3_sql(st_));
    sqlite3_reset(st_);
    throw db::Error(db_.describe(QStringLiteral("Errore nel comando \"%1\": %2").arg(sql, msg)));
  }

  void run() {
    while (step()) {
    }
    reset();
  }

  // Leaves the statement idle, so that nothing holds the database open for
  // reading when the run commits.
  void reset() { sqlite3_reset(st_); }

  db::Value column(int i) const {
    switch (sqlite3_column_type(st_, i)) {
      case SQLITE_NULL: return db::Value();
      case SQLITE_INTEGER: return db::Value(qlonglong(sqlite3_column_int64(st_, i)));
      case SQLITE_FLOAT: return db::Value(sqlite3_column_double(st_, i));
      default:
        return db::Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                                           sqlite3_column_bytes(st_, i)));
    }
  }

 private:
  db::Database& db_;
  sqlite3_stmt* st_ = nullptr;
};

namespace {
enum Which { kRows, kCodean, kArticle, kLastOrder, kHeader, kLine, kLineByEan, kMerge, kDelete, kCount };

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }
}  // namespace

Posting::Posting(std::shared_ptr<db::Database> d) : db_(std::move(d)) { cache_.resize(kCount); }

Posting::~Posting() = default;

Posting::Statement& Posting::stmt(int which, const char* sql) {
  auto& s = cache_[size_t(which)];
  if (!s) s = std::make_unique<Statement>(*db_, sql);
  return *s;
}

std::vector<WorkingRow> Posting::workingRows() {
  Statement& s = stmt(kRows,
                      "SELECT rowid, codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, iva, "
                      "desgru, tipord FROM ordine ORDER BY rowid");
  s.bind({});
  std::vector<WorkingRow> rows;
  while (s.step()) {
    WorkingRow r;
    r.rowid = s.column(0).toLongLong();
    r.codcasa = s.column(1);
    r.eanrig = s.column(2);
    r.descrizione = s.column(3);
    r.unitam = s.column(4);
    r.prezzo = s.column(5);
    r.colli = s.column(6);
    r.imballo = s.column(7);
    r.iva = s.column(8);
    r.desgru = s.column(9);
    r.tipord = s.column(10);
    rows.push_back(std::move(r));
  }
  s.reset();
  return rows;
}

std::optional<qlonglong> Posting::codeOfEan(const QString& ean) {
  Statement& s = stmt(kCodean, "SELECT codare FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1");
  s.bind({db::Value(ean)});
  if (!s.step()) return std::nullopt;
  qlonglong code = s.column(0).toLongLong();
  s.reset();
  return code;
}

std::optional<Article> Posting::article(qlonglong code) {
  Statement& s = stmt(kArticle,
                      "SELECT desart, imbart, przart, ivart, umart, desgru FROM articolo WHERE codart = ?");
  s.bind({db::Value(code)});
  if (!s.step()) return std::nullopt;
  Article a{s.column(0), s.column(1), s.column(2), s.column(3), s.column(4), s.column(5)};
  s.reset();
  return a;
}

void Posting::recordLastOrder(qlonglong code, const db::Value& colli, const QDate& day) {
  stmt(kLastOrder, "UPDATE articolo SET colliuo = ?, datauo = ? WHERE codart = ?")
      .bind({colli, db::Value(isoDate(day)), db::Value(code)})
      .run();
}

void Posting::addHeader(const Header& h) {
  stmt(kHeader,
       "INSERT INTO testa (anno, numero, dataor, dsccliente, cliente, codlis, fl3ts) "
       "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind({db::Value(h.anno), db::Value(h.numero), db::Value(isoDate(h.dataor)), db::Value(h.dsccliente),
             db::Value(h.cliente), db::Value(h.codlis), db::Value("I")})
      .run();
}

void Posting::addLine(const Line& l) {
  stmt(kLine,
       "INSERT INTO movimenti (bannoc, bnumer, bns, bdator, articoli, unitam, imballo, prezzo, quantita, "
       "Colli, descrizione, iva, desgru, eanrig, totrig) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind({db::Value(l.bannoc), db::Value(l.bnumer), db::Value(l.bns), db::Value(isoDate(l.bdator)),
             db::Value(l.articoli), db::Value(l.unitam), db::Value(l.imballo), db::Value(l.prezzo),
             db::Value(l.quantita), db::Value(l.colli), db::Value(l.descrizione), db::Value(l.iva), l.desgru,
             db::Value(l.eanrig), db::Value(l.totrig)})
      .run();
}

std::optional<LineRef> Posting::lineByEan(int year, int number, const QString& ean) {
  Statement& s = stmt(kLineByEan,
                      "SELECT rowid, quantita, imballo, prezzo FROM movimenti "
                      "WHERE bannoc = ? and bnumer = ? and eanrig = ? ORDER BY rowid LIMIT 1");
  s.bind({db::Value(year), db::Value(number), db::Value(ean)});
  if (!s.step()) return std::nullopt;
  db::Value id = s.column(0), q = s.column(1), imb = s.column(2), prz = s.column(3);
  s.reset();
  return LineRef{id.toLongLong(), storedocs::number(q, "quantita"), storedocs::number(imb, "imballo"),
                 storedocs::number(prz, "prezzo")};
}

void Posting::mergeLine(qlonglong rowid, double quantita, double colli, double totrig) {
  stmt(kMerge, "UPDATE movimenti SET quantita = ?, Colli = ?, totrig = ? WHERE rowid = ?")
      .bind({db::Value(quantita), db::Value(colli), db::Value(totrig), db::Value(rowid)})
      .run();
}

void Posting::deleteWorkingRow(qlonglong rowid) {
  stmt(kDelete, "DELETE FROM ordine WHERE rowid = ?").bind({db::Value(rowid)}).run();
}

}  // namespace storedocs
