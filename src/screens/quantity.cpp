#include "screens/quantity.h"

#include <optional>

#include "base/numfmt.h"

namespace screens {

void stepQuantity(forms::TextBox* quanw, int delta, Reading reading) {
  if (quanw->text().isEmpty()) quanw->setText("1");
  const std::optional<double> q = num::regional(quanw->text());
  if (!q) return;
  double v = (reading == Reading::Regional ? *q : num::val(quanw->text())) + delta;
  if (delta < 0 && v <= 0) v = 1;
  quanw->setText(num::plain(v));
}

}  // namespace screens
