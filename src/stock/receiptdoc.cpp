/*
 * Posts one supplier's rows of the goods working list as a receipt, inside a single transaction.
 * It first reads those rows and checks that something is to be posted and that the line numbers
 * fit. Then it either checks the receipt being appended to and continues its line numbers, or
 * checks the new number and writes the header and the numbering. Each row with packs or units
 * becomes an `ordinif` line and moves the stock counters. The supplier's rows are deleted just
 * before the commit. Every refusal returns before the commit.
 */
#include "stock/receiptdoc.h"

#include <limits>

#include "base/numfmt.h"
#include "data/numbering.h"
#include "data/rowowner.h"
#include "data/posting.h"
#include "data/stock.h"
#include "db/database.h"

namespace receiptdoc {
namespace {

bool receiptExists(db::Database& d, int32_t anno, qint64 numero) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM testaof WHERE anno = ? AND numero = ? LIMIT 1"),
                   {db::Value(qlonglong(anno)), db::Value(qlonglong(numero))})
              .isNull();
}

const QString kLine = QStringLiteral(
    "INSERT INTO ordinif (codutente, bannoc, bnumer, bns, bdator, articoli, unitam, imballo, costob, costof, "
    "quantita, quanci, collic, Colli, descrizione, iva, desgru, eanrig, tipmov, totrig) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AR', ?)");

}  // namespace

// Example: a year whose highest receipt is 41 gives 42.
qint64 nextFree(db::Database& d, int32_t anno) {
  return d.scalar(QStringLiteral("SELECT max(numero) FROM testaof WHERE anno = ?"), {db::Value(qlonglong(anno))})
             .toLongLong() +
         1;
}

Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress) {
  Result res;
  db::Transaction tx(d);

  // The chosen supplier's rows only: another terminal may be receiving
  // another supplier's goods into the same list.
  const db::Value mine = rowowner::supplier(r.codfor);
  // Counted inside the transaction and returned with every outcome, refusals included.
  res.others = rowowner::othersIn(*d, QStringLiteral("carico"), mine);
  db::Recordset rows = d->query("SELECT codcasa, eanrig, colli, quantita, codfor, desfor FROM carico WHERE " +
                                    rowowner::kMine + " ORDER BY rowid",
                                {mine});
  const auto& all = rows.rows();
  // Rows with neither packs nor units make no line: with nothing else there is nothing to post.
  bool anything = false;
  // A list holding only rows with 0 packs and 0 units returns the default NoRows, before anything
  // is written.
  for (const db::Recordset::Row& row : all)
    if (posting::number(row[2], QStringLiteral("colli")) != 0 ||
        posting::number(row[3], QStringLiteral("quantita")) != 0)
      anything = true;
  if (!anything) return res;
  // Every row is counted, even those that will make no line, so this check can refuse a list whose
  // real lines would fit.
  if (all.size() > size_t(std::numeric_limits<int16_t>::max())) {
    res.outcome = Outcome::TooManyLines;
    return res;
  }

  int line = 0;
  if (r.append) {
    if (!receiptExists(*d, r.anno, r.numero)) {
      res.outcome = Outcome::NoReceipt;
      return res;
    }
    // Appended lines go on from the receipt's last line: if that line is 10, the new ones start at
    // 11.
    line = int(d->scalar(QStringLiteral("SELECT max(bns) FROM ordinif WHERE bannoc = ? AND bnumer = ?"),
                         {db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero))})
                   .toLongLong());
    // For example, with a last line of 32760 and 8 rows, 32768 is over 32767, so nothing is
    // written.
    if (line + all.size() > size_t(std::numeric_limits<int16_t>::max())) {
      res.outcome = Outcome::TooManyLines;
      return res;
    }
  } else {
    // Checked where no other terminal can take it any more.
    if (r.numero <= 0 || receiptExists(*d, r.anno, r.numero)) {
      res.outcome = Outcome::NumberTaken;
      res.proposed = nextFree(*d, r.anno);
      return res;
    }
    // There is at least one row here, because `anything` was true.
    const db::Recordset::Row first = all[0];
    d->execute(QStringLiteral("INSERT INTO testaof (codutente, anno, numero, dataor, dscfornitore, codfor, fl1ts, "
                              "fl3ts, fl2ts, dataco, tipodoc) VALUES (?, ?, ?, ?, ?, ?, 'E', 'F', '', ?, ?)"),
               {db::Value(int(r.utente)), db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)),
                db::Value(r.dataor.toString(Qt::ISODate)), db::Value(posting::fixed(first[5].toString(), 35)),
                first[4], db::Value(r.day.toString(Qt::ISODate)), db::Value(kType)});
    numbering::storeNumber(*d, numbering::Key(r.utente, kSeries, r.anno), r.numero);
  }

  const QString today = r.day.toString(Qt::ISODate);
  // The bar counts every row, the skipped ones included, so it reaches its end.
  posting::Progress bar(int(all.size()));
  for (const db::Recordset::Row& row : all) {
    if (progress) progress(bar.advance());
    const double colli = posting::number(row[2], QStringLiteral("colli"));
    const double quantita = posting::number(row[3], QStringLiteral("quantita"));
    if (colli == 0 && quantita == 0) continue;
    const qlonglong codcasa = row[0].toLongLong();

    const posting::LineArticle a = posting::lineArticle(*d, codcasa);
    // Quantity and date of the last receipt, set only for an article that `listi01` has.
    if (a.found)
      d->execute(QStringLiteral("UPDATE listi01 SET qultcar = ?, dultcar = ? WHERE codart = ?"),
                 {db::Value(colli), db::Value(today), db::Value(codcasa)});
    // Incremented only for rows that are written, so the line numbers have no gaps.
    ++line;
    const QString ean = posting::lineEan(row[1].toString());
    d->execute(kLine, {db::Value(int(r.utente)), db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)),
                       db::Value(line), db::Value(today), db::Value(codcasa), db::Value(a.unitam),
                       db::Value(a.imballo), db::Value(a.costo), db::Value(a.costo), db::Value(quantita),
                       db::Value(quantita), db::Value(colli), db::Value(colli), db::Value(a.descrizione),
                       db::Value(a.iva), db::Value(a.desgru), db::Value(ean),
                       db::Value(num::roundEven(colli * a.costo * a.imballo, 4))});
    // The article counter moves only for a known article; the EAN counter moves for every line.
    if (a.found) stock::moveArticle(*d, codcasa, quantita, 0);
    stock::moveEan(*d, ean, quantita, 0);
    ++res.lines;
  }
  // Removes all of this supplier's rows, the ones that made no line included; other suppliers'
  // rows stay.
  d->execute("DELETE FROM carico WHERE " + rowowner::kMine, {mine});
  tx.commit();
  res.outcome = Outcome::Posted;
  return res;
}

}  // namespace receiptdoc
