/*
 * Posts the working list of the department in Modulo1.repsel as a store order. load reads customer
 * 1 as the store and proposes the current year and its next number. nuovoOrdine writes a new
 * header with its lines, while aggiunta appends to an existing order and merges lines whose EAN it
 * already has. Both go through posta, which opens Modulo1.dbconf and commits only when nothing
 * refuses or throws. Both also go through perRiga, which walks the department's rows, posts those
 * with packages and deletes each walked row from the list in the same transaction.
 */
#include "storeorders/cnford.h"

#include "data/modulo1.h"
#include "base/numfmt.h"

using posting::currency;
using posting::integer;
using posting::number;

namespace {


// clang-format off
PostingLayout screenLayout() {
  return {.name = QStringLiteral("cnford"), .caption = QStringLiteral("Conferma Ordine "), .height = 7020,
          .label1 = {240, 240, 2400, 375}, .annow = {240, 600, 2400, 615}, .label10 = {5400, 240, 3360, 375},
          .datorw = {5400, 600, 3360, 615}, .check1 = {240, 1560, 4800, 615}, .numulw = {5400, 1560, 3360, 615},
          .check2 = {240, 2400, 4800, 615}, .numerow = {5400, 2400, 3360, 615}, .progressBar1 = {240, 3300, 8520, 375},
          .command1 = {240, 3840, 8520, 1215}, .command2 = {240, 5400, 4200, 1215}, .annulla = {4560, 5400, 4200, 1215},
          .dateCaption = QStringLiteral("Data Ordine"), .newCaption = QStringLiteral("Nuovo Ordine"),
          .confirmCaption = QStringLiteral("Confermi Nuovo Ordine"), .appendCaption = QStringLiteral("Aggiunge a Ordine"),
          .exitPicture = 40, .appendFollowsMode = true};
}
// clang-format on

}  // namespace

cnford::cnford() : PostingFrame(screenLayout()) {
  ProgressBar1->setVisible(false);

  setTabOrder(Command1, annow);
  setTabOrder(annow, numerow);
  setTabOrder(numerow, Annulla);
  setTabOrder(Annulla, datorw);
  setTabOrder(datorw, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, numulw);
  setTabOrder(numulw, Command2);

  Command1->onClick = [this] { nuovoOrdine(); };
  Command2->onClick = [this] { aggiunta(); };

  Command1->setFocus();
}

void cnford::load() {
  const QDate oggi = QDate::currentDate();
  datorw->setText(num::formatDate(oggi));

  // Customer 1 is the store itself. Without it the load stops here, leaving year, number, checks
  // and buttons as the layout set them.
  Data1->set(Modulo1.dbord, QStringLiteral("SELECT * FROM clienti where codcliente = ?"), {db::Value(1)});
  Data1->refresh();
  db::Recordset& store = Data1->recordset();
  if (store.eof()) return;
  Modulo1.nomcli = store["dsccliente"].toString();
  // The store is the customer of its own orders, whatever customer another
  // screen chooses while this one is open.
  nomeNegozio_ = Modulo1.nomcli.str();
  cliente_ = integer(store["codcliente"], QStringLiteral("codcliente"));

  annow->setText(QString::number(oggi.year()));
  Modulo1.annodoc = int32_t(num::val(annow->text()));
  // The next number is counted for the year just put into annodoc, on the database this lookup
  // used.
  proponi(storedocs::nextNumber(*Data1->recordset().database(), Modulo1.annodoc));

  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(true);
}

bool cnford::delReparto(const storedocs::WorkingRow& r) const {
  // A row without a department is nobody else's: it goes with this one.
  return r.tipord.isNull() || r.tipord.toString() == Modulo1.repsel.str();
}

// True as soon as one row belongs to the department. An empty list gives false, which both
// postings turn into kNoArticlesEntered.
bool cnford::righeDelReparto(const std::vector<storedocs::WorkingRow>& rows) const {
  for (const auto& r : rows)
    if (delReparto(r)) return true;
  return false;
}

void cnford::avanza(posting::Progress& p) { ProgressBar1->setValue(p.advance()); }

void cnford::posta(const std::function<std::optional<QString>(storedocs::Posting&)>& run) {
  // The connection and its transaction exist only inside the lambda. The commit happens only when
  // run returns no refusal, so neither a refusal nor a thrown db::Error ever commits.
  esegui(
      [&]() -> std::optional<QString> {
        auto d = db::Database::open(Modulo1.dbconf);
        db::Transaction tx(d);
        storedocs::Posting p(d);
        std::optional<QString> refusal = run(p);
        if (!refusal) tx.commit();
        return refusal;
      },
      QStringLiteral("ATTENZIONE !! L'ordine non è stato registrato: nessuna modifica è stata salvata e la "
                     "lista è rimasta com'era.\n"));
}

