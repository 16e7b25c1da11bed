/*
 * Tests the num text helpers against fixed Italian conventions. format() applies a picture pattern
 * with point grouping and a decimal comma. regional() reads Italian-style numbers, and isNumeric()
 * agrees with it. val() reads a leading number, and plain() writes fifteen significant digits.
 * roundEven() and roundAway() round halves of the decimal text, and toInteger() and toLong() round
 * half to even within 16 and 32 bits. The date helpers parse and write day-first dates, and the
 * last fixture switches the Qt and C locales to foreign ones to show none of this follows the
 * machine.
 */
#include "base/numfmt.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <iomanip>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/printers.h"

namespace {

// ---------------------------------------------------------------- format

struct FormatCase {
    double v;
    const char* pattern;
    const char* expected;
};

// Lets gtest name a failing parameter; seventeen digits show the exact double, so a case like
// 1.005 is not confused with its neighbours.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << "format(" << std::setprecision(17) << c.v << ", \"" << c.pattern << "\")";
}

// Each INSTANTIATE_TEST_SUITE_P below feeds its list of cases to WritesThePatternsText.
class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesThePatternsText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(num::format(c.v, QString::fromUtf8(c.pattern)).toStdString(), c.expected);
}

// Grouping repeats past the pattern's own groups (1234567.891 gives 1.234.567,89). Halves round
// away from zero on the decimal text: 1.005 lies slightly below 1.005 in binary, yet gives 1,01.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Format,
    ::testing::Values(
        FormatCase{1234.5, "#,###,##0.00", "1.234,50"},
        FormatCase{1234567.891, "#,###,##0.00", "1.234.567,89"},
        FormatCase{0, "##,##0.00", "0,00"},
        FormatCase{0.5, "#,##0.00", "0,50"},
        FormatCase{-1234.5, "##,##0.00", "-1.234,50"},
        FormatCase{-0.05, "###,##0.00", "-0,05"},
        // rounds to zero: no sign
        FormatCase{-0.004, "##,##0.00", "0,00"},
        FormatCase{-0.4, "##,##0", "0"},
        // halves as the decimal text reads them, away from zero
        FormatCase{1.005, "##0.00", "1,01"},
        FormatCase{2.675, "##0.00", "2,68"},
        FormatCase{1.015, "##0.00", "1,02"},
        FormatCase{-1.005, "##0.00", "-1,01"},
        FormatCase{0.125, "##0.00", "0,13"},
        FormatCase{1.004999, "##0.00", "1,00"},
        FormatCase{0.1 + 0.2, "##0.00", "0,30"},
        // the carry runs into a new group
        FormatCase{999.995, "##,##0.00", "1.000,00"},
        FormatCase{999999.5, "##,##0", "1.000.000"},
        FormatCase{12, "##,##0", "12"},
        FormatCase{1234.5, "##,##0", "1.235"},
        FormatCase{-2.5, "##,##0", "-3"},
        FormatCase{1234.5, "##0.00", "1234,50"},
        // large values stay exact, never an exponent
        FormatCase{123456789012345.0, "#,###,##0.00", "123.456.789.012.345,00"},
        FormatCase{999999999999999.0, "##,##0", "999.999.999.999.999"},
        FormatCase{1e15, "#,###,##0.00", "1.000.000.000.000.000,00"}));

// Zeros pad to the pattern's width with the sign in front (-3 gives -00003). 1.5 gives 00002 and
// 2.5 gives 00003, so whole numbers round away from zero too, not to even.
INSTANTIATE_TEST_SUITE_P(
    ZeroPatterns, Format,
    ::testing::Values(
        FormatCase{123456789012.0, "0000000000000", "0123456789012"},
        FormatCase{12345678, "0000000000000", "0000012345678"},
        FormatCase{1234567890123.0, "0000000000000", "1234567890123"},
        // longer than the pattern: every digit, the caller cuts
        FormatCase{12345678901234.0, "0000000000000", "12345678901234"},
        FormatCase{1234567890123456.0, "0000000000000", "1234567890123456"},
        FormatCase{8001234567891.0, "0000000000000", "8001234567891"},
        FormatCase{-3, "00000", "-00003"},
        FormatCase{1.5, "00000", "00002"},
        FormatCase{2.5, "00000", "00003"},
        FormatCase{-2.5, "00000", "-00003"},
        FormatCase{0.4, "00000", "00000"},
        FormatCase{9999, "00000", "09999"},
        FormatCase{123456, "00000", "123456"},
        FormatCase{7, "0000", "0007"}));

