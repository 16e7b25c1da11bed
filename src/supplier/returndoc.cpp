/*
 * Posts the supplier's working rows as a return inside one transaction. `post` first reads the
 * rows and counts other suppliers' rows, then checks the series, the number or the open return,
 * and the line count; it writes nothing until all of these pass. It then writes the header (new
 * returns only) and one `resmo` line per row with packs, moves the stock counters, deletes the
 * supplier's rows and commits. `articleData` supplies each line's article fields, `numberUsed` and
 * `isOpenReturn` are the checks, and `nextFree` and `openReturn` are the number queries offered to
 * callers.
 */
#include "supplier/returndoc.h"

#include <limits>

#include "base/numfmt.h"
#include "data/numbering.h"
#include "data/rowowner.h"
#include "data/posting.h"
#include "data/stock.h"
#include "db/database.h"

namespace returndoc {
namespace {

// Returns are written by user 1 whoever is logged in.
constexpr int kUser = 1;
// 32767, the largest 16-bit line number. The check counts every working row, including rows with
// no packs that write no line.
constexpr size_t kMaxLines = size_t(std::numeric_limits<int16_t>::max());

// What a line takes from the article; a missing article gives a line that
// moves nothing.
struct ArticleData {
  bool found = false;
  QString desart, umart, desgru;
  double imballo = 0, cofart = 0;
  int iva = 0;
};

// When an article code appears more than once, the first row by rowid is used. A missing article
// leaves `found` false and the pack size 0, so its units come to 0.
ArticleData articleData(db::Database& d, qlonglong codart) {
  ArticleData a;
  db::Recordset rs = d.query(
      QStringLiteral("SELECT desart, umart, imbart, cofart, ivart, desgru FROM listi01 WHERE codart = ? "
                     "ORDER BY rowid LIMIT 1"),
      {db::Value(codart)});
  if (rs.eof()) return a;
  a.found = true;
  a.desart = rs.field(0).toString();
  a.umart = rs.field(1).toString();
  a.imballo = posting::number(rs.field(2), QStringLiteral("imbart"));
  a.cofart = posting::number(rs.field(3), QStringLiteral("cofart"));
  a.iva = posting::integer(rs.field(4), QStringLiteral("ivart"));
  a.desgru = rs.field(5).toString();
  return a;
}

bool numberUsed(db::Database& d, int32_t anno, qint64 numero) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM reste WHERE anno = ? AND numero = ? LIMIT 1"),
                   {db::Value(qlonglong(anno)), db::Value(qlonglong(numero))})
              .isNull();
}

// The number is checked before querying: 0 or less is never an open return. Open means any row of
// that number and supplier whose `regis` is not 'R'.
bool isOpenReturn(db::Database& d, int32_t anno, qint64 numero, int16_t cliente) {
  return numero > 0 &&
         !d.scalar(QStringLiteral("SELECT 1 FROM reste WHERE anno = ? AND numero = ? AND cliente = ? "
                                  "AND regis <> 'R' LIMIT 1"),
                   {db::Value(qlonglong(anno)), db::Value(qlonglong(numero)), db::Value(int(cliente))})
              .isNull();
}

const QString kLine = QStringLiteral(
    "INSERT INTO resmo (codutente, bannoc, bnumer, bns, codtipdoc, bdator, articoli, unitam, imballo, costof, "
    "prezzo, colli, quantita, descrizione, iva, desgru, eanrig, tipmov, bflag1, totrig) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AR', 'V', ?)");
// An added line leaves the movement type and the flag to the back office.
const QString kAddedLine = QStringLiteral(
    "INSERT INTO resmo (bannoc, bnumer, bns, codtipdoc, codutente, bdator, articoli, unitam, imballo, costof, "
    "prezzo, colli, quantita, descrizione, iva, desgru, eanrig, totrig) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// An added line keeps its amounts in currency, to four decimals.
double currency(double v) { return num::roundEven(v, 4); }

}  // namespace

