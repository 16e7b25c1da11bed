#pragma once
// The supplier orders on file (`testao` headers, `ordini` lines) as the open
// orders, the order detail and the receiving check change them: each change
// is one short write transaction.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

namespace supplierorders {

// An order is its year and its number.
struct OrderKey {
  qint64 numero = 0;
  qint32 anno = 0;
};

// The header's state (`fl1ts`, "" when it holds none); nullopt when the order
// has no header.
std::optional<QString> headerState(db::Database& d, const OrderKey& order);

// The listed headers of a supplier that held 0 as their clerk hold none.
void clearZeroClerks(db::Database& d, qint16 supplier);

// How a change to an order went. Every refusal is decided inside the write
// transaction, where no other terminal can close or delete the order any
// more, and leaves everything as it was.
enum class Outcome {
  Done,
  OrderGone,    // the order is no longer on file
  OrderClosed,  // the order is closed ("E")
  LineGone,     // the line is no longer in the order
  NoLines,      // an order without lines is not deleted
  UnknownCode,  // a code without its right check digit that `codean` doesn't hold
};

// Done while the order can still be changed, else why not (gone, closed);
// the writes ask it inside their transaction.
Outcome stillOpen(db::Database& d, const OrderKey& order);

// What staff are told of a change refused for the order's state (gone,
// closed): `notDone` says what was not saved, then why, naming the order.
QString refusal(const QString& notDone, Outcome why, const OrderKey& order);

// A confirmed close: the order is closed ("E").
Outcome closeOrder(db::Database& d, const OrderKey& order);
// Leaving an order that the back office marked "A" puts it back to open.
void leaveOrder(db::Database& d, const OrderKey& order);
// Removes the header and every line.
Outcome deleteOrder(db::Database& d, const OrderKey& order);

// A delivered count, packs or units, is below this however it is confirmed.
inline constexpr double kDeliveredLimit = 999999;

// What was found on delivery of one line.
struct Delivery {
  double collic = 0;  // packs
  double quanci = 0;  // units
  QString lotto;      // empty: no lot
  QString eanrig;     // 13 characters
  // The code may join `codean`: its check digit is right, or it is the
  // line's own. Otherwise it is taken only when `codean` already holds it,
  // which for a weighed-goods code it never does: it holds only their first six.
  bool registrable = true;
};

// How a confirmation went.
struct Confirmed {
  Outcome outcome = Outcome::Done;
  // The article a weighed-goods code on the line already belongs to, which
  // it did not join.
  std::optional<qlonglong> codeOf;
};

// Confirms line `bns` as delivered ("C") and registers its EAN for the
// line's article under `registeredEan` when `codean` holds none of its
// `eanForms`: both or neither. A code neither registrable nor held in one of
// those forms, and a weighed-goods code that is not registrable, is refused
// first, whoever holds its first digits. A blank EAN
// is stored on the line and registered nowhere; so is a weighed-goods code
// the scans read as this article already, or as another (`codeOf`).
Confirmed confirmLine(db::Database& d, const OrderKey& order, qint64 bns, const Delivery& delivery);
// Excludes line `bns` from the delivery ("E").
Outcome excludeLine(db::Database& d, const OrderKey& order, qint64 bns);

// The code under which an EAN found on the goods joins `codean`, the one the
// scans look up: an EAN-8 or a UPC-A as 13 digits, zeros on the left; a
// weighed-goods code ("2..." of 13) by its first six characters and seven
// zeros.
QString registeredEan(const QString& eanrig);

// The article other than `own` that a weighed-goods code ("2..." of 13) is
// read as: the scans take it by its first seven characters for the article
// of the first `codean` row beginning with them; when that is none, its
// registered form's first seven decide. None when the scans read it as
// `own`, and for any other code.
std::optional<qlonglong> weighedCodeOfAnother(db::Database& d, const QString& eanrig, const db::Value& own);

// Every form under which `codean` may hold that code: first the code
// blank-padded to 13 (a weighed-goods code by its first six), then
// `registeredEan`'s, then the same 13 digits as an EAN-8 or a UPC-A
// blank-padded, as short codes were once registered.
QStringList eanForms(const QString& eanrig);

// The article of the first of `forms` that `codean` holds.
std::optional<qlonglong> articleOfForms(db::Database& d, const QStringList& forms);

// A code as the goods carry it, without the scanner's prefix: one character
// before a 13-character code, three before a longer one.
QString withoutScannerPrefix(const QString& scanned);

// The EAN typed or scanned from the goods as a line keeps it, 13 characters
// padded with blanks: 8, 12 or 13 digits, or 13 digits after a scanner's
// prefix (so a 14-digit code loses its first digit). An empty box is no
// code (13 blanks). Zeros alone are never a code. nullopt for a text that is
// no such code.
struct GoodsEan {
  QString eanrig;
  // Its last digit is the check digit of the others, or it is the line's own
  // EAN (`lineEan`), which came from the article's codes, not from a key
  // slipping.
  bool registrable = false;
};
std::optional<GoodsEan> goodsEan(const QString& typed, const QString& lineEan);

}  // namespace supplierorders