// The amount formatter swaps the separators so that the last one is a
// decimal comma, divides digits-only texts by 100 through plain text, and then
// reads the text regionally and formats it. These are the texts that reach
// the last two steps.
struct AmountCase {
    const char* text;
    const char* expected;
};

// Each text goes through regional() and then the amount pattern. "1,234" reads as 1.234 and rounds
// to 1,23, while "1250" stays 1250 because nothing divides it here.
TEST(FormatAmount, RegionalTextWithTwoDecimals)
{
    const std::vector<AmountCase> cases = {
        {"12,5", "12,50"},       // typed 12,5 or 12.5
        {"1.234,5", "1.234,50"},  // typed 1.234,5 or 1,234.5
        {"1,234", "1,23"},        // typed 1.234: the point was a decimal point
        {"1250", "1.250,00"},     // digits only, not divided
        {"0", "0,00"},            // empty or Null
        {"-0,05", "-0,05"},
    };
    for (const auto& c : cases) {
        const auto v = num::regional(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(num::format(*v, "#,###,##0.00").toStdString(), c.expected) << c.text;
    }
}

// Trace for 1250: regional() gives 1250, divided by 100 that is 12.5, plain() writes 12,5,
// regional() reads 12.5 back, and the pattern writes 12,50. In the same way, -5 ends as -0,05.
TEST(FormatAmount, CentsThroughPlainText)
{
    const std::vector<AmountCase> cases = {{"1250", "12,50"}, {"7", "0,07"}, {"-5", "-0,05"}, {"0", "0,00"}};
    for (const auto& c : cases) {
        const auto typed = num::regional(QString::fromUtf8(c.text));
        ASSERT_TRUE(typed.has_value()) << c.text;
        const auto divided = num::regional(num::plain(*typed / 100));
        ASSERT_TRUE(divided.has_value()) << c.text;
        EXPECT_EQ(num::format(*divided, "#,###,##0.00").toStdString(), c.expected) << c.text;
    }
}

// ---------------------------------------------------------------- val

struct ValCase {
    const char* text;
    double expected;
};

// The point is the decimal separator, and blanks are skipped anywhere ("1 2 3" is 123). Reading
// stops at a comma, a second point or a sign after the digits, so "2,5" is 2, "1.2.3" is 1.2 and
// "12-3" is 12; a doubled sign gives 0.
TEST(Val, LeadingNumber)
{
    const std::vector<ValCase> cases = {
        {"", 0},       {"abc", 0},     {"12abc", 12},    {"2,5", 2},      {"1.5", 1.5},
        {"1.2.3", 1.2}, {"1 2 3", 123}, {" -3", -3},      {"- 3", -3},     {"+4", 4},
        {".5", 0.5},   {"-.5", -0.5},  {"-", 0},         {"12-3", 12},    {"\t7\n", 7},
        {"9999", 9999}, {"10000", 10000}, {"0,5", 0},    {"3 . 2 5x", 3.25}, {"--3", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(num::val(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
    // A negative zero read from text prints as a plain 0.
    EXPECT_EQ(num::plain(num::val("-0")), "0");
}

// ---------------------------------------------------------------- digits

TEST(Digits, OnlyTheAsciiDigitsMakeACode)
{
    // Only the ten ASCII digits count: an empty text, blanks, signs, a comma and digits from other
    // scripts all fail.
    const struct {
        QString text;
        bool digits;
    } cases[] = {
        {"0", true}, {"0123456789", true}, {"", false}, {" 12", false}, {"12 ", false}, {"-1", false},
        {"1,5", false}, {"1a", false}, {QString::fromUtf8("\u0663"), false}, {QString::fromUtf8("1\uFF12"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(num::allDigits(c.text), c.digits) << '"' << c.text.toStdString() << '"';
}

// ---------------------------------------------------------------- regional

TEST(Regional, NumbersUnderItalianSettings)
{
    // Under the decimal comma a point groups, so "1.5" is 15. An exponent with e or E is accepted
    // and leading zeros drop. Every text here also passes isNumeric().
    const std::vector<ValCase> cases = {
        {"2,5", 2.5},       {"1.5", 15},        {"1.2.3", 123},   {" 12 ", 12},      {"-3", -3},
        {"+4", 4},          {"1.234,5", 1234.5}, {"1.234.567,89", 1234567.89},      {"0,5", 0.5},
        {",5", 0.5},        {"1E3", 1000},      {"1,5e2", 150},   {"2e-2", 0.02},    {"999999", 999999},
        {"8001234567891", 8001234567891.0},     {"-0,05", -0.05}, {"007", 7},
        // After the first digit a point only groups: wherever it stands, however many.
        {"12.", 12},        {"1..000", 1000},   {"1.000.", 1000}, {"12.,5", 12.5},   {"-3.", -3},
    };
    for (const auto& c : cases) {
        const auto v = num::regional(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(*v, c.expected) << '"' << c.text << '"';
        EXPECT_TRUE(num::isNumeric(QString::fromUtf8(c.text))) << c.text;
    }
}

// Refused: more than one comma, a point after the comma, an inner blank, a trailing sign, an
// exponent with no digits or no number before it, and text after the number.
TEST(Regional, TextsThatSpellNoNumber)
{
    // A point before any digit groups nothing: ".5" is no number under the decimal comma.
    for (const char* text : {"", " ", ",", ".", "-", "5abc", "abc", "1,2,3", "1,2.3", "--3", "1 2", "3-", "1e",
                             "1e+", "12,5 x", "E3", ".5", "-.5", "..1", ".,5"}) {
        EXPECT_FALSE(num::regional(QString::fromUtf8(text)).has_value()) << '"' << text << '"';
        EXPECT_FALSE(num::isNumeric(QString::fromUtf8(text))) << '"' << text << '"';
    }
}

// -0 reads as zero with no sign left, both in plain text and under a zero pattern.
TEST(Regional, NegativeZeroReadsAsZero)
{
    const auto v = num::regional("-0");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(num::plain(*v), "0");
    EXPECT_EQ(num::format(*v, "00000"), "00000");
}

// ---------------------------------------------------------------- plain

struct PlainCase {
    double v;
    const char* expected;
};

// Fifteen significant digits, no grouping, decimal comma, trailing zeros dropped. 2/3 ends in 667
// as the sixteenth digit rounds up, 0.1 + 0.2 prints 0,3 since its binary error lies past the
// fifteenth digit, and 1e-10 prints in full with no exponent.
TEST(Plain, FifteenDigitsDecimalComma)
{
    const std::vector<PlainCase> cases = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {12.5, "12,5"},
        {-0.05, "-0,05"},
        {0.1 + 0.2, "0,3"},
        {2 + 2.5, "4,5"},
        {1234567.25, "1234567,25"},
        {100, "100"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {-2.0 / 3, "-0,666666666666667"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {1e-10, "0,0000000001"},
        {0.07, "0,07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(num::plain(c.v).toStdString(), c.expected) << std::setprecision(17) << c.v;
}

// Trace: 2, 4.5, 6, 6.1, 6.3, then 6 again. Each pass rereads the plain text, so drift below
// fifteen digits never piles up, and the final text is 6.
TEST(Plain, RoundTripsThroughRegional)
{
    // caltot adds plain texts back up: the text must read as the same number
    double total = 0;
    for (double q : {2.0, 2.5, 1.5, 0.1, 0.2, -0.3}) {
        const auto back = num::regional(num::plain(total));
        ASSERT_TRUE(back.has_value());
        total = *back + q;
    }
    EXPECT_EQ(num::plain(total), "6");
}

// ---------------------------------------------------------------- rounding

struct RoundCase {
    double v;
    int decimals;
    double even;
    double away;
};

// roundEven() sends a half to the even digit and roundAway() away from zero, both judging the half
// on the decimal text. 2.675 gives 2.68 under both, since its 7 is odd, while 2.665 gives 2.66 and
// 2.67.
TEST(Rounding, HalvesOfTheDecimalText)
{
    const std::vector<RoundCase> cases = {
        {2.5, 0, 2, 3},
        {3.5, 0, 4, 4},
        {-2.5, 0, -2, -3},
        {0.5, 0, 0, 1},
        {1.5, 0, 2, 2},
        {2.51, 0, 3, 3},
        {2.49, 0, 2, 2},
        {0.125, 2, 0.12, 0.13},
        {0.135, 2, 0.14, 0.14},
        {0.145, 2, 0.14, 0.15},
        {1.005, 2, 1.0, 1.01},
        {2.675, 2, 2.68, 2.68},
        {2.665, 2, 2.66, 2.67},
        {-0.125, 2, -0.12, -0.13},
        {1234.5678, 2, 1234.57, 1234.57},
        {9.995, 2, 10.0, 10.0},
        {0.0004, 2, 0, 0},
        {12, 2, 12, 12},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(num::roundEven(c.v, c.decimals), c.even) << "roundEven(" << c.v << ", " << c.decimals << ")";
        EXPECT_DOUBLE_EQ(num::roundAway(c.v, c.decimals), c.away) << "roundAway(" << c.v << ", " << c.decimals << ")";
    }
}

TEST(Rounding, ValuesWithoutFractionAreUntouched)
{
    const double big = 123456789012345678.0;  // more digits than the decimal text keeps
    EXPECT_EQ(num::roundEven(big, 2), big);
    EXPECT_EQ(num::roundAway(1234567890123456.0, 0), 1234567890123456.0);
    EXPECT_FALSE(std::signbit(num::roundEven(-0.4, 0)));
}

// ---------------------------------------------------------------- whole numbers

TEST(WholeNumbers, HalfToEven)
{
    // Halves go to the even whole number: -32768.5 gives -32768 and stays inside the 16-bit range.
    // toLong() does the same at the 32-bit ends.
    EXPECT_EQ(num::toInteger(2.5), 2);
    EXPECT_EQ(num::toInteger(3.5), 4);
    EXPECT_EQ(num::toInteger(-2.5), -2);
    EXPECT_EQ(num::toInteger(32767.4), 32767);
    EXPECT_EQ(num::toInteger(-32768.5), -32768);
    EXPECT_EQ(num::toLong(2147483647.4), 2147483647);
    EXPECT_EQ(num::toLong(-2147483648.5), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(num::toLong(100000.5), 100000);
}

// A value whose rounded result leaves the range throws range_error, naming the value in plain
// text. 32767.5 rounds to the even 32768, one past the 16-bit top, and 2147483647.5 goes past 32
// bits the same way; NaN throws too.
TEST(WholeNumbers, OutOfRangeThrowsNamingTheValue)
{
    for (double v : {32767.5, -32769.0, 40000.0}) {
        try {
            num::toInteger(v);
            ADD_FAILURE() << "no error for " << v;
        } catch (const std::range_error& e) {
            EXPECT_NE(std::string(e.what()).find(num::plain(v).toStdString()), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(num::toInteger(std::numeric_limits<double>::quiet_NaN()), std::range_error);
    EXPECT_THROW(num::toLong(2147483647.5), std::range_error);
    EXPECT_THROW(num::toLong(-2147483649.0), std::range_error);
    EXPECT_THROW(num::toLong(1e12), std::range_error);
}

// ---------------------------------------------------------------- dates

struct DateCase {
    const char* text;
    int y, m, d;  // y == 0: not a date
};

// Day first, with /, - or . between the parts, or ISO year-month-day. Years 07 and 29 fall in the
// 2000s, 30 and 99 in the 1900s. Impossible days, month 13, a three-digit year or a wrong count of
// parts give nullopt, and isDate() agrees.
TEST(Dates, ParseItalianAndIsoTexts)
{
    const std::vector<DateCase> cases = {
        {"1/2/2026", 2026, 2, 1},  {"01/02/2026", 2026, 2, 1}, {" 1/2/2026 ", 2026, 2, 1},
        {"31/12/99", 1999, 12, 31}, {"5/6/29", 2029, 6, 5},    {"5/6/30", 1930, 6, 5},
        {"5/6/07", 2007, 6, 5},     {"1-2-2026", 2026, 2, 1},  {"1.2.2026", 2026, 2, 1},
        {"2026-02-01", 2026, 2, 1}, {"29/02/2024", 2024, 2, 29},
        {"29/02/2026", 0, 0, 0},    {"31/02/2026", 0, 0, 0},   {"32/1/2026", 0, 0, 0},
        {"1/13/2026", 0, 0, 0},     {"0/1/2026", 0, 0, 0},     {"", 0, 0, 0},
        {"abc", 0, 0, 0},           {"12/2026", 0, 0, 0},      {"1/2/3/2026", 0, 0, 0},
        {"1/2/202", 0, 0, 0},       {"a/2/2026", 0, 0, 0},     {"2026-13-01", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto got = num::parseDate(QString::fromUtf8(c.text));
        EXPECT_EQ(num::isDate(QString::fromUtf8(c.text)), c.y != 0) << '"' << c.text << '"';
        // y == 0 marks a text that must not parse.
        if (c.y == 0) {
            EXPECT_FALSE(got.has_value()) << '"' << c.text << '"' << " gave " << got->toString(Qt::ISODate).toStdString();
        } else {
            ASSERT_TRUE(got.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(*got, QDate(c.y, c.m, c.d)) << '"' << c.text << '"';
        }
    }
}

// Days, months, hours, minutes and seconds carry a leading zero and the year has four digits;
// formatDate()'s text parses back to the same day.
TEST(Dates, FormatDayFirstWithLeadingZeros)
{
    EXPECT_EQ(num::formatDate(QDate(2026, 2, 1)), "01/02/2026");
    EXPECT_EQ(num::formatDate(QDate(1999, 12, 31)), "31/12/1999");
    EXPECT_EQ(num::formatTime(QTime(9, 5, 3)), "09:05:03");
    EXPECT_EQ(num::formatTime(QTime(23, 59, 59)), "23:59:59");
    const QDate d(2026, 3, 7);
    EXPECT_EQ(num::parseDate(num::formatDate(d)), d);
}

// ---------------------------------------------------------------- locale

// The machine's own locale must not leak into the texts.
class ForeignLocale : public ::testing::Test {
protected:
    // Qt's default locale becomes US English, and C's LC_NUMERIC the first installed of several
    // comma-decimal locales; if none is installed it stays as it was.
    void SetUp() override
    {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const char* cur = std::setlocale(LC_NUMERIC, nullptr);
        // Copied into a string because the next setlocale() call may overwrite the text the
        // pointer shows.
        savedC_ = cur ? cur : "C";
        for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "it_IT", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    void TearDown() override
    {
        // Both locales are put back as they were before the test, so later tests are not affected.
        QLocale::setDefault(saved_);
        std::setlocale(LC_NUMERIC, savedC_.c_str());
    }

private:
    QLocale saved_;
    std::string savedC_;
};

// Point grouping and the decimal comma hold under the US locale; regional() still takes "1.5" as
// 15, and val() as 1.5.
TEST_F(ForeignLocale, TextsStayItalian)
{
    EXPECT_EQ(num::format(1234.5, "#,###,##0.00"), "1.234,50");
    EXPECT_EQ(num::plain(12.5), "12,5");
    EXPECT_EQ(num::regional("1.234,5"), 1234.5);
    EXPECT_EQ(num::regional("1.5"), 15.0);
    EXPECT_DOUBLE_EQ(num::val("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(num::roundEven(0.135, 2), 0.14);
    EXPECT_EQ(num::formatDate(QDate(2026, 2, 1)), "01/02/2026");
}

}  // namespace
