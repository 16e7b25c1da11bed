#pragma once
// The amount formatter: an amount typed in any of the shapes staff use
// (cents without a separator, decimal comma or point, with or without
// thousands separators) as one text with two decimals and the decimal comma.
#include <QString>

#include "db/database.h"

// Null or an empty text counts as 0. Digits without a separator are
// hundredths when `divide` is true. A point that is the last separator is the
// decimal point. The result has the shape "#,###,##0.00" (1.234,50).
// A text that spells no number comes back unchanged.
QString formatta_importo(const db::Value& value, bool divide);

// Formats Modulo1.przstr in place, its digits taken as cents.
void formatta_prezzo();