// For example, a year whose highest return is 41 gets 42.
qint64 nextFree(db::Database& d, int32_t anno) {
  return d.scalar(QStringLiteral("SELECT max(numero) FROM reste WHERE anno = ?"), {db::Value(qlonglong(anno))})
             .toLongLong() +
         1;
}

qint64 openReturn(db::Database& d, int32_t anno, int16_t cliente) {
  // A number of 0 or less is no return anything can be added to.
  return d.scalar(QStringLiteral("SELECT max(numero) FROM reste WHERE anno = ? AND cliente = ? "
                                 "AND regis <> 'R' AND numero > 0"),
                  {db::Value(qlonglong(anno)), db::Value(int(cliente))})
      .toLongLong();
}

Result post(const std::shared_ptr<db::Database>& d, const Request& r, const std::function<void(int)>& progress) {
  Result res;
  // Every return before `commit` leaves the transaction uncommitted, so an early outcome keeps
  // whatever it had checked untouched.
  db::Transaction tx(d);

  // The supplier's rows only: another terminal may be listing another
  // supplier's returns.
  const db::Value mine = rowowner::supplier(r.cliente);
  // Counted first, so `others` is reported with every outcome, including early refusals.
  res.others = rowowner::othersIn(*d, QStringLiteral("resi"), mine);
  db::Recordset rows =
      d->query("SELECT codcasa, eanrig, colli FROM resi WHERE " + rowowner::kMine + " ORDER BY rowid", {mine});
  const auto& all = rows.rows();
  bool anything = false;
  // Rows are read once, and the same rows are both tested and posted; the outcome stays NoRows
  // when none has packs.
  for (const db::Recordset::Row& row : all)
    if (posting::number(row[2], QStringLiteral("colli")) != 0) anything = true;
  if (!anything) return res;

  const std::optional<QString> serie = numbering::seriesOf(*d, kType);
  if (!serie) {
    res.outcome = Outcome::NoType;
    return res;
  }
  // The series is cut or padded to two characters before it is written into the header, the lines
  // and the numbering key.
  res.serie = posting::fixed(*serie, 2);

  int line = 0;
  if (r.append) {
    if (!isOpenReturn(*d, r.anno, r.numero, r.cliente)) {
      res.outcome = Outcome::NoReturn;
      return res;
    }
    // An addition continues the return's numbering after its highest line; `lastLine` tells the
    // caller where the new lines begin.
    line = int(d->scalar(QStringLiteral("SELECT max(bns) FROM resmo WHERE bannoc = ? AND bnumer = ?"),
                         {db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero))})
                   .toLongLong());
    res.lastLine = line;
  } else {
    // Checked where no other terminal can take it any more.
    if (r.numero <= 0 || numberUsed(*d, r.anno, r.numero)) {
      res.outcome = Outcome::NumberTaken;
      res.proposed = nextFree(*d, r.anno);
      return res;
    }
  }
  if (size_t(line) + all.size() > kMaxLines) {
    res.outcome = Outcome::TooManyLines;
    return res;
  }
  // Only a new return gets a header, and its number is stored in the series so the numbering moves
  // past it.
  if (!r.append) {
    d->execute(QStringLiteral("INSERT INTO reste (codutente, anno, numero, dataor, dsccliente, cliente, codlis, "
                              "fl1ts, regis, datafa, tipodoc, codtipdoc) VALUES (?, ?, ?, ?, ?, ?, ?, ' ', 'P', "
                              "?, ?, ?)"),
               {db::Value(kUser), db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)),
                db::Value(r.dataor.toString(Qt::ISODate)), db::Value(posting::fixed(r.nome, 35)),
                db::Value(int(r.cliente)), db::Value(r.codlis), db::Value(r.day.toString(Qt::ISODate)),
                db::Value(posting::fixed(kType, 12)), db::Value(res.serie)});
    numbering::storeNumber(*d, numbering::Key(int16_t(kUser), res.serie, r.anno), r.numero);
  }

  const QString today = r.day.toString(Qt::ISODate);
  const db::Value anno(qlonglong(r.anno)), numero(qlonglong(r.numero));
  // The bar advances for every row, including skipped ones, so it reaches its end.
  posting::Progress bar(int(all.size()));
  for (const db::Recordset::Row& row : all) {
    if (progress) progress(bar.advance());
    const double colli = posting::number(row[2], QStringLiteral("colli"));
    if (colli == 0) continue;
    const qlonglong codcasa = row[0].toLongLong();
    const ArticleData a = articleData(*d, codcasa);
    // Units are packs times pack size: 3 packs of 12 give 36.
    const double units = colli * a.imballo;
    const QString ean = posting::lineEan(row[1].toString());
    // An article that is not found is still posted, with the not-found description and unit "00".
    const db::Value descrizione(posting::fixed(a.found ? a.desart : posting::kNotFound, 35));
    const db::Value unitam(a.found ? posting::fixed(a.umart, 2) : QStringLiteral("00"));
    ++line;

    // A new return's line uses the article's cost for both cost and price; the total is not
    // rounded: 12 × 3 × 1.5 = 54.
    if (!r.append) {
      d->execute(kLine, {db::Value(kUser), anno, numero, db::Value(line), db::Value(res.serie), db::Value(today),
                         db::Value(codcasa), unitam, db::Value(a.imballo), db::Value(a.cofart),
                         db::Value(a.cofart), db::Value(colli), db::Value(units), descrizione, db::Value(a.iva),
                         db::Value(posting::fixed(a.desgru, 20)), db::Value(ean),
                         db::Value(a.imballo * colli * a.cofart)});
    } else {
      // Rows of one EAN, earlier ones of this addition included, make one line.
      db::Recordset same = d->query(
          QStringLiteral("SELECT rowid, quantita, colli, costof FROM resmo WHERE bannoc = ? AND bnumer = ? "
                         "AND eanrig = ? ORDER BY bns, rowid LIMIT 1"),
          {anno, numero, db::Value(ean)});
      // An existing line gains the packs and units: 36 units at 1.25 plus 12 gives 48 and a total
      // of 60.
      if (!same.eof()) {
        // The line's total follows its own cost, whatever the article's is now.
        const double quantita = posting::number(same.field(1), QStringLiteral("quantita")) + units;
        const double packs = posting::number(same.field(2), QStringLiteral("colli")) + colli;
        const double cost = posting::number(same.field(3), QStringLiteral("costof"));
        d->execute(QStringLiteral("UPDATE resmo SET quantita = ?, colli = ?, totrig = ? WHERE rowid = ?"),
                   {db::Value(quantita), db::Value(packs), db::Value(currency(quantita * cost)), same.field(0)});
      } else {
        // A line new to the return rounds the article's cost to four decimals before writing it
        // and working out the total.
        const double cost = currency(a.cofart);
        d->execute(kAddedLine, {anno, numero, db::Value(line), db::Value(res.serie), db::Value(kUser),
                                db::Value(today), db::Value(codcasa), unitam, db::Value(a.imballo),
                                db::Value(cost), db::Value(cost), db::Value(colli), db::Value(units), descrizione,
                                db::Value(a.iva), db::Value(a.desgru.left(20)), db::Value(ean),
                                db::Value(currency(a.imballo * colli * cost))});
      }
    }
    // The EAN counter moves even for an unknown article; the article counter moves only for one
    // that was found.
    if (a.found) stock::moveArticle(*d, codcasa, 0, units);
    stock::moveEan(*d, ean, 0, units);
    ++res.lines;
  }
  // Only this supplier's rows leave the list; other suppliers' rows, counted in `others`, stay.
  d->execute("DELETE FROM resi WHERE " + rowowner::kMine, {mine});
  tx.commit();
  res.outcome = Outcome::Posted;
  return res;
}

}  // namespace returndoc
