/*
 * These are pure functions on doubles and floats, with halves-to-even rounding done by
 * num::roundEven; checkMarkup reuses priceFromMarkup to refuse a markup that gives no price.
 */
#include "labels/pricing.h"

#include <cmath>

#include "base/numfmt.h"

namespace pricing {

double roundToFive(double price) {
  const double cents = num::roundEven(price, 2);
  // The last cent digit picks the shift: 12.37 gives 37 cents, last digit 7, shift -2, so 12.35.
  const int last = int(std::lround((cents - std::floor(cents)) * 100)) % 10;
  static constexpr int kShift[10] = {0, -1, -2, +2, +1, 0, -1, -2, +2, +1};
  return num::roundEven(cents + kShift[last] / 100.0, 2);
}

double priceFromMarkup(double cost, double markup, bool roundFive) {
  const double c = num::roundEven(cost, 4);
  const double price = num::roundEven(c + num::roundEven(c * markup / 100, 4), 4);
  return roundFive ? roundToFive(price) : price;
}

std::optional<double> marginOn(double price, double cost) {
  if (price == 0) return std::nullopt;
  return num::roundEven((price - cost) / price * 100, 2);
}

std::optional<double> priceFromMargin(double cost, double margin) {
  if (margin >= 100) return std::nullopt;
  // The result is left unrounded: a cost of 80 at a margin of 20 gives 80 / 0.8 = 100.
  return cost / (1 - margin / 100);
}

FromPrice fromPrice(float price, float cost) {
  FromPrice r;
  // Computed in float throughout; a cost of 0 leaves the markup empty rather than dividing by it.
  if (cost != 0) r.markup = (price - cost) / cost * 100;
  if (price != 0) r.margin = (price - cost) / price * 100;
  return r;
}

MarkupCheck checkMarkup(double cost, double markup) {
  // floor lets 1000.5 through; only 1001 and above are refused.
  if (std::floor(markup) > 1000) return MarkupCheck::Above1000;
  if (markup == 0) return MarkupCheck::Zero;
  // A cost of 0 is warned about on its own and still gives a price of 0.
  if (cost != 0 && priceFromMarkup(cost, markup, false) <= 0) return MarkupCheck::NoPrice;
  return MarkupCheck::Ok;
}

}  // namespace pricing
