#pragma once
// Supplier orders: the supplier working list `ordine` posted as a numbered
// order, the header in `testao` and a line in `ordini` per row with packs,
// the number stored into the "OF" series of `numeri`, each article's last
// order recorded in `listi01`, the working list emptied. Or the rows added
// to an order already written.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace supplierorderdoc {

inline const QString kType = QStringLiteral("ORDFOR");
inline const QString kSeries = QStringLiteral("OF");

struct Request {
  int16_t utente = 1;
  int32_t anno = 0;
  qint64 numero = 0;
  QDate dataor;  // the order's date as typed
  QDate day;     // the day of posting
  // The header's supplier; an append accepts only an order of this supplier.
  int16_t codfor = 0;
  QString nomfor;
  QString codlis;
  // Add the rows to the existing order `numero` instead of writing a new one:
  // no header and no numbering; a row whose EAN already has a line adds its
  // packs to that line, the others become new lines after the last one.
  bool append = false;
};

enum class Outcome {
  Posted,
  NoRows,         // no row with packs: nothing written
  NumberTaken,    // a new order's number is already used; `proposed` is the next free one
  NoOrder,        // appending to an order that does not exist
  OtherSupplier,  // appending to another supplier's order
  Closed,         // appending to a closed order
  TooManyLines,   // more lines than an order's 16-bit line numbers hold
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  qint64 proposed = 0;
  // Rows of the list that are not the supplier's (the customer's order,
  // other suppliers'), left in it whatever the outcome.
  int others = 0;
};

// The year's next free order number: the number of its last order + 1.
qint64 nextFree(db::Database& d, int32_t anno);

// One write transaction in which the number is checked: all of the order or
// nothing. `progress` gets the bar's value per working row, inside the
// transaction. Database failures are thrown (db::Error) after the rollback.
Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress);

}  // namespace supplierorderdoc
