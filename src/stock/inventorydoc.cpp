#include "stock/inventorydoc.h"

#include <QHash>
#include <limits>
#include <optional>
#include <vector>

#include "base/numfmt.h"
#include "data/posting.h"
#include "data/numbering.h"
#include "data/storedocs.h"
#include "db/database.h"

namespace inventorydoc {
namespace {

// An article code that is not in `codean`.
constexpr qlonglong kNoArticle = 999999;

// The operator's count rows in table order, each code blank-padded to 13.
const QString kCount = QStringLiteral(
    "SELECT substr(ifnull(eanrig, '') || '             ', 1, 13), quantita FROM inventario WHERE oper = ? "
    "ORDER BY rowid");

// What the article tables say of each code counted: the article of the
// code's first `codean` row in `keyean` order, and that article's fields
// when `listi01` has it; codes not in `codean` are left out. Each stage
// looks up its table in key order, sorting what it hands to the next, so
// that a count of thousands of codes reads each page of the tables once
// rather than once per code (LIMIT -1 keeps an ORDER BY that SQLite would
// drop from a subquery).
const QString kArticles = QStringLiteral(
    "WITH e AS MATERIALIZED (SELECT DISTINCT substr(ifnull(eanrig, '') || '             ', 1, 13) AS ean "
    "                        FROM inventario WHERE oper = ? ORDER BY 1 LIMIT -1), "
    "k AS MATERIALIZED (SELECT e.ean, (SELECT k.rowid FROM codean k WHERE k.eanare = e.ean "
    "                                  ORDER BY k.eanare, k.rowid LIMIT 1) AS cr "
    "                   FROM e ORDER BY 2 LIMIT -1), "
    "c AS MATERIALIZED (SELECT k.ean, ifnull(c.codare, 0) AS code FROM k LEFT JOIN codean c ON c.rowid = k.cr "
    "                   WHERE k.cr IS NOT NULL ORDER BY 2 LIMIT -1) "
    "SELECT c.ean, c.code, l.codart IS NOT NULL, l.desart, l.cofart, l.ivart, l.umart, l.cosmp, l.desfor, "
    "l.desgru FROM c LEFT JOIN listi01 l ON l.codart = c.code");
enum { kEan, kCode, kFound, kDesart, kCofart, kIvart, kUmart, kCosmp, kDesfor, kDesgru };

bool hasCountRows(db::Database& d, int16_t oper) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM inventario WHERE oper = ? LIMIT 1"), {db::Value(int(oper))})
              .isNull();
}

bool headerExists(db::Database& d, int32_t anno, int32_t numero) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM invte WHERE anno = ? AND numero = ? LIMIT 1"),
                   {db::Value(qlonglong(anno)), db::Value(qlonglong(numero))})
              .isNull();
}

// A text field's first characters; no value stays no value.
db::Value leftOf(const db::Value& v, int n) { return v.isNull() ? v : db::Value(v.toString().left(n)); }

const QString kLine = QStringLiteral(
    "INSERT INTO invmo (bns, bannoc, bnumer, articoli, quantita, unitam, Colli, tipmov, totrig, descrizione, "
    "iva, codute, eanrig, costof, prezzo, cosmp, bflag1, dsccolore, taglia, desfor, desgru, commesso, tipodoc) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, 'AR', ?, ?, ?, ?, ?, ?, ?, ?, NULL, 'colore', 'UNI', ?, ?, NULL, ?)");

}  // namespace

