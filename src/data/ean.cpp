/*
 * Turns a scanned or typed code into the 13-character EAN that lookups use, and tests codes.
 * normalizza_ean first pads a 12-character box. It then tries a 10-digit number as an internal
 * article code, seeking it in `codean` through eanOfCode. When that gives nothing, it falls back
 * to zeroFill. realBarcode recomputes the check digit, and voidCode flags codes that key nothing.
 */
#include "data/ean.h"

#include <cmath>

#include "db/database.h"
#include "base/numfmt.h"

namespace ean {

namespace {

// The EAN of the first `codean` row of an article, or an empty text.
QString eanOfCode(db::Database& codes, qlonglong code) {
  db::Recordset t = codes.table("codean");
  t.setIndex("codare");
  // A missing code gives the empty text, which the caller treats as a miss.
  if (!t.seek({db::Value(code)})) return QString();
  return t["eanare"].toString();
}

}  // namespace

QString zeroFill(const QString& text) {
  const double v = num::regional(text).value_or(0);
  // For example, "123" becomes "0000000000123"; a longer result is cut to 13 characters.
  return num::format(v, "0000000000000").left(13);
}

bool realBarcode(const QString& code) {
  if (code.size() != 8 && code.size() != 12 && code.size() != 13) return false;
  int sum = 0;
  bool nonZero = false;
  // Weights 3 and 1 from the digit before the check digit leftwards, the
  // same for the three lengths.
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[code.size() - 1 - i];
    if (c < u'0' || c > u'9') return false;
    const int digit = c.unicode() - u'0';
    nonZero = nonZero || digit != 0;
    // Example: "00000017" gives sum 1×3 = 3, and (10 − 3) % 10 = 7 equals its last digit, so it
    // checks.
    if (i > 0) sum += digit * (i % 2 == 1 ? 3 : 1);
  }
  const int check = code.back().unicode() - u'0';
  return nonZero && (10 - sum % 10) % 10 == check;
}

bool voidCode(const QString& code) {
  const QString t = code.trimmed();
  // A blank text passes here too, since its zero count 0 equals its size 0.
  return t.count(u'0') == t.size() || t.startsWith(u'-');
}

Normalised normalizza_ean(const QString& box, db::Database& codes) {
  Normalised n;
  n.box = box;
  if (n.box.size() == 12) {
    n.box = "0" + n.box;
    n.boxChanged = true;
  }

  QString s = n.box.trimmed();
  const std::optional<double> number = num::regional(s);
  if (number) s = num::plain(*number);

  if (number && s.size() == 10) {
    const double k = num::val(s.left(9));
    if (k != 0 && k < 999999999) {
      QString found = eanOfCode(codes, qlonglong(k));
      // The second try truncates the number divided by 100, so 1234567890 is sought as 12345678.
      if (found.isEmpty()) found = eanOfCode(codes, qlonglong(std::trunc(*number / 100)));
      if (!found.isEmpty()) {
        n.ean = found;
        n.box = found;
        n.boxChanged = true;
        return n;
      }
    }
  }
  n.ean = zeroFill(n.box);
  return n;
}

}  // namespace ean
