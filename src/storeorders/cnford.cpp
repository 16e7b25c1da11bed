#include "storeorders/cnford.h"

#include <exception>

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "platform/numfmt.h"
#include "platform/pictures.h"

using storedocs::currency;
using storedocs::integer;
using storedocs::number;

namespace {

const QString kNoDate = QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");
const QString kNoNumber = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine ");
const QString kNoRows = QStringLiteral(" Attenzione !! Non esisteno articoli inseriti ");
const QString kNotFound = QStringLiteral("Articolo non Trovato !!!!!!!");

// A number box read as a whole number; an empty box (the store's row was not
// found at load) reads as 0, which the number check then refuses.
int32_t boxNumber(const forms::TextBox* box) {
  return num::toLong(num::regional(box->text()).value_or(0));
}

}  // namespace

cnford::cnford() : forms::Form("cnford", QStringLiteral("Conferma Ordine "), 9000, 7020, 0xE0E0E0) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Anno"), 240, 240, 2400, 375);
  annow = new forms::TextBox(this, "annow", 240, 600, 2400, 615);
  annow->setMaxLength(4);
  annow->setAlignment(Qt::AlignCenter);
  Label10 = new forms::Label(this, "Label10", QStringLiteral("Data Ordine"), 5400, 240, 3360, 375);
  datorw = new forms::TextBox(this, "datorw", 5400, 600, 3360, 615);
  datorw->setMaxLength(10);
  datorw->setAlignment(Qt::AlignCenter);

  Check1 = new forms::CheckBox(this, "Check1", QStringLiteral("Aggiunta"), 240, 1560, 4800, 615);
  Check1->setForeColor(0xC000);
  numulw = new forms::TextBox(this, "numulw", 5400, 1560, 3360, 615);
  numulw->setLocked(true);
  numulw->setMaxLength(5);
  numulw->setAlignment(Qt::AlignCenter);
  Check2 = new forms::CheckBox(this, "Check2", QStringLiteral("Nuovo Ordine"), 240, 2400, 4800, 615);
  Check2->setForeColor(0xFF0000);
  numerow = new forms::TextBox(this, "numerow", 5400, 2400, 3360, 615);
  numerow->setLocked(true);
  numerow->setMaxLength(5);
  numerow->setAlignment(Qt::AlignCenter);

  ProgressBar1 = new forms::ProgressBar(this, "ProgressBar1", 240, 3300, 8520, 375, 0, 1200);
  ProgressBar1->setVisible(false);

  Command1 = new forms::CommandButton(this, "Command1", QStringLiteral("Confermi Nuovo Ordine"), 240, 3840,
                                      8520, 1215);
  Command1->setBackColor(0xFF8080);
  Command2 = new forms::CommandButton(this, "Command2", QStringLiteral("Aggiunge a Ordine"), 240, 5400, 4200,
                                      1215);
  Command2->setBackColor(0x80FF80);
  Annulla = new forms::CommandButton(this, "Annulla", QStringLiteral("Uscita"), 4560, 5400, 4200, 1215);
  Annulla->setBackColor(0xC0C0FF);
  Annulla->setPicture(pictures::exitDoor(40));

  Data1 = new forms::DataControl(this, "Data1");
  Data2 = new forms::DataControl(this, "Data2");

  setTabOrder(Command1, annow);
  setTabOrder(annow, numerow);
  setTabOrder(numerow, Annulla);
  setTabOrder(Annulla, datorw);
  setTabOrder(datorw, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, numulw);
  setTabOrder(numulw, Command2);

  // Neither handler looks at its own box; unticking the other box from here
  // runs the other handler, so the two nest.
  Check1->onClick = [this] {
    Modulo1.numdoc = boxNumber(numulw);
    Check2->setValue(0);
    Command1->setEnabled(false);
    Command2->setEnabled(true);
  };
  Check2->onClick = [this] {
    Modulo1.numdoc = boxNumber(numerow);
    Check1->setValue(0);
    Command1->setEnabled(true);
    Command2->setEnabled(false);
  };

  Command1->onClick = [this] { nuovoOrdine(); };
  Command2->onClick = [this] { aggiunta(); };
  Annulla->onClick = [this] { unload(); };

  Command1->setFocus();
}

