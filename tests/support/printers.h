#pragma once
// How a failed check prints the values it compared: texts as text, dates and
// geometry as people read them, database values with their kind.
#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>
#include <ostream>

#include "db/database.h"

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
void PrintTo(const QDate& d, std::ostream* os);
void PrintTo(const QTime& t, std::ostream* os);
void PrintTo(const QPoint& p, std::ostream* os);
void PrintTo(const QSize& s, std::ostream* os);
void PrintTo(const QRect& r, std::ostream* os);
void PrintTo(const QColor& c, std::ostream* os);

namespace db {
void PrintTo(const Value& v, std::ostream* os);
}
