/*
 * Posts the customer's order rows as a delivery note inside one transaction. write refuses,
 * returning before commit, when the note type has no series or when no customer row has packs. It
 * also refuses when the note's year and number already exist in `bolte`, and then proposes the
 * next free number. Otherwise it stores the number and adds the `bolte` header. Then, for each
 * customer row, it adds a `bolmo` line when the row has packs, moves that article's sold and stock
 * counters, and removes the row.
 */
#include "data/deliverynote.h"

#include <QTime>
#include <algorithm>

#include "base/numfmt.h"
#include "data/numbering.h"
#include "data/rowowner.h"
#include "data/posting.h"

namespace deliverynote {

namespace {

// A counter with no value keeps none.
db::Value moved(const db::Value& counter, const char* field, double by) {
  // Example: qven 10 moved by 3 gives 13, and qgia 10 moved by -3 gives 7; a null counter stays
  // null instead of becoming 3.
  return counter.isNull() ? db::Value() : db::Value(posting::number(counter, field) + by);
}

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }

// The next free number once `numero` is found taken: past both the numbering
// row and the year's highest note.
qint64 nextFree(db::Database& d, const numbering::Key& key) {
  // Example: numbering proposes 15 and the year's highest note is 20, so 21 is returned; the
  // year's maximum is taken over every series.
  const qint64 next = numbering::proposedNumber(d, key);
  const qint64 afterLast =
      d.scalar("SELECT max(numero) + 1 FROM bolte WHERE anno = ?", {db::Value(qlonglong(key.anno))}).toLongLong();
  return std::max(next, afterLast);
}

void addHeader(db::Database& d, const Note& n, const QString& tipodoc, const QString& serie) {
  const QString data = isoDate(n.data);
  // The note's number and date fill both the order and the delivery note fields; the time is that
  // of writing, and the other fields take fixed defaults.
  d.insert("bolte", {{"codutente", 1},
                     {"anno", qlonglong(n.anno)},
                     {"numero", qlonglong(n.numero)},
                     {"dataor", data},
                     {"dsccliente", n.dsccliente.str()},
                     {"cliente", n.cliente},
                     {"codlis", n.codlis.str()},
                     {"fl1ts", "B"},
                     {"annobo", qlonglong(n.anno)},
                     {"databo", data},
                     {"numbo", qlonglong(n.numero)},
                     {"dataus", data},
                     {"oraus", num::formatTime(QTime::currentTime())},
                     {"codsede", 0},
                     {"dscsede", ""},
                     {"regis", ""},
                     {"commesso", 0},
                     {"tipodoc", tipodoc},
                     {"agente", 0},
                     {"codtra", 0},
                     {"codpagamento", 0},
                     {"aspetto", db::Value()},
                     {"porto", db::Value()},
                     {"peso", db::Value()},
                     {"colli", 0},
                     {"causa", db::Value()},
                     {"spese", db::Value()},
                     {"acura", db::Value()},
                     {"flagfa", "B"},
                     {"note", db::Value()},
                     {"codtipdoc", serie}});
}

// One working row with packs: its line, and the sold quantity out of the
// article's counters when the EAN names an article of the master.
void addLine(db::Database& d, const Note& n, const db::Recordset& rs, int16_t line, const QString& bdator,
             const QString& serie) {
  const db::Value colli = rs["colli"];
  const double packs = posting::number(colli, "colli");
  // The EAN as stored, its first row in `keyean` order; then the article.
  const qlonglong code =
      d.scalar("SELECT codare FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1", {rs["eanrig"]})
          .toLongLong();
  db::Recordset listi01 = d.query("SELECT * FROM listi01 WHERE codart = ?", {db::Value(code)});
  const bool found = !listi01.eof();
  // When `listi01` has the EAN's article, the description, pack, price and VAT come from it;
  // otherwise they come from the order row, and articoli is 0.
  const db::Recordset& from = found ? listi01 : rs;
  const char* fDescr = found ? "desart" : "descrizione";
  const char* fPack = found ? "imbart" : "imballo";
  const char* fPrice = found ? "przart" : "prezzo";
  const char* fVat = found ? "Ivart" : "iva";
  const FixedText<35> descrizione = from[fDescr].toString();
  const db::Value imballo = from[fPack];
  const double prezzo = posting::currency(from[fPrice], fPrice);
  const int iva = posting::integer(from[fVat], fVat);
  const FixedText<20> desgru = from["desgru"].toString();
  const qlonglong articoli = found ? code : 0;

  const QString ean = posting::lineEan(rs["eanrig"].toString());

  const db::Value unitam = rs["unitam"];
  // Example: 2 packs at price 3.5 give 7; with unit "CT" and imballo 6 they give 42.
  const bool carton = unitam.isText() && unitam.toString() == QLatin1String("CT");
  double totrig = packs * prezzo;
  if (carton) totrig *= posting::number(imballo, fPack);

  d.insert("bolmo", {{"codute", 1},
                     {"bannoc", qlonglong(n.anno)},
                     {"bnumer", qlonglong(n.numero)},
                     {"bns", int(line)},
                     {"bdator", bdator},
                     {"articoli", articoli},
                     {"unitam", unitam},
                     {"imballo", imballo},
                     {"prezzo", prezzo},
                     {"colli", colli},
                     {"quantita", rs["quantita"]},
                     {"descrizione", descrizione.str()},
                     {"iva", iva},
                     {"desgru", desgru.str()},
                     {"eanrig", ean},
                     {"codtipdoc", serie},
                     {"totrig", totrig}});

  // Counters move by quantita, not by packs, and only for articles found in `listi01`.
  if (found) {
    const double sold = posting::number(rs["quantita"], "quantita");
    listi01.edit();
    listi01.set("qven", moved(listi01["qven"], "qven", sold));
    listi01.set("qgia", moved(listi01["qgia"], "qgia", -sold));
    listi01.update();
  }
}

}  // namespace

