#include "supplier/supplierorders.h"

#include "data/article.h"

namespace supplierorders {

namespace {

const QString kHeader = QStringLiteral(" WHERE numero = ? AND anno = ?");
const QString kLine = QStringLiteral(" WHERE bnumer = ? AND bannoc = ? AND bns = ?");

}  // namespace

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

void closeOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  d.execute(QStringLiteral("UPDATE testao SET fl1ts = 'E'") + kHeader, {order.numero, order.anno});
  tx.commit();
}

void leaveOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  d.execute(QStringLiteral("UPDATE testao SET fl1ts = ' '") + kHeader + QStringLiteral(" AND fl1ts = 'A'"),
            {order.numero, order.anno});
  tx.commit();
}

int deleteOrder(db::Database& d, const OrderKey& order) {
  db::Transaction tx(d.shared_from_this());
  d.execute(QStringLiteral("DELETE FROM testao") + kHeader, {order.numero, order.anno});
  const int lines =
      d.execute(QStringLiteral("DELETE FROM ordini WHERE bnumer = ? AND bannoc = ?"), {order.numero, order.anno});
  tx.commit();
  return lines;
}

QString registeredEan(const QString& eanrig) {
  return eanrig.startsWith('2') ? eanrig.left(6) + QStringLiteral("0000000") : eanrig;
}

QString withoutScannerPrefix(const QString& scanned) {
  if (scanned.size() == 14) return scanned.mid(1);
  if (scanned.size() > 14) return scanned.mid(3, 13);
  return scanned;
}

bool confirmLine(db::Database& d, const OrderKey& order, qint64 bns, const Delivery& delivery) {
  db::Transaction tx(d.shared_from_this());
  db::Recordset line = d.query(QStringLiteral("SELECT articoli FROM ordini") + kLine, {order.numero, order.anno, bns});
  if (line.eof()) return false;
  const db::Value article = line["articoli"];
  d.execute(QStringLiteral("UPDATE ordini SET lotto = ?, bflag1 = 'C', eanrig = ?, collic = ?, quanci = ?") + kLine,
            {delivery.lotto.isEmpty() ? db::Value() : db::Value(delivery.lotto), delivery.eanrig, delivery.collic,
             delivery.quanci, order.numero, order.anno, bns});
  const QString code = registeredEan(delivery.eanrig);
  if (!code.trimmed().isEmpty() && !article::codeOfEan(d, code))
    d.insert(QStringLiteral("codean"), {{QStringLiteral("eanare"), code}, {QStringLiteral("codare"), article}});
  tx.commit();
  return true;
}

bool excludeLine(db::Database& d, const OrderKey& order, qint64 bns) {
  db::Transaction tx(d.shared_from_this());
  const int n = d.execute(QStringLiteral("UPDATE ordini SET bflag1 = 'E'") + kLine, {order.numero, order.anno, bns});
  tx.commit();
  return n > 0;
}

}  // namespace supplierorders
