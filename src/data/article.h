#pragma once
// What every article panel computes the same way from the article tables.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Database;
class Value;
}

namespace article {

// The cost with VAT of the panels: a VAT code below 50 is a rate added to the
// cost, the VAT rounded to the even cent; 50 or more adds nothing (nullopt).
std::optional<double> costWithVat(double cost, const db::Value& ivart);

// An offer runs on `day` when both its days are set and hold it (both days
// included) and its price is set and not 0.
bool offerRuns(const db::Value& data1, const db::Value& data2, const db::Value& przsal,
               const QDate& day);

// A date of the article tables as the panels show it (dd/mm/yyyy); a text that
// is no date is shown as it is.
QString dateText(const db::Value& v);

// A LIKE pattern (with ESCAPE '\') matching texts that contain `text` as typed:
// wildcards and quotes in it are plain characters.
QString containsPattern(const QString& text);

// The article code of an EAN: `codare` of its first `codean` row, 0 for a row
// without one; nullopt when the EAN has no row.
std::optional<qlonglong> codeOfEan(db::Database& d, const QString& ean);

// The EAN an article is shown with: its first `codean` row by article code.
std::optional<QString> firstEan(db::Database& d, qlonglong code);

// The description search of the article grids: the condition (for the shared
// `sqlcond`) and its bound pattern.
struct DescriptionSearch {
  QString condition;
  std::vector<db::Value> params;
};
DescriptionSearch descriptionContains(const QString& text);

}  // namespace article
