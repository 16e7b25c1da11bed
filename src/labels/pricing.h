#pragma once
// The selling-price arithmetic of the price change, on numbers only: a price
// from the cost and a markup (optionally brought to 0 or 5 cents), a price
// from a margin, and markup and margin back from a typed price.
#include <optional>

namespace pricing {

// A price brought to the nearest 0 or 5 cents: rounded to the cent (halves to
// even), then its last cent digit moved by the store's table (1, 2 down to 0;
// 3, 4 up to 5; 6, 7 down to 5; 8, 9 up to the next ten cents).
double roundToFive(double price);

// cost + cost x markup / 100 with the cost and the markup amount as currency
// (four decimals, halves to even); brought to 0 or 5 cents when `roundFive`.
double priceFromMarkup(double cost, double markup, bool roundFive);

// The margin per cent of `price` over `cost`, rounded to two decimals (halves
// to even); none for a price of 0.
std::optional<double> marginOn(double price, double cost);

// The price that gives `margin` per cent on `cost`; none for a margin of 100
// or more, which gives no price.
std::optional<double> priceFromMargin(double cost, double margin);

// Markup and margin of a typed price, in single precision as the keypad's
// "INVIO" computes them; none where the divisor is 0.
struct FromPrice {
  std::optional<float> markup;
  std::optional<float> margin;
};
FromPrice fromPrice(float price, float cost);

// Why a markup gives no price: what the price change refuses before it
// proposes one.
enum class MarkupCheck { Ok, Above1000, Zero, NoPrice };
MarkupCheck checkMarkup(double cost, double markup);

}  // namespace pricing