void cnford::load() {
  const QDate oggi = QDate::currentDate();
  datorw->setText(num::formatDate(oggi));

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
  numerow->setText(QString::number(storedocs::nextNumber(*Data1->recordset().database(), Modulo1.annodoc)));
  Modulo1.numdoc = int32_t(num::val(numerow->text()));
  numulw->setText(QString::number(Modulo1.numdoc - 1));

  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(true);
}

bool cnford::datiValidi() {
  if (datorw->text().isEmpty() || !num::isDate(datorw->text())) {
    forms::msgBox(kNoDate, forms::vbOKOnly);
    return false;
  }
  return true;
}

bool cnford::numeroValido() {
  // The next-number box, whichever run asks.
  const QString n = numerow->text();
  if (n.isEmpty() || n == QLatin1String("0")) {
    forms::msgBox(kNoNumber, forms::vbOKOnly);
    return false;
  }
  return true;
}

bool cnford::delReparto(const storedocs::WorkingRow& r) const {
  // A row without a department is nobody else's: it goes with this one.
  return r.tipord.isNull() || r.tipord.toString() == Modulo1.repsel.str();
}

bool cnford::righeDelReparto(const std::vector<storedocs::WorkingRow>& rows) {
  for (const auto& r : rows)
    if (delReparto(r)) return true;
  forms::msgBox(kNoRows, forms::vbOKOnly);
  return false;
}

void cnford::avanza(storedocs::Progress& p) { ProgressBar1->setValue(p.advance()); }