void cnford::perRiga(storedocs::Posting& p, const std::vector<storedocs::WorkingRow>& rows,
                     const std::function<void(const storedocs::WorkingRow&, double)>& posta) {
  posting::Progress progress(int(rows.size()));
  // The bar is shown before the first row; the callers hide it once the walk is over.
  ProgressBar1->setVisible(true);
  for (const storedocs::WorkingRow& r : rows) {
    // Rows of other departments are neither posted nor deleted, so they stay in the list.
    if (!delReparto(r)) continue;
    avanza(progress);
    // The try covers the conversion and the posting call. The error goes on with the row's EAN and
    // description in front, as "Articolo <ean> <descrizione>: <text>".
    try {
      const double colli = number(r.colli, QStringLiteral("colli"));
      // A row without packages leaves the list without a line.
      if (colli != 0) posta(r, colli);
    } catch (const db::Error& e) {
      // Which article stopped the posting, so staff can correct its row.
      throw db::Error(e.kind(),
                      QStringLiteral("Articolo %1 %2: %3")
                          .arg(r.eanrig.toString().trimmed(), r.descrizione.toString().trimmed(), e.text()),
                      e.detail());
    }
    // Every department row leaves the list, with packages or not. The delete is in the same
    // transaction, so a later failure brings the row back.
    p.deleteWorkingRow(r.rowid);
  }
}

void cnford::nuovoOrdine() {
  // A new order points the posting at the order database; aggiunta posts to whatever dbconf
  // already holds.
  Modulo1.dbconf = Modulo1.dbord;
  db::Database::open(Modulo1.dbconf);
  if (!datiValidi() || !numeroValido()) return;
  // datorw is parsed only after datiValidi and numeroValido have both accepted the boxes.
  const QDate dataor = *num::parseDate(datorw->text());
  const QDate oggi = QDate::currentDate();
  // Year and number are taken from the screen; the lambda checks them against the database as it
  // stands inside the transaction.
  const int anno = Modulo1.annodoc;
  const qint64 numero = Modulo1.numdoc;

  posta([&](storedocs::Posting& p) -> std::optional<QString> {
    const std::vector<storedocs::WorkingRow> rows = p.workingRows();
    // Nothing of the department: no document at all, not an empty one.
    if (!righeDelReparto(rows)) return kNoArticlesEntered;
    // Another terminal may have posted under this number since it was shown.
    if (storedocs::headerExists(p.database(), anno, numero)) {
      // proponi runs first, so the refusal built by numeroPreso quotes the next free number.
      proponi(storedocs::nextNumber(p.database(), anno));
      return numeroPreso(numero, anno);
    }

    // A new order always gets its header, however the boxes were left.
    p.addHeader({anno, numero, dataor, nomeNegozio_, cliente_, QStringLiteral("01")});

    Command1->setVisible(false);
    // Line numbers start at 1 and count only posted lines, since perRiga calls this only for rows
    // with packages.
    qint64 riga = 0;
    perRiga(p, rows, [&](const storedocs::WorkingRow& r, double colli) {
      // The code is 0 when the EAN table has no entry. The article branch runs only when p.article
      // returns an article, and otherwise the line takes pack, price and texts from the working
      // row.
      const qlonglong code = p.codeOfEan(r.eanrig.toString()).value_or(0);
      storedocs::Line l;
      l.unitam = r.unitam.toString();
      if (auto a = p.article(code)) {
        l.articoli = code;
        l.imballo = number(a->imbart, QStringLiteral("imbart"));
        l.prezzo = currency(a->przart, QStringLiteral("przart"));
        l.descrizione = posting::fixed(a->desart.toString(), 35);
        l.iva = integer(a->ivart, QStringLiteral("ivart"));
        // An article without a group gets a blank one, never the line before's.
        l.desgru = posting::fixed(a->desgru.toString(), 20);
        // Only lines of an article found on file update that article's last order.
        p.recordLastOrder(code, db::Value(colli), oggi);
      } else {
        l.articoli = 0;
        l.imballo = number(r.imballo, QStringLiteral("imballo"));
        l.prezzo = currency(r.prezzo, QStringLiteral("prezzo"));
        l.descrizione = posting::fixed(r.descrizione.toString(), 35);
        l.iva = integer(r.iva, QStringLiteral("iva"));
        l.desgru = posting::fixed(r.desgru.toString(), 20);
      }
      l.bannoc = anno;
      l.bnumer = numero;
      l.bns = ++riga;
      l.bdator = oggi;
      l.eanrig = posting::lineEan(r.eanrig.toString());
      l.quantita = colli;
      // With unit CT the packages are cartons, so pieces are packages times pack and the total
      // prices each piece. For example, 3 CT of pack 12 at 0.50 gives colli 36 and totrig 18.00,
      // while any other unit keeps the packages and prices each of them.
      const bool cartoni = l.unitam == QLatin1String("CT");
      l.colli = cartoni ? colli * l.imballo : colli;
      l.totrig = cartoni ? colli * l.prezzo * l.imballo : colli * l.prezzo;
      p.addLine(l);
    });
    Command1->setVisible(false);
    ProgressBar1->setVisible(false);
    return std::nullopt;
  });
}

