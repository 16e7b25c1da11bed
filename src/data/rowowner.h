#pragma once
// Whose row of a shared working list it is. `ordine` of the data database
// holds the customer's order and, after "ALTRI", the orders to suppliers;
// `carico` and `resi` the goods of whichever supplier each terminal chose.
// A row that carries a supplier code is that supplier's; one without is the
// customer's: the customer entry never writes the code.
#include <QString>
#include <cstdint>

#include "db/database.h"

namespace rowowner {

inline const QString kField = QStringLiteral("codfor");

// Keeps a query to one owner's rows; bound to that owner.
inline const QString kMine = QStringLiteral("codfor IS ?");
// The rows of any supplier.
inline const QString kAnySupplier = QStringLiteral("codfor IS NOT NULL");

inline db::Value customer() { return db::Value(); }
inline db::Value supplier(int16_t code) { return db::Value(qlonglong(code)); }

inline bool same(const db::Value& a, const db::Value& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toLongLong() == b.toLongLong();
}

// The rows of `table` that belong to someone other than `owner`.
inline int othersIn(db::Database& d, const QString& table, const db::Value& owner) {
  return int(d.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NOT (%2)").arg(table, kMine), {owner})
                 .toLongLong());
}

}  // namespace rowowner
