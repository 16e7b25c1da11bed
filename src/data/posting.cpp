/*
 * Helpers every posting run shares. Progress turns handled rows into the bar's value. fixed and
 * lineEan shape a line's texts. number, integer and currency read stored values and throw
 * db::Error naming the field when a value is unusable. lineArticle fills a line from the first
 * `listi01` row through those readers.
 */
#include "data/posting.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "base/numfmt.h"

namespace posting {

Progress::Progress(int rows) {
  // Example: 8 rows give a step of 125, and 3 rows give 333. With no rows the step is 0, so the
  // bar never moves.
  step_ = rows > 0 ? int(num::roundEven(1000.0 / rows)) : 0;
}

int Progress::advance() {
  value_ = int16_t(value_ + step_);
  // With step 125, the ninth call reaches 1125 and wraps to 0.
  if (value_ > 1100) value_ = 0;
  return value_;
}

QString fixed(const QString& s, int width) {
  QString t = s.left(width);
  if (t.size() < width) t += QString(width - t.size(), u' ');
  return t;
}

QString lineEan(const QString& eanrig) {
  // A code of 13 or more characters comes back unchanged, never cut.
  return eanrig.size() < 13 ? eanrig.rightJustified(13, u'0') : eanrig;
}

double number(const db::Value& v, const QString& field) {
  if (v.isNull()) return 0;
  std::optional<double> n = v.isNumber() ? std::optional<double>(v.toDouble()) : num::regional(v.toString());
  // An infinite quantity would leave stock counters no later posting repairs.
  if (n && std::isfinite(*n)) return *n;
  // NaN or infinity gives a Refused error, while text that is no number gives a plain error
  // quoting it.
  if (n)
    throw db::Error(db::Error::Kind::Refused,
                    QStringLiteral("Il campo %1 non contiene un numero valido").arg(field), QString());
  throw db::Error(QStringLiteral("Il campo %1 non contiene un numero: \"%2\"").arg(field, v.toString()));
}

int integer(const db::Value& v, const QString& field) {
  double n = number(v, field);
  try {
    // An out-of-range value is reported with the number as read.
    return num::toInteger(n);
  } catch (const std::range_error&) {
    throw db::Error(QStringLiteral("Il campo %1 non contiene un numero intero valido: %2")
                        .arg(field, num::plain(n)));
  }
}

double currency(const db::Value& v, const QString& field) { return num::roundEven(number(v, field), 4); }

LineArticle lineArticle(db::Database& d, qlonglong codart) {
  LineArticle a;
  db::Recordset rs = d.query(
      QStringLiteral("SELECT desart, umart, imbart, przart, ivart, desgru FROM listi01 WHERE codart = ? "
                     "ORDER BY rowid LIMIT 1"),
      {db::Value(codart)});
  // The defaults of LineArticle stand, with found false.
  if (rs.eof()) return a;
  a.found = true;
  a.descrizione = fixed(rs.field(0).toString(), 35);
  a.unitam = fixed(rs.field(1).toString(), 2);
  a.imballo = number(rs.field(2), QStringLiteral("imbart"));
  a.costo = currency(rs.field(3), QStringLiteral("przart"));
  // `ivart` is stored as text; a value that is not a number throws here and stops the whole read.
  a.iva = integer(rs.field(4), QStringLiteral("ivart"));
  a.desgru = fixed(rs.field(5).toString(), 20);
  return a;
}

}  // namespace posting
