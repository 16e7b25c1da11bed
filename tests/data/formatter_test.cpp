#include <gtest/gtest.h>

#include "data/modulo1.h"
#include "data/formatter.h"
#include "support/printers.h"

namespace {

TEST(Formatter, TypedAmountsInEveryShape) {
  struct Case {
    db::Value value;
    bool divide;
    const char* result;
  } cases[] = {
      {"1250", true, "12,50"},        // digits only are cents when asked
      {"1250", false, "1.250,00"},    // ... and a whole amount otherwise
      {"7", true, "0,07"},
      {"12,5", true, "12,50"},
      {"12,5", false, "12,50"},
      {"12.5", true, "12,50"},        // a point as last separator is the decimal point
      {"12.5", false, "12,50"},
      {"1.234,5", true, "1.234,50"},  // mixed separators: the last one decides
      {"1.234,5", false, "1.234,50"},
      {"1,234.5", true, "1.234,50"},
      {"1,234.5", false, "1.234,50"},
      {"1.234", true, "1,23"},        // also with three digits after it
      {"1.234", false, "1,23"},
      {"", true, "0,00"},
      {"", false, "0,00"},
      {db::Value(), true, "0,00"},
      {db::Value(), false, "0,00"},
      {"-5", true, "-0,05"},          // the sign is kept
      {"1234567", true, "12.345,67"},
      {"1234567", false, "1.234.567,00"},
      {"0,125", false, "0,13"},       // a half cent rounds away from zero
      {"abc", true, "abc"},           // not an amount: handed back as typed
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatta_importo(c.value, c.divide), QString::fromUtf8(c.result))
        << c.value.toString().toStdString() << (c.divide ? " divide" : " whole");
}

TEST(Formatter, PriceTextIsFormattedInPlaceAsCents) {
  for (auto [typed, shown] : {std::pair{"1250", "12,50"}, {"3,5", "3,50"}, {"", "0,00"}}) {
    Modulo1.przstr = typed;
    formatta_prezzo();
    EXPECT_EQ(Modulo1.przstr, shown) << typed;
  }
}

}  // namespace
