#pragma once
// Number and date texts as the terminals show them: Italian regional settings
// (decimal comma, point groups thousands), whatever the machine's locale is.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace num {

// Formats v with a pattern of the forms the screens use: "##,##0.00",
// "##0.00", "##,##0", "#,###,##0.00", "###,##0.00", "#,##0.00" (grouped with
// '.', decimals with ','), and zero patterns "0000000000000", "00000", "0000"
// (at least that many digits, leading zeros, more when needed, '-' in front of a
// negative number). Rounds half away from zero to the pattern's decimals.
QString format(double v, const QString& pattern);

// The leading number of a text: blanks are skipped wherever they stand, an
// optional sign, digits and at most one '.' as decimal point are read from the
// start; reading stops at the first other character; no leading digits -> 0.
// "2,5" -> 2, "1.5" -> 1.5, "12abc" -> 12.
double val(const QString& s);

// The number the whole text spells under the Italian settings ("2,5" -> 2.5,
// "1.5" -> 15, "12." -> 12, " 12 " -> 12, "-3" -> -3); nullopt when it spells
// no number ("", "abc", "5abc", ".5").
std::optional<double> regional(const QString& s);
inline bool isNumeric(const QString& s) { return regional(s).has_value(); }

// Whether the text is one or more of the digits 0 to 9 and nothing else (no
// blank, no sign, no digit of another script).
bool allDigits(const QString& s);

// Plain text of a number: decimal comma, no grouping, no trailing zeros, no
// exponent, 15 significant digits ("12", "12,5", "-0,05").
QString plain(double v);

// Round half to even (banker's rounding) to a number of decimals.
double roundEven(double v, int decimals = 0);
// Round half away from zero to a number of decimals.
double roundAway(double v, int decimals = 0);

// Whole-number conversions with half-to-even rounding; throw std::range_error
// naming the value when it does not fit.
int16_t toInteger(double v);
int32_t toLong(double v);

// Dates and times.
QString formatDate(const QDate& d);          // dd/mm/yyyy
QString formatTime(const QTime& t);          // hh:mm:ss
// Is this text a date under the Italian settings (d/m/yyyy, dd/mm/yy,
// d-m-yyyy, d.m.yyyy, ISO yyyy-mm-dd)? Returns the date when it is.
std::optional<QDate> parseDate(const QString& s);
inline bool isDate(const QString& s) { return parseDate(s).has_value(); }

}  // namespace num
