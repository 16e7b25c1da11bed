/*
 * Shared article helpers: the cost with VAT, whether an offer runs, date text, an escaped LIKE
 * pattern, and the reading of typed or scanned codes through the `codean` EAN table. Code reading
 * is layered. tillCode sends 13-character price and scale codes to specialCodeArticle and
 * firstWithHead, and any other code, or one whose article is not found, to labelCode. priceCode
 * adds a seven-character prefix match on top of labelCode, which itself rests on firstEan and
 * codeOfEan. Nothing is kept between calls; each query runs on the database passed in.
 */
#include "data/article.h"

#include <cmath>
#include <limits>

#include "db/database.h"
#include "base/numfmt.h"

namespace article {

std::optional<double> costWithVat(double cost, const db::Value& ivart) {
  // Example: cost 10 and VAT code "22" give rate 22, VAT 2.2 and 12.2; a code of 50 gives nullopt.
  const double rate = num::roundEven(num::val(ivart.toString()), 4);
  if (rate >= 50) return std::nullopt;
  return cost + num::roundEven(cost * rate / 100, 2);
}

bool offerRuns(const db::Value& data1, const db::Value& data2, const db::Value& przsal,
               const QDate& day) {
  if (data1.isNull() || data2.isNull() || przsal.isNull() || przsal.toDouble() == 0) return false;
  // Only the first ten characters are parsed, so a stored date followed by a time still reads;
  // either date failing to parse means no offer.
  const std::optional<QDate> from = num::parseDate(data1.toString().left(10));
  const std::optional<QDate> to = num::parseDate(data2.toString().left(10));
  return from && to && *from <= day && day <= *to;
}

QString dateText(const db::Value& v) {
  const QString t = v.toString();
  if (const std::optional<QDate> d = num::parseDate(t.left(10))) return num::formatDate(*d);
  return t;
}

QString containsPattern(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  for (QChar c : text) {
    // The backslash is escaped too, being the ESCAPE character: "5%_a" becomes "%5\%\_a%".
    if (c == '\\' || c == '%' || c == '_') escaped += '\\';
    escaped += c;
  }
  return "%" + escaped + "%";
}

std::optional<qlonglong> codeOfEan(db::Database& d, const QString& ean) {
  // ifnull turns a row without code into 0, so only a missing row yields a null scalar and
  // nullopt; with duplicate EANs the first inserted row wins.
  const db::Value v =
      d.scalar("SELECT ifnull(codare, 0) FROM codean WHERE eanare = ? ORDER BY rowid LIMIT 1", {db::Value(ean)});
  if (v.isNull()) return std::nullopt;
  return v.toLongLong();
}

std::optional<QString> firstEan(db::Database& d, qlonglong code) {
  const db::Value v =
      d.scalar("SELECT eanare FROM codean WHERE codare = ? ORDER BY rowid LIMIT 1", {db::Value(code)});
  if (v.isNull()) return std::nullopt;
  return v.toString();
}

db::Recordset articleRow(db::Database& d, const QString& table, qlonglong code) {
  return d.query("SELECT * FROM " + table + " WHERE codart = ?", {db::Value(code)});
}

qint32 typedCode(const QString& text) {
  const std::optional<double> v = num::regional(text);
  // Both a text that is no number and one beyond the 32-bit range, such as 3000000000, give 0.
  if (!v || std::fabs(*v) > std::numeric_limits<qint32>::max()) return 0;
  return num::toLong(*v);
}

std::optional<EanRow> eanRow(db::Database& d, const QString& ean) {
  const db::Recordset r = d.query(
      "SELECT ifnull(codare, 0) AS code, ifnull(flagean = 'S', 0) AS marked FROM codean WHERE eanare = ? "
      "ORDER BY rowid LIMIT 1",
      {db::Value(ean)});
  if (r.eof()) return std::nullopt;
  return EanRow{r["code"].toLongLong(), r["marked"].toLongLong() != 0};
}

LabelCode labelCode(db::Database& d, const QString& typed) {
  LabelCode r;
  r.box = typed;
  if (r.box.size() == 12) {
    // Example: "123456789012" becomes "0123456789012".
    r.box = "0" + r.box;
    r.boxChanged = true;
  }
  const QString text = r.box.trimmed();
  const std::optional<double> v = num::regional(text);
  if (!v || !std::isfinite(*v)) {
    // No query here: the caller looks up the trimmed text as it is, with code 0 and found false.
    r.ean = text;
    return r;
  }
  if (*v < 999999999 && *v >= std::numeric_limits<qint32>::min()) {
    // Example: 12345 tries 12345, 1234 and 123 in that order; when none has an EAN row, code is
    // left at 123 and the EAN form below is tried.
    for (const double candidate : {num::roundEven(*v), std::floor(*v / 10), std::floor(*v / 100)}) {
      r.code = qint32(candidate);
      if (const std::optional<QString> first = firstEan(d, r.code)) {
        r.ean = *first;
        r.box = *first;
        r.boxChanged = true;
        r.found = true;
        return r;
      }
    }
  }
  // Larger numbers, and smaller ones with no match, become a 13-digit EAN: 1234567890 is looked up
  // as 0001234567890.
  r.ean = num::format(*v, "0000000000000").left(13);
  if (const std::optional<qlonglong> code = codeOfEan(d, r.ean)) {
    r.code = qint32(*code);
    r.found = true;
  }
  return r;
}

LabelCode priceCode(db::Database& order, db::Database& data, const QString& typed) {
  LabelCode r = labelCode(order, typed);
  // Only codes beginning with "2" that the first reading missed try the prefix match, and on
  // `data`, not `order`.
  if (r.found || !r.ean.startsWith(u'2')) return r;
  const db::Recordset row = data.query(
      "SELECT eanare, ifnull(codare, 0) AS code FROM codean WHERE substr(eanare, 1, 7) = ? ORDER BY rowid LIMIT 1",
      {db::Value(r.ean.left(7))});
  if (row.eof()) return r;
  r.code = qint32(row["code"].toLongLong());
  r.ean = row["eanare"].toString();
  r.box = r.ean;
  r.boxChanged = true;
  r.found = true;
  return r;
}

TillCode::Kind tillCodeKind(const QString& text) {
  if (text.trimmed().size() != 13) return TillCode::Ordinary;
  if (text.startsWith('2')) return TillCode::Price;
  if (text.startsWith(QStringLiteral("99"))) return TillCode::Scale;
  return TillCode::Ordinary;
}

qint32 firstWithHead(db::Database& d, const QString& head) {
  db::Value v;
  if (num::allDigits(head)) {
    // A range the EAN index can answer; the digits' successor bounds it.
    QString next = head;
    // Example: head "2012345" gives the bound "2012346"; a head ending in 9 gets ':', which still
    // sorts right after every digit.
    next[next.size() - 1] = QChar(next.back().unicode() + 1);
    v = d.scalar(QStringLiteral("SELECT ifnull(codare, 0) FROM codean WHERE eanare >= ? AND eanare < ? "
                                "AND substr(eanare, 1, ?) = ? ORDER BY rowid LIMIT 1"),
                 {db::Value(head), db::Value(next), db::Value(qlonglong(head.size())), db::Value(head)});
  } else {
    v = d.scalar(QStringLiteral("SELECT ifnull(codare, 0) FROM codean WHERE substr(eanare, 1, ?) = ? "
                                "ORDER BY rowid LIMIT 1"),
                 {db::Value(qlonglong(head.size())), db::Value(head)});
  }
  return v.isNull() ? 0 : qint32(v.toLongLong());
}

std::pair<qint32, double> specialCodeArticle(db::Database& data, const QString& code) {
  const QString t = code.trimmed();
  switch (tillCodeKind(code)) {
    case TillCode::Scale:
      return {firstWithHead(data, QStringLiteral("990000000000")), 0.0};
    case TillCode::Price: {
      // Example: "2012345012508" gives head "2012345" and cents "01250", a price of 12.5; the last
      // character is not read.
      const QString cents = t.mid(7, 5);
      return {firstWithHead(data, t.left(7)), num::allDigits(cents) ? cents.toInt() / 100.0 : 0.0};
    }
    case TillCode::Ordinary:
      break;
  }
  return {0, 0.0};
}

TillCode tillCode(db::Database& data, db::Database& codes, const QString& typed) {
  TillCode r;
  r.box = typed;
  if (const TillCode::Kind kind = tillCodeKind(typed); kind != TillCode::Ordinary) {
    const auto [code, price] = specialCodeArticle(data, typed);
    // A special code whose article is not found falls through to labelCode, with kind Ordinary and
    // price 0.
    if (code != 0) {
      r.kind = kind;
      r.code = code;
      r.price = price;
      return r;
    }
  }
  const LabelCode l = labelCode(codes, typed);
  r.code = l.code;
  r.ean = l.ean;
  r.box = l.box;
  r.boxChanged = l.boxChanged;
  return r;
}

DescriptionSearch descriptionContains(const QString& text) {
  // The pattern is bound as a parameter, and the ESCAPE clause matches the backslash that
  // containsPattern adds.
  return {QStringLiteral(" WHERE desart  like ? ESCAPE '\\'"), {db::Value(containsPattern(text))}};
}

}  // namespace article
