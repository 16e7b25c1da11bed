#pragma once
// Goods receipts: the working list `carico` (every operator's rows) posted as
// a numbered receipt of the data database: the header in `testaof`, a line in
// `ordinif` per row, the number stored into the "CF" series of `numeri`, the
// received units moved into the stock counters of the article and of the EAN,
// the working list emptied.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace receiptdoc {

// The receipt's document type and its numbering series.
inline const QString kType = QStringLiteral("FATTACQIMM");
inline const QString kSeries = QStringLiteral("CF");

struct Request {
  int16_t utente = 1;  // numbering user, written as the document's user
  int32_t anno = 0;
  qint64 numero = 0;
  QDate dataor;        // the receipt's date as typed
  QDate day;           // the day of posting
  int16_t codfor = 0;  // the supplier whose rows are received
  // Add the lines to the existing receipt `numero` instead of writing a new
  // one: no header and no numbering, line numbers go on from its last line.
  bool append = false;
};

enum class Outcome {
  Posted,
  NoRows,        // nothing received: nothing written
  NumberTaken,   // a new receipt's number is already used; `proposed` is the next free one
  NoReceipt,     // appending to a receipt that does not exist
  TooManyLines,  // more lines than a receipt's 16-bit line numbers hold
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  int lines = 0;
  qint64 proposed = 0;
  // Other suppliers' rows of the list, left in it whatever the outcome.
  int others = 0;
};

// The year's next free receipt number: its highest number + 1.
qint64 nextFree(db::Database& d, int32_t anno);

// One write transaction in which the number is checked and taken: all of the
// receipt or nothing. A row with neither packs nor units is dropped without a
// line. The header's supplier, code and name, is the first working row's.
// `progress` gets the bar's value per working row, inside the transaction.
// Database failures are thrown (db::Error) after the rollback.
Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress);

}  // namespace receiptdoc
