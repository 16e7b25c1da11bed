/*
 * Numbers and writes the order database's store documents, with headers in testa and lines in
 * movimenti. The free functions find the next header number, the last line number and whether a
 * header exists. Posting wraps one shared connection for a posting run. The run reads the working
 * list ordine, resolves EANs to article codes through codean and reads the article. It then writes
 * a header and its lines, merges a repeated EAN into the line already written, records the
 * article's last order, and deletes each working row. Each Posting method runs a single statement.
 * Dates are stored as ISO text.
 */
#include "data/storedocs.h"

#include "data/posting.h"

#include <cmath>

#include "base/numfmt.h"

namespace storedocs {

qint64 nextNumber(db::Database& d, int year) {
  // The last header of the year is the one with the highest number, in
  // whatever order the headers were written.
  db::Value last = d.scalar(QStringLiteral("SELECT [Numero] FROM testa WHERE Anno = ? "
                                           "ORDER BY Numero DESC LIMIT 1"),
                            {db::Value(year)});
  // A Null scalar means the year has no header, so numbering starts at 1; a last number of 41
  // gives 42.
  return last.isNull() ? 1 : last.toLongLong() + 1;
}

qint64 lastLine(db::Database& d, int year, qint64 number) {
  // The filter fixes year and number, so the highest bns comes first.
  db::Value last = d.scalar(QStringLiteral("SELECT [bns] FROM movimenti WHERE bannoc = ? and bnumer = ? "
                                           "ORDER by [bannoc],[bnumer],[bns] DESC LIMIT 1"),
                            {db::Value(year), db::Value(number)});
  // A document without lines gives a Null scalar, which toLongLong turns into 0.
  return last.toLongLong();
}

bool headerExists(db::Database& d, int year, qint64 number) {
  // Any row with that year and number makes SELECT 1 return a value; when there is none the result
  // is Null.
  return !d.scalar(QStringLiteral("SELECT 1 FROM testa WHERE Anno = ? AND Numero = ? LIMIT 1"),
                   {db::Value(year), db::Value(number)})
              .isNull();
}

// ---- Posting ------------------------------------------------------------------

namespace {
// Every line of a posting carries the same day: its text is made once.
QString isoDate(const QDate& d) {
  // The last day and its text are kept per thread. A new day rebuilds the text, and the same day
  // reuses it. The text.isNull() test covers the first call, when day is still an invalid QDate
  // and could equal an invalid argument.
  thread_local QDate day;
  thread_local QString text;
  if (d != day || text.isNull()) {
    day = d;
    text = d.toString(Qt::ISODate);
  }
  return text;
}
}  // namespace

// Every statement of a run goes through the database's own prepared
// statements, so a posting of thousands of rows compiles each SQL text once.
Posting::Posting(std::shared_ptr<db::Database> d) : db_(std::move(d)) {}

std::vector<WorkingRow> Posting::workingRows() {
  db::Recordset rs = db_->query(
      "SELECT rowid, codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, iva, desgru, tipord "
      "FROM ordine ORDER BY rowid");
  std::vector<WorkingRow> rows;
  rows.reserve(rs.rows().size());
  // Positions follow the SELECT list: 0 is the rowid that deleteWorkingRow later takes, and 1 to
  // 10 are codcasa through tipord, kept as raw Values.
  for (const db::Recordset::Row c : rs.rows())
    rows.push_back(WorkingRow{c[0].toLongLong(), c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]});
  return rows;
}

std::optional<qlonglong> Posting::codeOfEan(const QString& ean) {
  db::Recordset rs =
      db_->query("SELECT codare FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1", {db::Value(ean)});
  // An EAN that codean does not hold gives nullopt.
  if (rs.eof()) return std::nullopt;
  return rs.field(0).toLongLong();
}

std::optional<Article> Posting::article(qlonglong code) {
  db::Recordset rs = db_->query(
      "SELECT desart, imbart, przart, ivart, umart, desgru FROM articolo WHERE codart = ?", {db::Value(code)});
  // An unknown code gives nullopt. The fields stay raw Values, so a Null stays distinguishable
  // from 0 or empty text.
  if (rs.eof()) return std::nullopt;
  return Article{rs.field(0), rs.field(1), rs.field(2), rs.field(3), rs.field(4), rs.field(5)};
}

void Posting::recordLastOrder(qlonglong code, const db::Value& colli, const QDate& day) {
  // The day is stored as ISO text, like the document dates.
  db_->execute("UPDATE articolo SET colliuo = ?, datauo = ? WHERE codart = ?",
               {colli, db::Value(isoDate(day)), db::Value(code)});
}

void Posting::addHeader(const Header& h) {
  // The header is written with fl3ts set to "I". The year, number and customer come from h
  // unchanged.
  db_->insert("testa", {{"anno", h.anno},
                        {"numero", h.numero},
                        {"dataor", isoDate(h.dataor)},
                        {"dsccliente", h.dsccliente},
                        {"cliente", h.cliente},
                        {"codlis", h.codlis},
                        {"fl3ts", "I"}});
}

void Posting::addLine(const Line& l) {
  // The fields are named in the same order on every call, so Database::insert builds this INSERT
  // text once and reuses it for all of a run's lines.
  db_->insert(QStringLiteral("movimenti"), {{QStringLiteral("bannoc"), l.bannoc},
                                            {QStringLiteral("bnumer"), l.bnumer},
                                            {QStringLiteral("bns"), l.bns},
                                            {QStringLiteral("bdator"), isoDate(l.bdator)},
                                            {QStringLiteral("articoli"), l.articoli},
                                            {QStringLiteral("unitam"), l.unitam},
                                            {QStringLiteral("imballo"), l.imballo},
                                            {QStringLiteral("prezzo"), l.prezzo},
                                            {QStringLiteral("quantita"), l.quantita},
                                            {QStringLiteral("Colli"), l.colli},
                                            {QStringLiteral("descrizione"), l.descrizione},
                                            {QStringLiteral("iva"), l.iva},
                                            {QStringLiteral("desgru"), l.desgru},
                                            {QStringLiteral("eanrig"), l.eanrig},
                                            {QStringLiteral("totrig"), l.totrig}});
}

// Takes the first line of that document carrying the EAN, by rowid. Its quantity, package and
// price go through posting::number.
std::optional<LineRef> Posting::lineByEan(int year, qint64 number, const QString& ean) {
  db::Recordset rs = db_->query(
      "SELECT rowid, quantita, imballo, prezzo FROM movimenti "
      "WHERE bannoc = ? and bnumer = ? and eanrig = ? ORDER BY rowid LIMIT 1",
      {db::Value(year), db::Value(number), db::Value(ean)});
  if (rs.eof()) return std::nullopt;
  // Each number is read through posting::number under its field name.
  return LineRef{rs.field(0).toLongLong(), posting::number(rs.field(1), "quantita"),
                 posting::number(rs.field(2), "imballo"), posting::number(rs.field(3), "prezzo")};
}

void Posting::mergeLine(qlonglong rowid, double quantita, double colli, double totrig) {
  // Overwrites the quantity, packages and total of the found line with values the caller has
  // already merged.
  db_->execute("UPDATE movimenti SET quantita = ?, Colli = ?, totrig = ? WHERE rowid = ?",
               {db::Value(quantita), db::Value(colli), db::Value(totrig), db::Value(rowid)});
}

void Posting::deleteWorkingRow(qlonglong rowid) {
  // Called with the rowid from workingRows, so exactly that working row goes.
  db_->execute("DELETE FROM ordine WHERE rowid = ?", {db::Value(rowid)});
}

}  // namespace storedocs
