/*
 * The receipt confirmation screen keeps to the chosen supplier's rows of the working list
 * `carico`, proposes the year's next free receipt number and offers two ways to post: Command1
 * writes a new receipt and Command2 adds the lines to an existing one. Both buttons call conferma,
 * which hands scrivi to posta together with the message for a failed write. scrivi builds a
 * receiptdoc::Request from Modulo1 and the screen's fields, and turns each refusal into the
 * message to show. Only after a successful post is the button hidden and the screen unloaded.
 */
#include "stock/cnfordc.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "stock/receiptdoc.h"

namespace {

const QString kNothingToConfirm = QStringLiteral(" Attenzione !!     Non ci sono carichi da confermare");

PostingLayout screenLayout() {
  PostingLayout l = goodsPostingLayout({.name = QStringLiteral("cnfordc"),
                                          .caption = QStringLiteral("Conferma Carico"),
                                          .dateCaption = QStringLiteral("Data Ordine"),
                                          .confirmCaption = QStringLiteral("Confermi nuovo Carico"),
                                          .appendCaption = QStringLiteral("Aggiunge a Carico"),
                                          .lastCaption = QStringLiteral("Ultimo ordine")});
  return l;
}

}  // namespace

cnfordc::cnfordc() : PostingFrame(screenLayout()) {
  Command1->setBackColor(0xFFC0C0);
  Command2->setBackColor(0xC0C0FF);
  Data3 = new forms::DataControl(this, "Data3");
  // A new receipt under the proposed number; Command2 instead adds its lines to the existing
  // receipt with that number.
  Command1->onClick = [this] { conferma(false); };
  Command2->onClick = [this] { conferma(true); };
  diChi_ = QStringLiteral("di altri fornitori");
}

void cnfordc::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  // The chosen supplier's rows: another terminal may be receiving another
  // supplier's goods into the same list.
  if (!caricaPropri(QStringLiteral("carico"))) {
    forms::msgBox(lasciate_ > 0 ? nienteDiProprio() : kNothingToConfirm, forms::vbOKOnly);
    return;
  }
  // The supplier's name from Data1's current record; velto01b's delete question shows it.
  Modulo1.nomfor = Data1->recordset()["desfor"].toString();

  annow->setText(QString::number(QDate::currentDate().year()));
  // The year every request from this screen is made for.
  Modulo1.annodoc = QDate::currentDate().year();
  auto d = db::Database::open(Modulo1.dbord);
  // The year's highest receipt number plus one: with receipts up to 41 already written, 42 is
  // proposed.
  proponi(receiptdoc::nextFree(*d, Modulo1.annodoc));
  ProgressBar1->setVisible(false);
  offriNuovo();
}

void cnfordc::conferma(bool append) {
  forms::CommandButton* button = append ? Command2 : Command1;
  // When posta returns false the screen stays open with its button, so the user can try again.
  if (!posta([this, append] { return scrivi(append); },
             QString::fromUtf8("Attenzione !!  Il carico non è stato confermato: nulla è stato registrato.")))
    return;
  button->setVisible(false);
  // lasciate_ is set from res.others by scrivi, whatever the outcome.
  diciLasciate();
  unload();
}

std::optional<QString> cnfordc::scrivi(bool append) {
  auto d = db::Database::open(Modulo1.dbconf);
  // A user of 0 is written as 1, the same as the Request's default.
  if (Modulo1.utente == 0) Modulo1.utente = 1;
  Modulo1.serie = receiptdoc::kSeries;
  receiptdoc::Request r;
  r.utente = Modulo1.utente;
  r.anno = Modulo1.annodoc;
  r.numero = Modulo1.numdoc;
  r.dataor = *num::parseDate(datorw->text());
  r.day = QDate::currentDate();
  r.append = append;
  // Only this supplier's rows of `carico` are posted and deleted.
  r.codfor = Modulo1.forsel;

  forms::CommandButton* button = append ? Command2 : Command1;
  const receiptdoc::Result res = receiptdoc::post(d, r, avvia(button));
  // Kept for the messages in load and diciLasciate.
  lasciate_ = res.others;

  // After a refusal the pressed button is offered again; NoRows leaves only the exit.
  if (res.outcome != receiptdoc::Outcome::Posted && res.outcome != receiptdoc::Outcome::NoRows) rioffri(button);
  switch (res.outcome) {
    case receiptdoc::Outcome::Posted:
      return std::nullopt;
    case receiptdoc::Outcome::NoRows:
      // Nothing left to post: only the exit remains.
      return nienteDiProprio();
    case receiptdoc::Outcome::NoReceipt:
      // Another terminal deleted it since the screen proposed it.
      return nonEsiste(QStringLiteral("il Carico"), r.numero, r.anno);
    case receiptdoc::Outcome::TooManyLines:
      return QString::fromUtf8("Attenzione !!  Il carico ha più di 32767 righe: nulla è stato registrato.");
    case receiptdoc::Outcome::NumberTaken:
      // The next free number is proposed for another try.
      proponi(res.proposed);
      return QString::fromUtf8("Attenzione!   Il carico numero %1 dell'anno %2 esiste già: il carico non è "
                               "stato confermato. Il prossimo numero libero è %3.")
          .arg(r.numero)
          .arg(r.anno)
          .arg(res.proposed);
  }
  // Reached only by a value outside the enumeration.
  return std::nullopt;
}
