#pragma once
// The supplier orders on file (`testao` headers, `ordini` lines) as the open
// orders, the order detail and the receiving check change them: each change
// is one short write transaction.
#include <QString>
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

// A confirmed close: the order is closed ("E").
void closeOrder(db::Database& d, const OrderKey& order);
// Leaving an order that the back office marked "A" puts it back to open.
void leaveOrder(db::Database& d, const OrderKey& order);
// Removes the header and every line; returns the lines removed.
int deleteOrder(db::Database& d, const OrderKey& order);

// What was found on delivery of one line.
struct Delivery {
  double collic = 0;  // packs
  double quanci = 0;  // units
  QString lotto;      // empty: no lot
  QString eanrig;     // 13 characters
};

// Confirms line `bns` as delivered ("C") and registers its EAN for the
// line's article when `codean` doesn't know it (a weighed-goods code by its
// first six characters). A blank EAN is stored on the line and registered
// nowhere. False when the line is not on file.
bool confirmLine(db::Database& d, const OrderKey& order, qint64 bns, const Delivery& delivery);
// Excludes line `bns` from the delivery ("E"); false when it is not on file.
bool excludeLine(db::Database& d, const OrderKey& order, qint64 bns);

// The code under which an EAN found on the goods joins `codean`: a
// weighed-goods code ("2...") by its first six characters and seven zeros.
QString registeredEan(const QString& eanrig);

// A code as the goods carry it, without the scanner's prefix: one character
// before a 13-character code, three before a longer one.
QString withoutScannerPrefix(const QString& scanned);

}  // namespace supplierorders
