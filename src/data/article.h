#pragma once
// What every article panel computes the same way from the article tables.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Database;
class Recordset;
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

// The row of article `code` in an article table (`articolo`, `listi01`);
// EOF when the table has none.
db::Recordset articleRow(db::Database& d, const QString& table, qlonglong code);

// A code box's text as an article code; 0 when it is no number or cannot be
// one (beyond 32 bits).
qint32 typedCode(const QString& text);

// An EAN's first `codean` row as the label screens read it: its article (0
// for none) and whether its shelf label is marked.
struct EanRow {
  qlonglong code = 0;
  bool marked = false;
};
std::optional<EanRow> eanRow(db::Database& d, const QString& ean);

// What the label screens' code box resolves to.
struct LabelCode {
  QString ean;      // the EAN to look up
  qint32 code = 0;  // the article of the EAN, or the last article code tried
  QString box;      // the code box's new text
  bool boxChanged = false;
  bool found = false;  // an EAN row gave the EAN or the article
};
// The label screens' reading of a scanned or typed code: exactly 12
// characters get a leading "0" (in the box too); a number below 999999999 is
// tried as an article code, then without its last digit, then without its
// last two, and the first that has EAN rows gives its first EAN (the box
// shows it); any other number is the EAN written with 13 digits. A text that
// is no number is looked up as it was typed.
LabelCode labelCode(db::Database& d, const QString& typed);

// The price change's reading of a code: the label screens' reading on
// `order`'s EAN rows; a code beginning with "2" that it does not find (a
// store code carrying an amount) is the first row of `data` whose EAN shares
// its first seven characters (the box shows that EAN).
LabelCode priceCode(db::Database& order, db::Database& data, const QString& typed);

// What a code scanned or typed on a pre-receipt stands for.
//   price code  13 characters beginning with "2": the first seven are the
//               first seven of one of the article's EANs, the next five the
//               selling price in cents (no price when they are not digits);
//   scale code  13 characters beginning with "99": a weighed ticket of the
//               scale article, the one whose EAN begins "990000000000", at
//               price 0 until the till takes the ticket;
//   ordinary    anything else, and a price or scale code whose article is
//               not found: read as the label screens read a code.
struct TillCode {
  enum Kind { Ordinary, Price, Scale };
  Kind kind = Ordinary;
  qint32 code = 0;   // the article; for an ordinary code as labelCode gives it
  QString ean;       // the EAN an ordinary code is looked up as
  QString box;       // the code box's new text
  bool boxChanged = false;
  double price = 0;  // price and scale codes: the price the code carries
};
// Whether a code box's text has the form of a price or scale code.
TillCode::Kind tillCodeKind(const QString& text);
// `data` holds the EANs that price and scale codes are matched against,
// `codes` those that ordinary codes are looked up in.
TillCode tillCode(db::Database& data, db::Database& codes, const QString& typed);
// The article of the first EAN of `d`, in the order the table keeps them, that
// begins with `head` (0 when none does, or that row names none).
qint32 firstWithHead(db::Database& d, const QString& head);
// The article of a price or scale code (0 when no EAN matches), and its price.
std::pair<qint32, double> specialCodeArticle(db::Database& data, const QString& code);

// The description search of the article grids: the condition (for the shared
// `sqlcond`) and its bound pattern.
struct DescriptionSearch {
  QString condition;
  std::vector<db::Value> params;
};
DescriptionSearch descriptionContains(const QString& text);

}  // namespace article
