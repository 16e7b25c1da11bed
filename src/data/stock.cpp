/*
 * Applies received and returned units to the stock counters of an article row in listi01 or an EAN
 * row in codean, and recomputes stock on hand and, for an article, its value. The two moved
 * overloads do only the arithmetic, passing each counter through Num so that a Null counter gives
 * Null results rather than zero. moveArticle and moveEan read the first matching row, call moved,
 * and write the results back to that same row by rowid in one UPDATE.
 */
#include "data/stock.h"

#include <optional>

#include "base/numfmt.h"
#include "data/posting.h"

namespace stock {
namespace {

using Num = std::optional<double>;

// Null becomes nullopt; any other value goes through posting::number, which is given the field
// name.
Num read(const db::Value& v, const char* field) {
  if (v.isNull()) return std::nullopt;
  return posting::number(v, QString::fromLatin1(field));
}
db::Value stored(const Num& n) { return n ? db::Value(*n) : db::Value(); }

// Adding to an empty counter leaves it empty: a Null qacq plus 5 received stays Null.
Num plus(const Num& a, double b) { return a ? Num(*a + b) : std::nullopt; }
// Stock on hand needs all four counters: counted 10, received 5, returned 2 and sold 3 give 10 + 5
// - 2 - 3 = 10, while one Null makes the result Null.
Num onHand(const Num& inv, const Num& acq, const Num& res, const Num& ven) {
  if (!inv || !acq || !res || !ven) return std::nullopt;
  return *inv + *acq - *res - *ven;
}

}  // namespace

ArticleStock moved(const ArticleCounters& c, double received, double returned) {
  const Num qacq = plus(read(c.qacq, "qacq"), received);
  const Num qres = plus(read(c.qres, "qres"), returned);
  const Num qgia = onHand(read(c.qinv, "qinv"), qacq, qres, read(c.qven, "qven"));
  const Num cosmp = read(c.cosmp, "cosmp");
  // The value is on hand times average cost, rounded to 2 decimals by num::roundEven; if either is
  // Null, valgia is written as Null.
  const Num valgia = qgia && cosmp ? Num(num::roundEven(*qgia * *cosmp, 2)) : std::nullopt;
  return {stored(qacq), stored(qres), stored(qgia), stored(valgia)};
}

EanStock moved(const EanCounters& c, double received, double returned) {
  const Num eacq = plus(read(c.eacq, "eacq"), received);
  const Num eres = plus(read(c.eres, "eres"), returned);
  const Num egia = onHand(read(c.einv, "einv"), eacq, eres, read(c.even, "even"));
  return {stored(eacq), stored(eres), stored(egia)};
}

bool moveArticle(db::Database& d, qlonglong codart, double received, double returned) {
  db::Recordset rs = d.query(
      QStringLiteral("SELECT rowid, qinv, qacq, qres, qven, cosmp FROM listi01 WHERE codart = ? "
                     "ORDER BY rowid LIMIT 1"),
      {db::Value(codart)});
  // No article with that code: nothing is written and the caller gets false.
  if (rs.eof()) return false;
  // Fields 1 to 5 follow the SELECT list qinv, qacq, qres, qven, cosmp. Field 0 is the rowid, so
  // the UPDATE writes back exactly the row that was read.
  const ArticleStock s = moved(ArticleCounters{rs.field(1), rs.field(2), rs.field(3), rs.field(4), rs.field(5)}, received, returned);
  d.execute(QStringLiteral("UPDATE listi01 SET qacq = ?, qres = ?, qgia = ?, valgia = ? WHERE rowid = ?"),
            {s.qacq, s.qres, s.qgia, s.valgia, rs.field(0)});
  return true;
}

bool moveEan(db::Database& d, const QString& ean, double received, double returned) {
  // The first row in key order, as a seek on `keyean` finds it.
  db::Recordset rs = d.query(
      QStringLiteral("SELECT rowid, einv, eacq, eres, even FROM codean WHERE eanare = ? "
                     "ORDER BY eanare, rowid LIMIT 1"),
      {db::Value(ean)});
  // No row for that EAN: nothing is written and false is returned.
  if (rs.eof()) return false;
  const EanStock s = moved(EanCounters{rs.field(1), rs.field(2), rs.field(3), rs.field(4)}, received, returned);
  d.execute(QStringLiteral("UPDATE codean SET eacq = ?, eres = ?, egia = ? WHERE rowid = ?"),
            {s.eacq, s.eres, s.egia, rs.field(0)});
  return true;
}

}  // namespace stock
