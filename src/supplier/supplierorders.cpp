#include "supplier/supplierorders.h"

#include "base/numfmt.h"
#include "data/article.h"
#include "data/ean.h"

namespace supplierorders {

namespace {

const QString kHeader = QStringLiteral(" WHERE numero = ? AND anno = ?");
const QString kLine = QStringLiteral(" WHERE bnumer = ? AND bannoc = ? AND bns = ?");

}  // namespace

Outcome stillOpen(db::Database& d, const OrderKey& order) {
  const std::optional<QString> state = headerState(d, order);
  if (!state) return Outcome::OrderGone;
  if (state->compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0) return Outcome::OrderClosed;
  return Outcome::Done;
}

QString refusal(const QString& notDone, Outcome why, const OrderKey& order) {
  const QString which = QStringLiteral("Ordine n. %1 dell'anno %2").arg(order.numero).arg(order.anno);
  QString reason;
  switch (why) {
    case Outcome::OrderGone:
      reason = QStringLiteral("l'") + which + QStringLiteral(" non è più in archivio");
      break;
    case Outcome::OrderClosed:
      reason = QStringLiteral("l'") + which + QStringLiteral(" è chiuso e non può essere modificato");
      break;
    case Outcome::Done:
    case Outcome::LineGone:
    case Outcome::NoLines:
    case Outcome::UnknownCode:
      return QString();
  }
  return QStringLiteral("ATTENZIONE !!!. ") + notDone + QStringLiteral(": ") + reason;
}

std::optional<QString> headerState(db::Database& d, const OrderKey& order) {
  db::Recordset rs = d.query(QStringLiteral("SELECT fl1ts FROM testao") + kHeader, {order.numero, order.anno});
  if (rs.eof()) return std::nullopt;
  return rs["fl1ts"].toString();
}

void clearZeroClerks(db::Database& d, qint16 supplier) {
  db::Transaction tx(d.shared_from_this());
  d.execute(QStringLiteral("UPDATE testao SET commesso = NULL WHERE fl1ts <> 'E' AND codfor = ? AND commesso = 0"),
            {int(supplier)});
  tx.commit();
}

Outcome closeOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  if (const Outcome o = stillOpen(d, order); o != Outcome::Done) return o;
  d.execute(QStringLiteral("UPDATE testao SET fl1ts = 'E'") + kHeader, {order.numero, order.anno});
  tx.commit();
  return Outcome::Done;
}

void leaveOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  d.execute(QStringLiteral("UPDATE testao SET fl1ts = ' '") + kHeader + QStringLiteral(" AND fl1ts = 'A'"),
            {order.numero, order.anno});
  tx.commit();
}

Outcome deleteOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  if (const Outcome o = stillOpen(d, order); o != Outcome::Done) return o;
  const int lines =
      d.execute(QStringLiteral("DELETE FROM ordini WHERE bnumer = ? AND bannoc = ?"), {order.numero, order.anno});
  if (lines == 0) return Outcome::NoLines;
  d.execute(QStringLiteral("DELETE FROM testao") + kHeader, {order.numero, order.anno});
  tx.commit();
  return Outcome::Done;
}

namespace {

// The code padded as the line keeps it; a weighed-goods code by its first six.
QString paddedKey(const QString& eanrig) {
  const QString padded = eanrig.leftJustified(13, u' ', true);
  return padded.startsWith('2') ? padded.left(6) + QStringLiteral("0000000") : padded;
}

// A weighed-goods code: 13 characters beginning with "2".
bool weighedCode(const QString& eanrig) {
  const QString code = eanrig.trimmed();
  return code.size() == 13 && code.startsWith(u'2');
}

// Whether the scans already read a weighed-goods code as `own`, by its first
// seven characters.
bool weighedCodeOf(db::Database& d, const QString& eanrig, const db::Value& own) {
  if (!weighedCode(eanrig) || own.toLongLong() == 0) return false;
  return article::firstWithHead(d, eanrig.trimmed().left(7)) == own.toLongLong();
}

}  // namespace

std::optional<qlonglong> weighedCodeOfAnother(db::Database& d, const QString& eanrig, const db::Value& own) {
  if (!weighedCode(eanrig)) return std::nullopt;
  const QString code = eanrig.trimmed();
  // The code as the scans read it decides; only a code they read as nobody's
  // would join `codean`, and its registered form be read in its stead.
  for (const QString& head : {code.left(7), code.left(6) + u'0'})
    if (const qint32 holder = article::firstWithHead(d, head))
      return holder == own.toLongLong() ? std::nullopt : std::optional<qlonglong>(holder);
  return std::nullopt;
}