void cnford::aggiunta() {
  // Appends to the order named by annodoc and numdoc, on the database dbconf already names.
  db::Database::open(Modulo1.dbconf);
  const int anno = Modulo1.annodoc;
  const qint64 numero = Modulo1.numdoc;
  if (!datiValidi() || !numeroValido()) return;
  const QDate oggi = QDate::currentDate();

  posta([&](storedocs::Posting& p) -> std::optional<QString> {
    // Lines go only under a document that exists (a year without orders arms
    // number 0, which has none), as it stands now that no other terminal writes.
    if (!storedocs::headerExists(p.database(), anno, numero))
      return QStringLiteral(" Attenzione !!     Non esiste l'Ordine n. %1 dell'anno %2 a cui aggiungere "
                            "gli articoli ")
          .arg(numero)
          .arg(anno);
    const std::vector<storedocs::WorkingRow> rows = p.workingRows();
    if (!righeDelReparto(rows)) return kNoArticlesEntered;
    // The order's last line number; new lines continue from it.
    Modulo1.numrig = storedocs::lastLine(p.database(), anno, numero);

    qint64 riga = Modulo1.numrig;
    perRiga(p, rows, [&](const storedocs::WorkingRow& r, double colli) {
      // The code starts as the row's codcasa and is replaced by the EAN table's code when the EAN
      // is there.
      qlonglong code = r.codcasa.toLongLong();
      if (auto c = p.codeOfEan(r.eanrig.toString())) code = *c;
      const std::optional<storedocs::Article> a = p.article(code);
      storedocs::Line l;
      l.articoli = code;
      if (a) {
        l.unitam = posting::fixed(a->umart.toString(), 2);
        l.imballo = number(a->imbart, QStringLiteral("imbart"));
        l.prezzo = currency(a->przart, QStringLiteral("przart"));
        l.descrizione = posting::fixed(a->desart.toString(), 35);
        l.iva = integer(a->ivart, QStringLiteral("ivart"));
        l.desgru = a->desgru;
        p.recordLastOrder(code, db::Value(colli), oggi);
      } else {
        // With no article on file the line keeps the code, with unit "00" and a not-found
        // description; pack and price are left as Line starts them.
        l.unitam = QStringLiteral("00");
        l.descrizione = posting::fixed(posting::kNotFound, 35);
        l.desgru = posting::fixed(QString(), 20);
      }
      // Merged rows take a number too: the next new line skips it.
      ++riga;
      const QString ean = posting::lineEan(r.eanrig.toString());
      // A line with this EAN already in the order takes the new packages on top. For example, 2
      // there plus 3 new gives quantita 5, and with pack 6 at 1.20 that is 30 pieces and a total
      // of 36.00.
      if (auto line = p.lineByEan(anno, numero, ean)) {
        const double quantita = line->quantita + colli;
        // An article no longer on file leaves the line its own pack and price.
        const double imballo = a ? l.imballo : line->imballo;
        const double prezzo = a ? l.prezzo : line->prezzo;
        const double pezzi = imballo * quantita;
        p.mergeLine(line->rowid, quantita, pezzi, prezzo * pezzi);
      } else {
        l.bannoc = anno;
        l.bnumer = numero;
        l.bns = riga;
        l.bdator = oggi;
        l.eanrig = ean;
        l.quantita = colli;
        // An appended line always multiplies by the pack, whatever its unit.
        l.colli = l.imballo * colli;
        l.totrig = l.prezzo * colli * l.imballo;
        p.addLine(l);
      }
    });
    Command1->setVisible(false);
    Command2->setVisible(false);
    ProgressBar1->setVisible(false);
    return std::nullopt;
  });
}

// The message quotes Modulo1.numdoc as the next free number, so it must be built after that number
// was proposed.
QString cnford::numeroPreso(qint64 numero, int anno) {
  return QStringLiteral("ATTENZIONE !! L'ordine n. %1 dell'anno %2 è stato appena registrato da un altro "
                        "terminale: l'ordine non è stato registrato. Il prossimo numero libero è %3.")
      .arg(numero)
      .arg(anno)
      .arg(Modulo1.numdoc);
}
