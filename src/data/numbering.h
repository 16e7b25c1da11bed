#pragma once
// Document numbering shared by every posting that numbers its documents:
// `tipodoc` gives a document type's series, `numeri` the last number used per
// user, series and year. The back office owns both tables: rows are never
// added or deleted here, and only `ultnum` is ever written.
#include <QString>
#include <cstdint>
#include <optional>

#include "base/fixedtext.h"

namespace db {
class Database;
}

namespace numbering {

// The row of `numeri` a document is numbered in. The series takes part with
// its two characters, so a one-letter series is looked for followed by a blank.
struct Key {
  Key() = default;
  Key(int16_t u, const QString& s, int32_t a) : utente(u), serie(s), anno(a) {}
  int16_t utente = 0;
  FixedText<2> serie;
  int32_t anno = 0;
};

// The numbering series (`numeratore`) of a document type, looked for as the
// 12-character blank-padded code; nullopt when `tipodoc` has no such type.
// Codes are compared ignoring case and trailing blanks, as the back office's
// engine compares texts. A Null series reads as the empty text.
std::optional<QString> seriesOf(db::Database& d, const QString& tipdoc);

// `ultnum` + 1 of the first numbering row for the key (a Null `ultnum` counts
// as 0); nullopt when the row is missing, for the caller to report.
std::optional<qint64> nextNumber(db::Database& d, const Key& key);

// What a delivery note proposes: the next number, or 1 when the row is missing.
qint64 proposedNumber(db::Database& d, const Key& key);

// Stores the number used into `ultnum` of the first numbering row for the key,
// whatever it held. Returns false, writing nothing, when the row is missing.
bool storeNumber(db::Database& d, const Key& key, qint64 numdoc);

}  // namespace numbering
