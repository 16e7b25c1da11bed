#include "data/formatter.h"

#include "data/modulo1.h"
#include "base/numfmt.h"

QString formatta_importo(const db::Value& value, bool divide) {
  const QString typed = value.isNull() ? QString() : value.toString();
  QString s = typed.isEmpty() ? QStringLiteral("0") : typed;

  if (!s.contains(u'.') && !s.contains(u',') && divide) {
    const auto n = num::regional(s);
    if (!n) return typed;
    s = num::plain(*n / 100);
  }

  // Whichever separator comes last is the decimal one; the regional reading
  // below wants it to be the comma.
  if (s.lastIndexOf(u'.') > s.lastIndexOf(u',')) {
    s.replace(u',', QStringLiteral("JKL"));
    s.replace(u'.', u',');
    s.replace(QStringLiteral("JKL"), QStringLiteral("."));
  }

  const auto n = num::regional(s);
  if (!n) return typed;
  return num::format(*n, QStringLiteral("#,###,##0.00"));
}

void formatta_prezzo() { Modulo1.przstr = formatta_importo(db::Value(Modulo1.przstr), true); }
