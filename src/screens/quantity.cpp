#include "screens/quantity.h"

#include <cmath>
#include <optional>

#include "base/numfmt.h"

namespace screens {

bool exponentForm(const QString& text) { return text.contains(u'e', Qt::CaseInsensitive); }

std::optional<double> typedQuantity(const QString& text) {
  if (exponentForm(text)) return std::nullopt;
  const std::optional<double> q = num::regional(text);
  if (!q || !std::isfinite(*q)) return std::nullopt;
  return q;
}

bool beyondLimit(const QString& text, double limit) {
  const std::optional<double> q = num::regional(text);
  return (q && (!std::isfinite(*q) || *q > limit)) || num::val(text) > limit;
}

void stepQuantity(forms::TextBox* quanw, int delta, Reading reading) {
  if (quanw->text().isEmpty()) quanw->setText("1");
  const std::optional<double> q = num::regional(quanw->text());
  if (!q) return;
  double v = (reading == Reading::Regional ? *q : num::val(quanw->text())) + delta;
  if (delta < 0 && v <= 0) v = 1;
  quanw->setText(num::plain(v));
}

}  // namespace screens
