#pragma once
// The inventory file the back office reads: every counted row of every
// operator, one fixed record each (the EAN in 13 characters, the quantity in
// 4 digits, CR LF).
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

namespace forms {
class DataControl;
}

namespace stock {

inline const QString kInventoryFile = QStringLiteral("C:\\fosmar\\inve1.dat");

// The records of the rows of `inventario` (fields `eanrig`, `quantita`), in
// their order, up to the first row whose quantity does not fit its four
// digits.
struct Records {
  QStringList lines;             // without their CR LF
  std::optional<QString> unfit;  // the EAN of the row that can't be written
  QString unfitQuantity;         // and its quantity as stored
};
Records inventoryRecords(db::Recordset& rows);

enum class Export { Written, Empty, Refused, Failed };

// The export button of the list screens: `source` (the list's data control)
// is set to every inventory row, the file is written whole (or, with no
// rows, emptied), and each outcome but a written file is told in a message
// box. Nothing is written when a quantity does not fit: the old file stays.
Export exportInventory(forms::DataControl& source);

}  // namespace stock