Result post(const std::shared_ptr<db::Database>& d, const Request& r) {
  Result res;
  res.numero = r.numero;
  if (r.numero == 0 || r.anno == 0) {
    res.outcome = Outcome::NoNumber;
    return res;
  }
  if (!hasCountRows(*d, r.oper)) {
    res.outcome = Outcome::NoRows;
    return res;
  }

  const numbering::Key key{r.utente, r.serie, r.anno};
  const QString tipdoc = posting::fixed(r.tipdoc, 12);
  db::Transaction tx(d);

  // The number is checked where no other terminal can take it any more.
  const std::optional<int32_t> next = numbering::nextNumber(*d, key);
  if (!next) {
    res.outcome = Outcome::NumberingMissing;
    return res;
  }
  if (r.numero < *next || headerExists(*d, r.anno, r.numero)) {
    int32_t nextFree = *next;
    while (headerExists(*d, r.anno, nextFree)) ++nextFree;
    res.outcome = Outcome::NumberTaken;
    res.numero = nextFree;
    return res;
  }

  // Read inside: the count may have been deleted since the check.
  db::Recordset count = d->query(kCount, {db::Value(int(r.oper))});
  const db::Recordset::Rows rows = count.rows();
  if (rows.empty()) {
    res.outcome = Outcome::NoRows;
    return res;
  }
  db::Recordset found = d->query(kArticles, {db::Value(int(r.oper))});
  const db::Recordset::Rows foundRows = found.rows();
  QHash<QString, size_t> articles;  // row of `found` by EAN
  articles.reserve(qsizetype(foundRows.size()));
  for (size_t i = 0; i < foundRows.size(); ++i) articles.insert(foundRows[i][kEan].toString(), i);

  d->execute(QStringLiteral("INSERT INTO invte (anno, numero, codutente, dataor, dsccliente, cliente, codsede, "
                            "dscsede, regis, commesso, codlis, tipodoc, agente, causa, bolli) "
                            "VALUES (?, ?, ?, ?, 'Inventario', 0, 0, 'desedew', '', NULL, ?, ?, 0, 'INVENT', 0)"),
             {db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)), db::Value(int(r.utente)),
              db::Value(r.day.toString(Qt::ISODate)), db::Value(posting::fixed(r.listino, 2)),
              db::Value(tipdoc)});
  numbering::storeNumber(*d, key, r.numero);

  int line = 0;
  for (const db::Recordset::Row& row : rows) {
    const QString ean = row[0].toString();
    const db::Value& quantita = row[1];
    res.lastEan = ean;
    const double quantity = posting::number(quantita, QStringLiteral("quantita"));
    if (quantity == 0) continue;

    qlonglong articoli = kNoArticle;
    db::Value unitam = "XX", descrizione = "AAAAAA Articolo non Trovato !!!!", iva = "0 ";
    db::Value cost = 0.0, cosmp, desfor, desgru;
    if (const auto a = articles.constFind(ean); a != articles.constEnd()) {
      const db::Recordset::Row f = foundRows[*a];
      articoli = f[kCode].toLongLong();
      res.lastArticle = articoli;
      if (f[kFound].toLongLong() == 0) continue;
      descrizione = f[kDesart];
      // An article without a cost or a VAT code keeps its line with those left empty.
      cost = f[kCofart].isNull() ? db::Value() : db::Value(posting::currency(f[kCofart], QStringLiteral("cofart")));
      iva = f[kIvart].isNull() ? db::Value() : db::Value(posting::fixed(f[kIvart].toString(), 2));
      unitam = f[kUmart].isNull() ? db::Value("PZ") : f[kUmart];
      cosmp = f[kCosmp];
      desfor = leftOf(f[kDesfor], 35);
      desgru = leftOf(f[kDesgru], 20);
    }

    if (line == std::numeric_limits<int16_t>::max()) {
      res = Result{};
      res.outcome = Outcome::TooManyLines;
      res.numero = r.numero;
      return res;
    }
    ++line;
    const db::Value totrig =
        cost.isNull() ? db::Value() : db::Value(num::roundEven(quantity * cost.toDouble(), 2));
    d->execute(kLine, {db::Value(line), db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)),
                       db::Value(articoli), quantita, unitam, quantita, totrig, descrizione, iva,
                       db::Value(int(r.utente)), db::Value(ean), cost, cost, cosmp, desfor, desgru,
                       db::Value(tipdoc)});
  }

  tx.commit();
  res.outcome = Outcome::Posted;
  res.lines = line;
  return res;
}

}  // namespace inventorydoc