QString registeredEan(const QString& eanrig) {
  const QString code = eanrig.trimmed();
  if ((code.size() == 8 || code.size() == 12) && num::allDigits(code)) return ean::zeroFill(code);
  return paddedKey(eanrig);
}

QStringList eanForms(const QString& eanrig) {
  QStringList forms{paddedKey(eanrig), registeredEan(eanrig)};
  const QString code = eanrig.trimmed();
  if ((code.size() == 8 || code.size() == 12 || code.size() == 13) && num::allDigits(code)) {
    // The same barcode as an EAN-8 or a UPC-A once registered blank-padded.
    const QString key = ean::zeroFill(code);
    if (key.startsWith(QStringLiteral("00000"))) forms << key.mid(5).leftJustified(13, u' ');
    if (key.startsWith(u'0')) forms << key.mid(1).leftJustified(13, u' ');
  }
  forms.removeDuplicates();
  return forms;
}

std::optional<qlonglong> articleOfForms(db::Database& d, const QStringList& forms) {
  for (const QString& f : forms)
    if (const std::optional<qlonglong> code = article::codeOfEan(d, f)) return code;
  return std::nullopt;
}

QString withoutScannerPrefix(const QString& scanned) {
  if (scanned.size() == 14) return scanned.mid(1);
  if (scanned.size() > 14) return scanned.mid(3, 13);
  return scanned;
}

std::optional<GoodsEan> goodsEan(const QString& typed, const QString& lineEan) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return GoodsEan{QString(13, u' '), false};
  const QString code = t.size() == 14 || t.size() == 16 ? withoutScannerPrefix(t) : t;
  if (!num::allDigits(code) || (code.size() != 8 && code.size() != 12 && code.size() != 13)) return std::nullopt;
  // Zeros alone are no product's, not even on the line.
  if (ean::voidCode(code)) return std::nullopt;
  // A slipped key still gives 13 digits; only the check digit tells.
  return GoodsEan{code.leftJustified(13, u' '), code == lineEan.trimmed() || ean::realBarcode(code)};
}

Confirmed confirmLine(db::Database& d, const OrderKey& order, qint64 bns, const Delivery& delivery) {
  db::Transaction tx(d.shared_from_this());
  if (const Outcome o = stillOpen(d, order); o != Outcome::Done) return {o, std::nullopt};
  db::Recordset line = d.query(QStringLiteral("SELECT articoli FROM ordini") + kLine, {order.numero, order.anno, bns});
  if (line.eof()) return {Outcome::LineGone, std::nullopt};
  const db::Value article = line["articoli"];
  const bool blank = delivery.eanrig.trimmed().isEmpty();
  // Another terminal may have registered the code meanwhile, in either form.
  const bool onFile = !blank && articleOfForms(d, eanForms(delivery.eanrig));
  // A weighed code is on file only by its first six, every neighbour's too:
  // that vouches for none of its other digits.
  if (!blank && !delivery.registrable && (!onFile || weighedCode(delivery.eanrig)))
    return {Outcome::UnknownCode, std::nullopt};
  // Two articles under one weighed code would let the scans price, sell and
  // count one for the other.
  const std::optional<qlonglong> another = weighedCodeOfAnother(d, delivery.eanrig, article);
  const bool known = onFile || another || weighedCodeOf(d, delivery.eanrig, article);
  d.execute(QStringLiteral("UPDATE ordini SET lotto = ?, bflag1 = 'C', eanrig = ?, collic = ?, quanci = ?") + kLine,
            {delivery.lotto.isEmpty() ? db::Value() : db::Value(delivery.lotto), delivery.eanrig, delivery.collic,
             delivery.quanci, order.numero, order.anno, bns});
  if (!blank && !known)
    d.insert(QStringLiteral("codean"),
             {{QStringLiteral("eanare"), registeredEan(delivery.eanrig)}, {QStringLiteral("codare"), article}});
  tx.commit();
  return {Outcome::Done, another};
}

Outcome excludeLine(db::Database& d, const OrderKey& order, qint64 bns) {
  db::Transaction tx(d.shared_from_this());
  if (const Outcome o = stillOpen(d, order); o != Outcome::Done) return o;
  if (d.execute(QStringLiteral("UPDATE ordini SET bflag1 = 'E'") + kLine, {order.numero, order.anno, bns}) == 0)
    return Outcome::LineGone;
  tx.commit();
  return Outcome::Done;
}

}  // namespace supplierorders