Result write(const std::shared_ptr<db::Database>& d, const Note& note, const std::function<void(int)>& progress) {
  const QDate today = QDate::currentDate();
  db::Transaction tx(d);
  Result result;

  const FixedText<12> tipodoc = kType;
  result.serie = numbering::seriesOf(*d, tipodoc.str());
  // Nothing has been written yet, and serie stays empty in the Result.
  if (!result.serie) {
    result.outcome = Outcome::NoType;
    return result;
  }
  const FixedText<2> serie = *result.serie;

  // The customer's rows only: the supplier side's share the table and stay.
  result.others = rowowner::othersIn(*d, QStringLiteral("ordine"), rowowner::customer());
  db::Recordset rs = d->query("SELECT * FROM ordine WHERE " + rowowner::kMine + " ORDER BY codrep,codgru,descrizione",
                              {rowowner::customer()});
  bool anyPacks = false;
  // A list whose rows all have 0 packs is refused like an empty one.
  for (rs.moveFirst(); !rs.eof() && !anyPacks; rs.moveNext())
    anyPacks = posting::number(rs["colli"], "colli") != 0;
  if (!anyPacks) {
    result.outcome = Outcome::NoRows;
    return result;
  }

  const numbering::Key key{note.utente, serie, note.anno};
  // The check is by year and number only, whatever the series.
  if (d->scalar("SELECT count(*) FROM bolte WHERE anno = ? AND numero = ?",
                {db::Value(qlonglong(note.anno)), db::Value(qlonglong(note.numero))})
          .toLongLong() > 0) {
    // Taken since it was shown (another terminal) or numbered wrongly.
    result.outcome = Outcome::NumberTaken;
    result.proposed = nextFree(*d, key);
    return result;
  }

  // Stored in the same transaction as the note, so both are committed together.
  numbering::storeNumber(*d, key, note.numero);
  addHeader(*d, note, tipodoc.str(), serie.str());

  // The bar counts every row, those without packs included, since the loop advances it once per
  // row.
  posting::Progress bar(rs.recordCount());
  const QString bdator = isoDate(today);
  int16_t line = 0;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    progress(bar.advance());
    if (posting::number(rs["colli"], "colli") != 0) addLine(*d, note, rs, ++line, bdator, serie.str());
    // Every scanned row is removed, those with 0 packs too, which empties the customer's list;
    // supplier rows are outside the query and stay.
    rs.remove();
  }

  tx.commit();
  return result;
}

}  // namespace deliverynote
