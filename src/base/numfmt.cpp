#include "base/numfmt.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace num {

namespace {

// A number as the decimal text the terminals would show for it: the value is
// 0.d1d2d3... shifted so that `point` digits stand before the decimal point
// (point may be negative or beyond the digits). No leading or trailing zeros;
// zero has no digits. Reading the double through this text is what makes
// 1.005 a half at two decimals, as it is on the old terminals.
struct Decimal {
    bool neg = false;
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

// 2^53: below it every whole number is exact and keeps all its digits, so a
// 16-digit code is not cut to 15 significant digits.
constexpr double kExactIntLimit = 9007199254740992.0;

void trimZeros(Decimal& d)
{
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(last + 1);
    const auto first = d.digits.find_first_not_of('0');
    d.digits.erase(0, first);
    d.point -= static_cast<int>(first);
}

Decimal readDecimal(double v)
{
    Decimal d;
    if (v == 0.0 || !std::isfinite(v))
        return d;
    d.neg = v < 0;
    const double a = std::fabs(v);
    char buf[64];
    if (a < kExactIntLimit && a == std::floor(a)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(a));
        d.digits.assign(buf, r.ptr);
        d.point = static_cast<int>(d.digits.size());
    } else {
        // d.dddddddddddddde[+-]x: 15 significant digits
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        const std::string s(buf, r.ptr);
        const auto e = s.find('e');
        d.digits = s.substr(0, 1) + s.substr(2, e - 2);
        d.point = std::stoi(s.substr(e + 1)) + 1;
    }
    trimZeros(d);
    return d;
}

enum class Half { AwayFromZero, ToEven };

// Rounds the decimal text to `decimals` places; true when it changed.
bool roundDecimal(Decimal& d, int decimals, Half half)
{
    if (d.isZero())
        return false;
    const long keep = static_cast<long>(d.point) + decimals;
    const long n = static_cast<long>(d.digits.size());
    if (keep >= n)
        return false;
    if (keep < 0) {
        // below half a unit of the last kept place
        d.digits.clear();
        d.point = 0;
        return true;
    }
    const char first = d.digits[static_cast<size_t>(keep)];
    const bool more = keep + 1 < n;  // trailing zeros are trimmed: any digit left is non-zero
    bool up;
    if (half == Half::AwayFromZero) {
        up = first >= '5';
    } else {
        const bool lastOdd = keep > 0 && (d.digits[static_cast<size_t>(keep - 1)] - '0') % 2 == 1;
        up = first > '5' || (first == '5' && (more || lastOdd));
    }
    d.digits.erase(static_cast<size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    trimZeros(d);
    return true;
}

double toDouble(const Decimal& d)
{
    if (d.isZero())
        return 0.0;
    const std::string s = "0." + d.digits + "e" + std::to_string(d.point);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return d.neg ? -v : v;
}

// Whole-number digits of the decimal text, without sign ("" for below one).
std::string integerDigits(const Decimal& d)
{
    if (d.point <= 0)
        return {};
    std::string s = d.digits.substr(0, static_cast<size_t>(std::min<long>(d.point, static_cast<long>(d.digits.size()))));
    if (d.point > static_cast<int>(d.digits.size()))
        s.append(static_cast<size_t>(d.point) - d.digits.size(), '0');
    return s;
}

// Fraction digits of the decimal text, without trailing zeros.
std::string fractionDigits(const Decimal& d)
{
    if (d.point >= static_cast<int>(d.digits.size()))
        return {};
    if (d.point >= 0)
        return d.digits.substr(static_cast<size_t>(d.point));
    return std::string(static_cast<size_t>(-d.point), '0') + d.digits;
}

double roundTo(double v, int decimals, Half half)
{
    if (!std::isfinite(v))
        return v;
    Decimal d = readDecimal(v);
    if (!roundDecimal(d, decimals, half))
        return v + 0.0;  // + 0.0 drops the sign of a negative zero
    return toDouble(d) + 0.0;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

double parseAscii(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v == 0.0 ? 0.0 : v;
}

}  // namespace

QString format(double v, const QString& pattern)
{
    if (!std::isfinite(v))
        return QString::number(v);

    // Integer part: its zeros are the least digits shown, a comma asks for
    // grouping. Fraction part: zeros always shown, '#' only when not zero.
    const qsizetype dot = pattern.indexOf(u'.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = static_cast<int>(intPart.count(u'0'));
    const bool group = intPart.contains(u',');
    const int minFrac = static_cast<int>(fracPart.count(u'0'));
    const int maxFrac = minFrac + static_cast<int>(fracPart.count(u'#'));

    Decimal d = readDecimal(v);
    roundDecimal(d, maxFrac, Half::AwayFromZero);

    std::string whole = integerDigits(d);
    if (static_cast<int>(whole.size()) < minInt)
        whole.insert(0, static_cast<size_t>(minInt) - whole.size(), '0');
    std::string frac = fractionDigits(d);
    if (static_cast<int>(frac.size()) < minFrac)
        frac.append(static_cast<size_t>(minFrac) - frac.size(), '0');

    QString out;
    if (d.neg && !d.isZero())
        out += u'-';
    for (size_t i = 0; i < whole.size(); ++i) {
        if (group && i > 0 && (whole.size() - i) % 3 == 0)
            out += u'.';
        out += QLatin1Char(whole[i]);
    }
    if (!frac.empty()) {
        out += u',';
        out += QString::fromLatin1(frac.data(), static_cast<qsizetype>(frac.size()));
    }
    return out;
}

double val(const QString& s)
{
    std::string t;
    bool digits = false;
    bool point = false;
    bool signSeen = false;
    for (const QChar c : s) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (!signSeen && t.empty() && (c == u'-' || c == u'+')) {
            signSeen = true;
            if (c == u'-')
                t += '-';
            continue;
        }
        signSeen = true;
        if (isAsciiDigit(c)) {
            t += static_cast<char>(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            t += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (t.front() == '-' || t.front() == '.')
        t.insert(t.front() == '-' ? 1 : 0, "0");
    return parseAscii(t);
}

std::optional<double> regional(const QString& s)
{
    const QString t = s.trimmed();
    std::string out;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-')
            out += '-';
        ++i;
    }
    bool anyDigit = false;
    // Whole part: points group thousands. As the terminals read a number, they
    // may stand anywhere after its first digit, doubled or last ("12." is 12),
    // never before it (".5" is no number).
    while (i < n) {
        if (isAsciiDigit(t[i])) {
            out += static_cast<char>(t[i].unicode());
            anyDigit = true;
            ++i;
        } else if (t[i] == u'.' && anyDigit) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && t[i] == u',') {
        out += '.';
        ++i;
        while (i < n && isAsciiDigit(t[i])) {
            out += static_cast<char>(t[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < n && (t[i] == u'-' || t[i] == u'+'))
            out += static_cast<char>(t[i++].unicode());
        bool expDigit = false;
        while (i < n && isAsciiDigit(t[i])) {
            out += static_cast<char>(t[i].unicode());
            expDigit = true;
            ++i;
        }
        if (!expDigit)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    // from_chars wants a digit before the point
    const size_t at = out.front() == '-' ? 1 : 0;
    if (out[at] == '.')
        out.insert(at, "0");
    double v = 0;
    const auto r = std::from_chars(out.data(), out.data() + out.size(), v);
    if (r.ec != std::errc() || r.ptr != out.data() + out.size())
        return std::nullopt;
    return v == 0.0 ? 0.0 : v;
}

QString plain(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    const Decimal d = readDecimal(v);
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (d.neg)
        out += u'-';
    if (d.point > 16 || d.point < -9) {
        // far outside a shop's amounts: mantissa and exponent, as the old
        // terminals wrote such numbers
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1) {
            out += u',';
            out += QString::fromLatin1(d.digits.data() + 1, static_cast<qsizetype>(d.digits.size() - 1));
        }
        const int e = d.point - 1;
        out += e < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(e)).rightJustified(2, u'0');
        return out;
    }
    const std::string whole = integerDigits(d);
    const std::string frac = fractionDigits(d);
    out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), static_cast<qsizetype>(whole.size()));
    if (!frac.empty()) {
        out += u',';
        out += QString::fromLatin1(frac.data(), static_cast<qsizetype>(frac.size()));
    }
    return out;
}

double roundEven(double v, int decimals) { return roundTo(v, decimals, Half::ToEven); }

double roundAway(double v, int decimals) { return roundTo(v, decimals, Half::AwayFromZero); }

namespace {

template <typename T>
T toWhole(double v, const char* typeName)
{
    const double r = roundEven(v, 0);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min())
        || r > static_cast<double>(std::numeric_limits<T>::max())) {
        throw std::range_error("Overflow: " + plain(v).toStdString() + " does not fit in " + typeName + " ("
                               + std::to_string(std::numeric_limits<T>::min()) + ".."
                               + std::to_string(std::numeric_limits<T>::max()) + ")");
    }
    return static_cast<T>(r);
}

// Whole number of 1 to `maxLen` ASCII digits.
std::optional<int> number(const QString& s, int maxLen)
{
    if (s.isEmpty() || s.size() > maxLen)
        return std::nullopt;
    int v = 0;
    for (const QChar c : s) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

}  // namespace

int16_t toInteger(double v) { return toWhole<int16_t>(v, "an Integer"); }

int32_t toLong(double v) { return toWhole<int32_t>(v, "a Long"); }

QString formatDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString formatTime(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }

std::optional<QDate> parseDate(const QString& s)
{
    const QString t = s.trimmed();
    QChar sep;
    for (const QChar c : t) {
        if (c == u'/' || c == u'-' || c == u'.') {
            sep = c;
            break;
        }
    }
    if (sep.isNull())
        return std::nullopt;
    const QStringList parts = t.split(sep);
    if (parts.size() != 3)
        return std::nullopt;

    std::optional<int> y, m, d;
    if (sep == u'-' && parts[0].size() == 4) {
        // ISO yyyy-mm-dd
        y = number(parts[0], 4);
        m = number(parts[1], 2);
        d = number(parts[2], 2);
    } else {
        d = number(parts[0], 2);
        m = number(parts[1], 2);
        const QString& ys = parts[2];
        if (ys.size() == 4) {
            y = number(ys, 4);
        } else if (ys.size() <= 2) {
            y = number(ys, 2);
            if (y)
                *y += *y < 30 ? 2000 : 1900;
        }
    }
    if (!y || !m || !d)
        return std::nullopt;
    const QDate date(*y, *m, *d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace num