void cnford::posta(const std::function<void(storedocs::Posting&)>& run) {
  const bool c1 = Command1->isVisible(), c2 = Command2->isVisible();
  QString failure;
  try {
    auto d = db::Database::open(Modulo1.dbconf);
    db::Transaction tx(d);
    storedocs::Posting p(d);
    run(p);
    tx.commit();
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (failure.isNull()) return;
  // Everything was undone: the screen goes back to how it was, ready to try again.
  ProgressBar1->setVisible(false);
  Command1->setVisible(c1);
  Command2->setVisible(c2);
  forms::msgBox(QStringLiteral("ATTENZIONE !! L'ordine non è stato registrato: nessuna modifica è stata "
                               "salvata e la lista è rimasta com'era.\n\n") +
                    failure,
                forms::vbCritical);
}

void cnford::nuovoOrdine() {
  Modulo1.dbconf = Modulo1.dbord;
  db::Database::open(Modulo1.dbconf);
  if (!datiValidi() || !numeroValido()) return;
  const QDate dataor = *num::parseDate(datorw->text());
  const QDate oggi = QDate::currentDate();
  const int anno = Modulo1.annodoc, numero = Modulo1.numdoc;

  posta([&](storedocs::Posting& p) {
    const std::vector<storedocs::WorkingRow> rows = p.workingRows();
    // Nothing of the department: no document at all, not an empty one.
    if (!righeDelReparto(rows)) return;

    // A new order always gets its header, however the boxes were left.
    p.addHeader({anno, numero, dataor, nomeNegozio_, cliente_, QStringLiteral("01")});

    storedocs::Progress progress(int(rows.size()));
    ProgressBar1->setVisible(true);
    Command1->setVisible(false);
    int riga = 0;
    for (const storedocs::WorkingRow& r : rows) {
      if (!delReparto(r)) continue;
      avanza(progress);
      const double colli = number(r.colli, QStringLiteral("colli"));
      if (colli == 0) {
        p.deleteWorkingRow(r.rowid);
        continue;
      }
      const qlonglong code = p.codeOfEan(r.eanrig.toString()).value_or(0);
      storedocs::Line l;
      l.unitam = r.unitam.toString();
      if (auto a = p.article(code)) {
        l.articoli = code;
        l.imballo = number(a->imbart, QStringLiteral("imbart"));
        l.prezzo = currency(a->przart, QStringLiteral("przart"));
        l.descrizione = storedocs::fixed(a->desart.toString(), 35);
        l.iva = integer(a->ivart, QStringLiteral("ivart"));
        // An article without a group gets a blank one, never the line before's.
        l.desgru = storedocs::fixed(a->desgru.toString(), 20);
        p.recordLastOrder(code, db::Value(colli), oggi);
      } else {
        l.articoli = 0;
        l.imballo = number(r.imballo, QStringLiteral("imballo"));
        l.prezzo = currency(r.prezzo, QStringLiteral("prezzo"));
        l.descrizione = storedocs::fixed(r.descrizione.toString(), 35);
        l.iva = integer(r.iva, QStringLiteral("iva"));
        l.desgru = storedocs::fixed(r.desgru.toString(), 20);
      }
      l.bannoc = anno;
      l.bnumer = numero;
      l.bns = ++riga;
      l.bdator = oggi;
      l.eanrig = storedocs::lineEan(r.eanrig.toString());
      l.quantita = colli;
      const bool cartoni = l.unitam == QLatin1String("CT");
      l.colli = cartoni ? colli * l.imballo : colli;
      l.totrig = cartoni ? colli * l.prezzo * l.imballo : colli * l.prezzo;
      p.addLine(l);
      p.deleteWorkingRow(r.rowid);
    }
    Command1->setVisible(false);
    ProgressBar1->setVisible(false);
  });
}

void cnford::aggiunta() {
  auto d = db::Database::open(Modulo1.dbconf);
  const int anno = Modulo1.annodoc, numero = Modulo1.numdoc;
  Modulo1.numrig = int16_t(storedocs::lastLine(*d, anno, numero));
  if (!datiValidi() || !numeroValido()) return;
  // Lines go only under a document that exists (a year without orders arms
  // number 0, which has none).
  if (!storedocs::headerExists(*d, anno, numero)) {
    forms::msgBox(QStringLiteral(" Attenzione !!     Non esiste l'Ordine n. %1 dell'anno %2 a cui aggiungere "
                                 "gli articoli ")
                      .arg(numero)
                      .arg(anno),
                  forms::vbOKOnly);
    return;
  }
  const QDate oggi = QDate::currentDate();
  const int ultimaRiga = Modulo1.numrig;

  posta([&](storedocs::Posting& p) {
    const std::vector<storedocs::WorkingRow> rows = p.workingRows();
    if (!righeDelReparto(rows)) return;

    storedocs::Progress progress(int(rows.size()));
    ProgressBar1->setVisible(true);
    int riga = ultimaRiga;
    for (const storedocs::WorkingRow& r : rows) {
      if (!delReparto(r)) continue;
      avanza(progress);
      const double colli = number(r.colli, QStringLiteral("colli"));
      if (colli == 0) {
        p.deleteWorkingRow(r.rowid);
        continue;
      }
      qlonglong code = r.codcasa.toLongLong();
      if (auto c = p.codeOfEan(r.eanrig.toString())) code = *c;
      const std::optional<storedocs::Article> a = p.article(code);
      storedocs::Line l;
      l.articoli = code;
      if (a) {
        l.unitam = storedocs::fixed(a->umart.toString(), 2);
        l.imballo = number(a->imbart, QStringLiteral("imbart"));
        l.prezzo = currency(a->przart, QStringLiteral("przart"));
        l.descrizione = storedocs::fixed(a->desart.toString(), 35);
        l.iva = integer(a->ivart, QStringLiteral("ivart"));
        l.desgru = a->desgru;
        p.recordLastOrder(code, db::Value(colli), oggi);
      } else {
        l.unitam = QStringLiteral("00");
        l.descrizione = storedocs::fixed(kNotFound, 35);
        l.desgru = storedocs::fixed(QString(), 20);
      }
      // Merged rows take a number too: the next new line skips it.
      ++riga;
      const QString ean = storedocs::lineEan(r.eanrig.toString());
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
        l.colli = l.imballo * colli;
        l.totrig = l.prezzo * colli * l.imballo;
        p.addLine(l);
      }
      p.deleteWorkingRow(r.rowid);
    }
    Command1->setVisible(false);
    Command2->setVisible(false);
    ProgressBar1->setVisible(false);
  });
}
