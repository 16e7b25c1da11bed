/*
 * Posts the chosen supplier's rows of the working list `ordine` as one transaction. The rows are
 * read in entry order. A new order needs a free positive number and gets a header and its number
 * stored in the series. An append needs an existing, open order of the same supplier. Each row
 * with packs then records the article's last order in listi01 and becomes a new `ordini` line or
 * adds to the line with its EAN, before the supplier's working rows are deleted. Every refusal
 * returns before tx.commit().
 */
#include "supplier/supplierorderdoc.h"

#include <limits>
#include <optional>
#include <vector>

#include "base/numfmt.h"
#include "data/numbering.h"
#include "data/rowowner.h"
#include "data/posting.h"
#include "db/database.h"

namespace supplierorderdoc {
namespace {

// Line numbers (bns) must fit int16_t, so an order holds at most 32767 lines.
constexpr size_t kMaxLines = size_t(std::numeric_limits<int16_t>::max());

// The delivered counts quanci and collic start at 0, tipmov is 'AR', and costob and costof both
// receive the article's cost.
const QString kLine = QStringLiteral(
    "INSERT INTO ordini (codutente, bannoc, bnumer, bns, bdator, articoli, unitam, imballo, costob, costof, "
    "quantita, quanci, collic, Colli, descrizione, iva, desgru, eanrig, tipmov, totrig) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 'AR', ?)");

struct Row {
  qlonglong codcasa = 0;
  QString eanrig;
  double colli = 0;
};

// For example, 3 packs of 12 units at 0.5 give 18, rounded to 4 decimals.
double lineTotal(double colli, double costo, double imballo) { return num::roundEven(colli * costo * imballo, 4); }

}  // namespace

// Takes the year's highest Numero; a year with no order starts at 1, and a last order of 41 gives
// 42.
qint64 nextFree(db::Database& d, int32_t anno) {
  const db::Value last = d.scalar(QStringLiteral("SELECT Numero FROM testao WHERE Anno = ? ORDER BY Numero DESC LIMIT 1"),
                                  {db::Value(qlonglong(anno))});
  return last.isNull() ? 1 : last.toLongLong() + 1;
}

Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress) {
  Result res;
  db::Transaction tx(d);

  // The chosen supplier's rows only: the customer's order and other
  // suppliers' rows share the table and stay.
  const db::Value mine = rowowner::supplier(r.codfor);
  // Counted first, so the caller learns of the other owners' rows whatever the outcome.
  res.others = rowowner::othersIn(*d, QStringLiteral("ordine"), mine);
  std::vector<Row> rows;
  size_t withPacks = 0;
  {
    // Reading by rowid keeps the list's entry order, which decides the numbering of the new lines.
    db::Recordset rs =
        d->query("SELECT codcasa, eanrig, colli FROM ordine WHERE " + rowowner::kMine + " ORDER BY rowid", {mine});
    rows.reserve(rs.rows().size());
    for (const db::Recordset::Row& c : rs.rows()) {
      rows.push_back({c[0].toLongLong(), c[1].toString(), posting::number(c[2], QStringLiteral("colli"))});
      // Only rows with packs count: they drive both the empty check and the line limit.
      if (rows.back().colli != 0) ++withPacks;
    }
  }
  // Rows without packs make no line: with nothing else there is no order to write.
  if (withPacks == 0) return res;

  const db::Value anno(qlonglong(r.anno)), numero(qlonglong(r.numero));
  int line = 0;
  if (r.append) {
    // Only the first header by rowid is checked. A missing one, another supplier's, or a closed
    // ('E') one refuses the append.
    db::Recordset h = d->query(
        QStringLiteral("SELECT codfor, fl1ts FROM testao WHERE anno = ? AND numero = ? ORDER BY rowid LIMIT 1"),
        {anno, numero});
    if (h.eof()) {
      res.outcome = Outcome::NoOrder;
      return res;
    }
    if (h.field(0).toLongLong() != r.codfor) {
      res.outcome = Outcome::OtherSupplier;
      return res;
    }
    if (h.field(1).toString() == QLatin1String("E")) {
      res.outcome = Outcome::Closed;
      return res;
    }
    // Appended lines continue after the order's highest bns.
    line = int(d->scalar(QStringLiteral("SELECT max(bns) FROM ordini WHERE bannoc = ? AND bnumer = ?"),
                         {anno, numero})
                   .toLongLong());
  } else {
    // Checked where no other terminal can take it any more.
    if (r.numero <= 0 || !d->scalar(QStringLiteral("SELECT 1 FROM testao WHERE anno = ? AND numero = ? LIMIT 1"),
                                    {anno, numero})
                              .isNull()) {
      // A non-positive or already used number is refused, and the year's next free number is
      // proposed with it.
      res.outcome = Outcome::NumberTaken;
      res.proposed = nextFree(*d, r.anno);
      return res;
    }
  }
  // Each row with packs counts as a new line, even one later merged into an existing line. For
  // example, 32760 lines plus 10 rows make 32770, which is refused.
  if (size_t(line) + withPacks > kMaxLines) {
    res.outcome = Outcome::TooManyLines;
    return res;
  }

  // The posting day, in ISO form, goes into the header's dataco, each new line's bdator and
  // listi01's datauo.
  const QString today = r.day.toString(Qt::ISODate);
  if (!r.append) {
    // fl1ts starts blank, and the supplier's name is fixed to 35 characters.
    d->execute(QStringLiteral("INSERT INTO testao (codutente, anno, numero, dataor, dscfornitore, codfor, codlis, "
                              "fl1ts, fl3ts, fl2ts, dataco, tipodoc) VALUES (?, ?, ?, ?, ?, ?, ?, ' ', 'N', 'O', ?, ?)"),
               {db::Value(int(r.utente)), anno, numero, db::Value(r.dataor.toString(Qt::ISODate)),
                db::Value(posting::fixed(r.nomfor, 35)), db::Value(int(r.codfor)), db::Value(r.codlis),
                db::Value(today), db::Value(kType)});
    // Only a new order stores its number, in the series for this user and year.
    numbering::storeNumber(*d, numbering::Key(r.utente, kSeries, r.anno), r.numero);
  }

  // The bar advances on every working row, rows without packs included, so it ends full.
  posting::Progress bar(int(rows.size()));
  for (const Row& row : rows) {
    if (progress) progress(bar.advance());
    if (row.colli == 0) continue;
    const posting::LineArticle a = posting::lineArticle(*d, row.codcasa);
    // listi01 is updated only for an article that lineArticle finds; the line is written either
    // way with the values it returned.
    if (a.found)
      d->execute(QStringLiteral("UPDATE listi01 SET colliuo = ?, datauo = ? WHERE codart = ?"),
                 {db::Value(row.colli), db::Value(today), db::Value(row.codcasa)});
    // The normalised EAN is also the key an append uses to match existing lines.
    const QString ean = posting::lineEan(row.eanrig);

    if (r.append) {
      db::Recordset l = d->query(QStringLiteral("SELECT rowid, Colli, imballo, costob FROM ordini "
                                                "WHERE bannoc = ? AND bnumer = ? AND eanrig = ? ORDER BY bns LIMIT 1"),
                                 {anno, numero, db::Value(ean)});
      if (!l.eof()) {
        // The line keeps the pack and cost it was ordered at; the delivered
        // values and its state stay as the receiving check left them.
        const double colli = posting::number(l.field(1), QStringLiteral("Colli")) + row.colli;
        const double imballo = posting::number(l.field(2), QStringLiteral("imballo"));
        const double costo = posting::currency(l.field(3), QStringLiteral("costob"));
        d->execute(QStringLiteral("UPDATE ordini SET Colli = ?, quantita = ?, totrig = ? WHERE rowid = ?"),
                   {db::Value(colli), db::Value(imballo * colli), db::Value(lineTotal(colli, costo, imballo)),
                    l.field(0)});
        continue;
      }
    }
    // Merged rows take no number, so new lines stay consecutive.
    ++line;
    d->execute(kLine, {db::Value(int(r.utente)), anno, numero, db::Value(line), db::Value(today),
                       db::Value(row.codcasa), db::Value(a.unitam), db::Value(a.imballo), db::Value(a.costo),
                       db::Value(a.costo), db::Value(a.imballo * row.colli), db::Value(row.colli),
                       db::Value(a.descrizione), db::Value(a.iva), db::Value(a.desgru), db::Value(ean),
                       db::Value(lineTotal(row.colli, a.costo, a.imballo))});
  }
  // Only the supplier's rows are deleted; the other owners' rows stay.
  d->execute("DELETE FROM ordine WHERE " + rowowner::kMine, {mine});
  tx.commit();
  res.outcome = Outcome::Posted;
  return res;
}

}  // namespace supplierorderdoc
