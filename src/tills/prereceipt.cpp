/*
 * Numbers pre-receipts and opens each one's header row in `scontrini`. nextNumber proposes the
 * highest oper plus one. openHeader writes a header only when no row yet carries that number, so a
 * number proposed to two terminals gets one header.
 */
#include "tills/prereceipt.h"

#include <QDate>
#include <limits>

#include "db/database.h"

namespace tills {

std::optional<qint16> nextNumber(db::Database& d) {
  // The maximum covers header and line rows alike. For example, 41 gives 42, while 32767 gives
  // nullopt because 32768 doesn't fit qint16.
  const db::Value highest = d.scalar(QStringLiteral("SELECT max(oper) FROM scontrini"));
  if (highest.isNull()) return qint16(1);
  const qlonglong next = highest.toLongLong() + 1;
  if (next > std::numeric_limits<qint16>::max()) return std::nullopt;
  return qint16(next);
}

bool openHeader(db::Database& d, qint16 number, const QString& description35) {
  // Checked and written as one, so that two terminals opening the same new
  // number write one header.
  db::Transaction tx(d.shared_from_this());
  const db::Value any = d.scalar(QStringLiteral("SELECT 1 FROM scontrini WHERE oper = ? LIMIT 1"),
                                 {db::Value(qlonglong(number))});
  if (!any.isNull()) return false;
  // The header carries its number as eanrig, the description in both desfor and descrizione, zero
  // quantity and price, and trx "P".
  d.insert(QStringLiteral("scontrini"), {{"eanrig", QString::number(number)},
                                         {"oper", qlonglong(number)},
                                         {"desfor", description35},
                                         {"descrizione", description35},
                                         {"codope", kHeader},
                                         {"data", QDate::currentDate().toString(Qt::ISODate)},
                                         {"quantita", 0.0},
                                         {"prezzo", 0.0},
                                         {"trx", "P"}});
  tx.commit();
  return true;
}

}  // namespace tills
