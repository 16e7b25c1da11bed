/*
 * Makes values in failed gtest checks print as people read them. Texts are quoted and bytes are
 * escaped by gtest. Dates are in ISO form, times to the millisecond, and geometry and colours in
 * their usual notation. Invalid dates, times and colours print as words naming them invalid.
 */
#include "support/printers.h"

#include <gtest/gtest.h>

#include <string>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Bytes of a file may be in any encoding: gtest escapes what is not printable.
void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << ::testing::PrintToString(bytes.toStdString()); }

void PrintTo(const QDate& d, std::ostream* os) {
  *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("invalid date"));
}

void PrintTo(const QTime& t, std::ostream* os) {
  *os << (t.isValid() ? t.toString("HH:mm:ss.zzz").toStdString() : std::string("invalid time"));
}

void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }

void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }

void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}

void PrintTo(const QColor& c, std::ostream* os) {
  *os << (c.isValid() ? c.name(QColor::HexArgb).toStdString() : std::string("invalid colour"));
}

namespace db {

void PrintTo(const Value& v, std::ostream* os) {
  // Null is tested first, so it prints as the word Null, never as an empty text. Inside namespace
  // db the name PrintTo finds db::PrintTo alone, so the QString printer below is reached as
  // ::PrintTo and texts come out quoted.
  if (v.isNull()) *os << "Null";
  else if (v.isText()) ::PrintTo(v.toString(), os);
  else *os << v.raw().toString().toStdString();
}

}  // namespace db
