#include <gtest/gtest.h>

#include "labels/pricing.h"

namespace {

using pricing::MarkupCheck;

TEST(Pricing, PriceFromMarkup) {
  struct Case {
    double cost, markup;
    bool roundFive;
    double price;
    double margin;
  } cases[] = {
      {1.00, 30, true, 1.30, 23.08},
      // The markup amount 0,68994 is kept as 0,6899: 2,4899 before any rounding.
      {1.80, 38.33, false, 2.4899, 27.71},
      {1.80, 38.33, true, 2.50, 28.00},
      {2.00, 33, true, 2.65, 24.53},    // 2,66: 6 goes down to 5
      {9.00, 10.9, true, 10.00, 10.00}, // 9,98: 8 goes up to the next ten cents
      {2.00, 33, false, 2.66, 24.81},
      // Halves to even on the markup amount: 0,00125 is 0,0012, 0,00135 is 0,0014.
      {0.0125, 10, false, 0.0137, 8.76},
      {0.0135, 10, false, 0.0149, 9.40},
      {1.10, 35.45, true, 1.50, 26.67},  // 1,48995 -> 1,49 -> 1,50
      {0.00, 30, true, 0.00, 0},         // no cost, no price (the margin stays as it was)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cost << " + " << c.markup << "% round " << c.roundFive);
    const double price = pricing::priceFromMarkup(c.cost, c.markup, c.roundFive);
    EXPECT_NEAR(price, c.price, 1e-9);
    const std::optional<double> margin = pricing::marginOn(price, c.cost);
    if (c.price == 0) {
      EXPECT_FALSE(margin);
    } else {
      ASSERT_TRUE(margin);
      EXPECT_NEAR(*margin, c.margin, 1e-9);
    }
  }
}

TEST(Pricing, EveryLastCentDigitGoesToZeroOrFive) {
  struct Case {
    double price, rounded;
  } cases[] = {
      {2.40, 2.40}, {2.41, 2.40}, {2.42, 2.40}, {2.43, 2.45}, {2.44, 2.45},
      {2.45, 2.45}, {2.46, 2.45}, {2.47, 2.45}, {2.48, 2.50}, {2.49, 2.50},
      {9.99, 10.00}, {0.01, 0.00}, {0.98, 1.00},
      // Rounded to the cent first, halves to even: 2,425 is 2,42, 2,435 is 2,44.
      {2.4250, 2.40}, {2.4350, 2.45}, {2.4899, 2.50}, {2.4249, 2.40},
  };
  for (const Case& c : cases) EXPECT_NEAR(pricing::roundToFive(c.price), c.rounded, 1e-9) << c.price;
}

TEST(Pricing, PriceFromMargin) {
  EXPECT_NEAR(*pricing::priceFromMargin(1.20, 20), 1.50, 1e-9);
  EXPECT_NEAR(*pricing::priceFromMargin(1.00, 0), 1.00, 1e-9);
  EXPECT_NEAR(*pricing::priceFromMargin(1.00, -25), 0.80, 1e-9);
  EXPECT_NEAR(*pricing::priceFromMargin(1.00, 99.5), 200.0, 1e-9);
  // No price divides the cost by nothing or less.
  EXPECT_FALSE(pricing::priceFromMargin(1.00, 100));
  EXPECT_FALSE(pricing::priceFromMargin(1.00, 150));
}

TEST(Pricing, MarkupAndMarginFromATypedPrice) {
  const pricing::FromPrice r = pricing::fromPrice(2.49f, 1.80f);
  ASSERT_TRUE(r.markup && r.margin);
  EXPECT_NEAR(*r.markup, 38.3333f, 1e-3);
  EXPECT_NEAR(*r.margin, 27.7108f, 1e-3);
  // No cost gives no markup; no price gives no margin.
  EXPECT_FALSE(pricing::fromPrice(2.49f, 0).markup);
  EXPECT_TRUE(pricing::fromPrice(2.49f, 0).margin);
  EXPECT_FALSE(pricing::fromPrice(0, 1.80f).margin);
  EXPECT_TRUE(pricing::fromPrice(0, 1.80f).markup);
}

TEST(Pricing, MarkupsThatGiveNoPriceAreRefused) {
  struct Case {
    double cost, markup;
    MarkupCheck result;
  } cases[] = {
      {1.00, 1000.9, MarkupCheck::Ok},  // its whole part is 1000
      {1.00, 1001, MarkupCheck::Above1000},
      {1.00, 0, MarkupCheck::Zero},
      {1.00, -50, MarkupCheck::Ok},
      {1.00, -100, MarkupCheck::NoPrice},
      {1.00, -150, MarkupCheck::NoPrice},
      {0.00, 30, MarkupCheck::Ok},  // warned about apart; the price is 0
  };
  for (const Case& c : cases) EXPECT_EQ(pricing::checkMarkup(c.cost, c.markup), c.result) << c.cost << " " << c.markup;
}

}  // namespace
