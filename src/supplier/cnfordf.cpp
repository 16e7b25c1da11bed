/*
 * Posts the chosen supplier's rows of the ordine working list as a numbered supplier order, either
 * a new one or rows added to an existing order. load shows today's date, loads the supplier's rows
 * and proposes the next free number for the current year, which stays fixed in anno_. Command1
 * posts a new order and Command2 appends. Both go through posta, which runs scrivi; scrivi builds
 * the request for supplierorderdoc::post and turns each refusal outcome into the message to show.
 */
#include "supplier/cnfordf.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "supplier/supplierorderdoc.h"

namespace {

const QString kPosted = QStringLiteral("Ordine Fornitore creato con successo ");
const QString kClosed = QString::fromUtf8("ATTENZIONE !!!. L'Ordine è chiuso e non può essere modificato");

PostingLayout screenLayout() {
  PostingLayout l = goodsPostingLayout({.name = QStringLiteral("cnfordf"),
                                          .caption = QStringLiteral("Conferma Ordine "),
                                          .dateCaption = QStringLiteral("Data Ordine"),
                                          .confirmCaption = QStringLiteral("Confermi nuovo Ordine"),
                                          .appendCaption = QStringLiteral("Aggiunge a Ordine"),
                                          .lastCaption = QStringLiteral("Ultimo ordine")});
  return l;
}

}  // namespace

cnfordf::cnfordf() : PostingFrame(screenLayout()) {
  Data3 = new forms::DataControl(this, "Data3");
  Command1->onClick = [this] { conferma(false); };
  Command2->onClick = [this] { conferma(true); };
  diChi_ = QStringLiteral("del cliente o di altri fornitori");
}

void cnfordf::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  // The chosen supplier's rows: the customer's order and other suppliers'
  // share the table.
  // Nothing to order: both runs stay offered and refuse for want of a number.
  if (!caricaPropri(QStringLiteral("ordine"))) {
    if (lasciate_ > 0) forms::msgBox(nienteDiProprio(), forms::vbOKOnly);
    return;
  }
  // The supplier name comes from the loaded rows' desfor and is carried in Modulo1.nomfor into the
  // request.
  Modulo1.nomfor = Data1->recordset()["desfor"].toString();

  anno_ = QDate::currentDate().year();
  annow->setText(QString::number(anno_));
  Modulo1.annodoc = anno_;
  auto d = db::Database::open(Modulo1.dbord);
  // The next free number is read from the order database, while scrivi writes through
  // Modulo1.dbconf.
  proponi(supplierorderdoc::nextFree(*d, anno_));
  ProgressBar1->setVisible(false);
  offriNuovo();
}

void cnfordf::conferma(bool append) {
  forms::CommandButton* button = append ? Command2 : Command1;
  if (!posta([this, append] { return scrivi(append); },
             QString::fromUtf8("Attenzione !!  L'ordine non è stato registrato: nulla è stato salvato e la "
                               "lista è rimasta com'era.")))
    return;
  button->setVisible(false);
  // Only a new order gets the success message, and an append closes the form silently; either way
  // the rows left for others are reported before unloading.
  if (!append) forms::msgBox(kPosted, forms::vbInformation);
  diciLasciate();
  unload();
}

std::optional<QString> cnfordf::scrivi(bool append) {
  auto d = db::Database::open(Modulo1.dbconf);
  // A user of 0 is replaced by 1 before it goes into the request.
  if (Modulo1.utente == 0) Modulo1.utente = 1;
  Modulo1.serie = supplierorderdoc::kSeries;
  // From the boxes: another screen may have changed the shared number since.
  Modulo1.numdoc = (append ? numulw : numerow)->text().toLongLong();
  Modulo1.annodoc = anno_;

  supplierorderdoc::Request r;
  r.utente = Modulo1.utente;
  r.anno = anno_;
  r.numero = Modulo1.numdoc;
  // The dereference takes the date box to hold a date the parser accepts by this point.
  r.dataor = *num::parseDate(datorw->text());
  r.day = QDate::currentDate();
  r.codfor = Modulo1.forsel;
  r.nomfor = Modulo1.nomfor.shown();
  r.codlis = Modulo1.listino.shown();
  r.append = append;

  forms::CommandButton* button = append ? Command2 : Command1;
  const supplierorderdoc::Result res = supplierorderdoc::post(d, r, avvia(button));
  // The count of rows left over is kept whatever the outcome.
  lasciate_ = res.others;

  // Every refusal except NoRows offers the button again for another try.
  if (res.outcome != supplierorderdoc::Outcome::Posted && res.outcome != supplierorderdoc::Outcome::NoRows)
    rioffri(button);
  const QString which = QStringLiteral("n. %1 dell'anno %2").arg(r.numero).arg(r.anno);
  switch (res.outcome) {
    case supplierorderdoc::Outcome::Posted:
      return std::nullopt;
    case supplierorderdoc::Outcome::NoRows:
      // Nothing left to post: only the exit remains.
      return nienteDiProprio();
    case supplierorderdoc::Outcome::NumberTaken:
      // The next free number goes into the boxes, so the next press posts under it.
      proponi(res.proposed);
      return QString::fromUtf8("Attenzione !!  L'ordine %1 è stato appena registrato da un altro terminale: "
                               "l'ordine non è stato registrato. Il prossimo numero libero è %2.")
          .arg(which)
          .arg(res.proposed);
    case supplierorderdoc::Outcome::NoOrder:
      return nonEsiste(QStringLiteral("l'Ordine"), r.numero, r.anno);
    case supplierorderdoc::Outcome::OtherSupplier:
      return QString::fromUtf8(" Attenzione !!     L'Ordine %1 è di un altro fornitore: gli articoli non sono "
                               "stati aggiunti ")
          .arg(which);
    case supplierorderdoc::Outcome::Closed:
      return kClosed;
    case supplierorderdoc::Outcome::TooManyLines:
      return QString::fromUtf8("Attenzione !!  L'ordine avrebbe più di 32767 righe: nulla è stato registrato.");
  }
  return std::nullopt;
}
