#pragma once
// Sales delivery notes of the data database: the header in `bolte`, one line
// per working row with packs in `bolmo`, the number taken in `numeri`, the sold
// quantities moved out of the stock counters of `listi01`, the working list
// `ordine` emptied.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/fixedtext.h"
#include "db/database.h"

namespace deliverynote {

// The note's document type in `tipodoc`.
inline const QString kType = QStringLiteral("DDTVEN");

struct Note {
  int16_t utente = 0;  // whose numbering row takes the number
  int32_t anno = 0;
  qint64 numero = 0;
  QDate data;
  int cliente = 0;
  FixedText<35> dsccliente;
  FixedText<2> codlis;
};

enum class Outcome {
  Written,
  NoType,       // `tipodoc` has no delivery note type
  NoRows,       // no working row with packs
  NumberTaken,  // a note of that year already has the number
};

struct Result {
  Outcome outcome = Outcome::Written;
  // The type's numbering series, whenever the type was found.
  std::optional<QString> serie;
  // With NumberTaken: the next free number of the year.
  qint64 proposed = 0;
  // The supplier side's rows of the list, left in it whatever the outcome.
  int others = 0;
};

// Writes the note in one write transaction: all of it, or nothing when it is
// refused or an error is thrown. `progress` is given the bar's value for each
// working row as it is handled; it is called inside the transaction.
Result write(const std::shared_ptr<db::Database>& d, const Note& note, const std::function<void(int)>& progress);

}  // namespace deliverynote
