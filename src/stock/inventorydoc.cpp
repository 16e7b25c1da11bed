#include "stock/inventorydoc.h"

#include <limits>
#include <optional>
#include <vector>

#include "base/numfmt.h"
#include "data/numbering.h"
#include "data/storedocs.h"
#include "db/database.h"

namespace inventorydoc {
namespace {

// An article code that is not in `codean`.
constexpr qlonglong kNoArticle = 999999;

struct CountRow {
  db::Value eanrig, quantita;
};

std::vector<CountRow> countRows(db::Database& d, int16_t oper) {
  db::Recordset rs = d.query(QStringLiteral("SELECT eanrig, quantita FROM inventario WHERE oper = ? ORDER BY rowid"),
                             {db::Value(int(oper))});
  std::vector<CountRow> rows;
  rows.reserve(rs.rows().size());
  for (const std::vector<db::Value>& c : rs.rows()) rows.push_back({c[0], c[1]});
  return rows;
}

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
  const QString tipdoc = storedocs::fixed(r.tipdoc, 12);
  db::Transaction tx(d);

  // The number is checked where no other terminal can take it any more.
  const std::optional<int32_t> next = numbering::nextNumber(*d, key);
  if (!next) {
    res.outcome = Outcome::NumberingMissing;
    return res;
  }
  if (r.numero < *next || headerExists(*d, r.anno, r.numero)) {
    int32_t free = *next;
    while (headerExists(*d, r.anno, free)) ++free;
    res.outcome = Outcome::NumberTaken;
    res.numero = free;
    return res;
  }

  // Read again inside: the count may have been deleted since the check.
  const std::vector<CountRow> rows = countRows(*d, r.oper);
  if (rows.empty()) {
    res.outcome = Outcome::NoRows;
    return res;
  }

  d->execute(QStringLiteral("INSERT INTO invte (anno, numero, codutente, dataor, dsccliente, cliente, codsede, "
                            "dscsede, regis, commesso, codlis, tipodoc, agente, causa, bolli) "
                            "VALUES (?, ?, ?, ?, 'Inventario', 0, 0, 'desedew', '', NULL, ?, ?, 0, 'INVENT', 0)"),
             {db::Value(qlonglong(r.anno)), db::Value(qlonglong(r.numero)), db::Value(int(r.utente)),
              db::Value(r.day.toString(Qt::ISODate)), db::Value(storedocs::fixed(r.listino, 2)),
              db::Value(tipdoc)});
  numbering::storeNumber(*d, key, r.numero);

  int line = 0;
  for (const CountRow& row : rows) {
    const QString ean = storedocs::fixed(row.eanrig.toString(), 13);
    res.lastEan = ean;
    const double quantity = storedocs::number(row.quantita, QStringLiteral("quantita"));
    if (quantity == 0) continue;

    qlonglong articoli = kNoArticle;
    db::Value unitam = "XX", descrizione = "AAAAAA Articolo non Trovato !!!!", iva = "0 ";
    db::Value cost = 0.0, cosmp, desfor, desgru;
    const db::Value code = d->scalar(
        QStringLiteral("SELECT ifnull(codare, 0) FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1"),
        {db::Value(ean)});
    if (!code.isNull()) {
      articoli = code.toLongLong();
      res.lastArticle = articoli;
      db::Recordset a = d->query(
          QStringLiteral("SELECT desart, cofart, ivart, umart, cosmp, desfor, desgru FROM listi01 WHERE codart = ?"),
          {db::Value(articoli)});
      if (a.eof()) continue;
      const std::vector<db::Value>& f = a.rows().front();
      descrizione = f[0];
      // An article without a cost or a VAT code keeps its line with those left empty.
      cost = f[1].isNull() ? db::Value() : db::Value(storedocs::currency(f[1], QStringLiteral("cofart")));
      iva = f[2].isNull() ? db::Value() : db::Value(storedocs::fixed(f[2].toString(), 2));
      unitam = f[3].isNull() ? db::Value("PZ") : f[3];
      cosmp = f[4];
      desfor = leftOf(f[5], 35);
      desgru = leftOf(f[6], 20);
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
                       db::Value(articoli), row.quantita, unitam, row.quantita, totrig, descrizione, iva,
                       db::Value(int(r.utente)), db::Value(ean), cost, cost, cosmp, desfor, desgru,
                       db::Value(tipdoc)});
  }

  tx.commit();
  res.outcome = Outcome::Posted;
  res.lines = line;
  return res;
}

}  // namespace inventorydoc
