#pragma once
// Turning what staff scan or type into the 13-character EAN the article
// tables are keyed by.
#include <QString>

namespace db {
class Database;
}

namespace ean {

struct Normalised {
  QString ean;         // the EAN to look up (13 characters)
  QString box;         // the code box's new text
  bool boxChanged = false;
};

// The normalisation of the entry screens' scan:
// - exactly 12 characters get a leading "0" (the box shows it);
// - a number of exactly 10 characters (leading zeros and separators left
//     out) is an internal article code: its first 9 digits, then its first 8,
//     are sought in `codean` of `codes` by `codare`; a hit gives that row's EAN
//     and the box shows it;
// - anything else is read as a number (0 when it is none), rounded and
//     written with 13 digits, zeros on the left; a longer number keeps its
//     first 13 characters.
Normalised normalizza_ean(const QString& box, db::Database& codes);

// The last of those alone: a number written with 13 digits.
QString zeroFill(const QString& text);

// Whether `code` is a barcode the goods can carry: an EAN-8, a UPC-A or an
// EAN-13, digits only, whose last digit is the check digit of the others.
// A code of zeros alone checks right but names no product: it is none.
bool realBarcode(const QString& code);

// Whether a code names nothing a row could be keyed by: blank, all zeros (the
// zero fill of a text that is no number) or with a minus sign in front.
bool voidCode(const QString& code);

}  // namespace ean
