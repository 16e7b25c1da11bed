#pragma once
// The labels of a delivered supplier order: per order line, one label for
// each delivered pack, in the label printer's command language (EPL2), one
// command per line ended by CR LF.
#include <QByteArray>
#include <QString>

#include "db/database.h"

namespace orderlabels {

// The text of a quoted field: the printer's code page (850) with a
// backslash before a quote or a backslash, so no text can end the field.
QByteArray quoted(const QString& text);

// One label: the barcode joins the 13-character EAN, the order number (at
// least four digits), the line number (at least three) and seven zeros.
QByteArray label(const QString& ean, qint64 order, qint64 line, const QString& description, qint64 article);

// How many labels each line gets from its delivered packs: a line without a
// value takes the previous line's count, 0 counts as one, a fraction is cut
// down, a negative count prints none, and none gets more than the most packs
// a line can be confirmed with.
class Copies {
 public:
  int next(const db::Value& collic);

 private:
  double n_ = 0;
};

}  // namespace orderlabels
