#pragma once
// What every posting run does the same way, whatever document it writes: the
// progress bar's counter, the fixed widths of a line's texts, a line's EAN,
// the stored values read as numbers, and what a line takes from its article.
#include <QString>
#include <cstdint>

#include "db/database.h"

namespace posting {

// The progress counter of a posting run: the bar (0 to 1200) moves by 1000
// divided by every row of the working list, halves to even; past 1100 it
// starts again from 0.
class Progress {
 public:
  explicit Progress(int rows);
  int step() const { return step_; }
  int value() const { return value_; }
  // One more row handled: the value to show.
  int advance();

 private:
  int step_ = 0;
  int16_t value_ = 0;
};

// Texts of a line: blank-padded or cut to the width; an EAN shorter than 13
// is filled with "0" on the left.
QString fixed(const QString& s, int width);
QString lineEan(const QString& eanrig);

// A stored value read as a number: Null is 0, a text is read under the
// regional settings; a text that spells no number is an error naming the field.
double number(const db::Value& v, const QString& field);
// The same as a whole number of 16 bits, halves to even.
int integer(const db::Value& v, const QString& field);
// Currency keeps four decimals, halves to even.
double currency(const db::Value& v, const QString& field);

// A line's description when its article is not on file.
inline const QString kNotFound = QStringLiteral("Articolo non Trovato !!!!!!!");

// What a line priced at the selling price takes from its article (the first
// `listi01` row of the code), texts at their widths; an article not on file
// gives the not-found description, unit "00", a blank group and zeros.
struct LineArticle {
  bool found = false;
  QString descrizione = fixed(kNotFound, 35);
  QString unitam = QStringLiteral("00");
  QString desgru = fixed(QString(), 20);
  double imballo = 0, costo = 0;
  int iva = 0;
};
LineArticle lineArticle(db::Database& d, qlonglong codart);

}  // namespace posting
