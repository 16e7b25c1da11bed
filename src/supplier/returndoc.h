#pragma once
// Supplier returns: the working list `resi` (every supplier's rows) posted as a
// return delivery note of the data database, a header in `reste` and a line in
// `resmo` per row, numbered in the series of the "DDTRESFOR" document type; or
// added to the supplier's open return. Either way the returned units go into
// the return counters of the article and of the EAN, and the list is emptied.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace returndoc {

// The return's document type, looked up in `tipodoc` for its series.
inline const QString kType = QStringLiteral("DDTRESFOR");

struct Request {
  int32_t anno = 0;
  qint64 numero = 0;
  QDate dataor;  // the return's date as typed
  QDate day;     // the day of posting
  int16_t cliente = 0;  // the supplier
  QString nome;         // the supplier's name for the header
  QString codlis;       // the price list
  // Add the rows to the supplier's open return `numero` instead of writing a
  // new one: no header and no numbering; a row whose EAN the return already
  // has goes into that line.
  bool append = false;
};

enum class Outcome {
  Posted,
  NoRows,        // no row with packs: nothing written
  NoType,        // `tipodoc` has no "DDTRESFOR": nothing written
  NumberTaken,   // a new return's number is already used; `proposed` is the next free one
  NoReturn,      // appending to what is not an open return of the supplier
  TooManyLines,  // more lines than a return's 16-bit line numbers hold
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  QString serie;  // the document type's series, when found
  int lines = 0;  // working rows posted
  qint64 proposed = 0;
  // An addition: the return's last line number before it, 0 when it had none.
  int lastLine = 0;
  // Other suppliers' rows of the list, left in it whatever the outcome.
  int others = 0;
};

// The year's next free return number, whatever the supplier: its highest + 1.
qint64 nextFree(db::Database& d, int32_t anno);
// The supplier's open return of the year with the highest number, 0 when it
// has none.
qint64 openReturn(db::Database& d, int32_t anno, int16_t cliente);

// One write transaction in which the document type, the number and the open
// return are checked: all of the return or nothing. `progress` gets the bar's
// value per working row, inside the transaction. Database failures are thrown
// (db::Error) after the rollback.
Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress);

}  // namespace returndoc
