#pragma once
// The pre-receipt table `scontrini`: per number one header row and one row
// per line, open ("P") until a till takes them ("T").
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace tills {

constexpr int kHeader = 13;  // codope of the header row
constexpr int kLine = 2;     // codope of a line

inline const QString kNumberOutOfRange = QStringLiteral("ATTENZIONE !!!. Numero scontrino non valido");

// The highest number in the table plus 1 (1 for an empty table); nullopt
// when that is beyond what a number can hold.
std::optional<qint16> nextNumber(db::Database& d);

// Starts pre-receipt `number` with its header row unless a row already
// carries the number; true when the header was written.
bool openHeader(db::Database& d, qint16 number, const QString& description35);

}  // namespace tills
