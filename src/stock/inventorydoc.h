#pragma once
// Posting of one operator's count as a numbered inventory document of the
// data database: the header in `invte`, a line in `invmo` for each counted
// row, the number stored back into `numeri`. The count rows in `inventario`
// stay where they are.
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace db {
class Database;
}

namespace inventorydoc {

struct Request {
  int16_t oper = 0;    // whose count
  int32_t anno = 0;    // document year
  int32_t numero = 0;  // the number the menu took when it opened
  int16_t utente = 0;  // numbering user, written as the document's user
  QString serie;       // numbering series of the document type
  QString tipdoc;      // document type, written blank-padded to 12
  QString listino;     // price-list code, written blank-padded to 2
  QDate day;
};

enum class Outcome {
  Posted,
  NoNumber,          // year or number 0: the menu found no type or numbering
  NoRows,            // the operator has counted nothing
  NumberingMissing,  // the numbering row is gone
  NumberTaken,       // the number was used meanwhile; `numero` is the next free one
  TooManyLines,      // more lines than a document's 16-bit line numbers hold
};

struct Result {
  Outcome outcome = Outcome::NoNumber;
  int32_t numero = 0;  // posted, or the next free one when taken
  int lines = 0;
  // The code of the last row walked and the article of the last code found,
  // as the walk leaves them for the screens that follow.
  QString lastEan;
  std::optional<qlonglong> lastArticle;
};

// Every check first, then one write transaction in which the number is
// checked again and taken: a refusal or a failure writes nothing. Database
// failures are thrown (db::Error) after the rollback.
Result post(const std::shared_ptr<db::Database>& d, const Request& r);

}  // namespace inventorydoc
