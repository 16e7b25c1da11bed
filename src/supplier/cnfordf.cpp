#include "supplier/cnfordf.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "supplier/supplierorderdoc.h"

namespace {

const QString kNoRows = QStringLiteral(" Attenzione !! Non esisteno articoli inseriti ");
const QString kPosted = QStringLiteral("Ordine Fornitore creato con successo ");
const QString kClosed = QString::fromUtf8("ATTENZIONE !!!. L'Ordine è chiuso e non può essere modificato");

// clang-format off
PostingLayout screenLayout() {
  return {.name = QStringLiteral("cnfordf"), .caption = QStringLiteral("Conferma Ordine "), .height = 5700,
          .label1 = {120, 120, 2400, 375}, .annow = {120, 480, 2400, 495}, .label10 = {4800, 120, 2400, 375},
          .datorw = {4800, 480, 2400, 495}, .check1 = {120, 1200, 3000, 495}, .numulw = {4800, 1200, 2400, 495},
          .check2 = {120, 1860, 3000, 495}, .numerow = {4800, 1860, 2400, 495}, .progressBar1 = {120, 2640, 8655, 375},
          .command1 = {3000, 3240, 2800, 1215}, .command2 = {120, 3240, 2800, 1215}, .annulla = {5975, 3240, 2800, 1215},
          .dateCaption = QStringLiteral("Data Ordine"), .newCaption = QStringLiteral("Primo Libero"),
          .confirmCaption = QStringLiteral("Confermi nuovo Ordine"), .appendCaption = QStringLiteral("Aggiunge a Ordine"),
          .exitPicture = 48, .appendFollowsMode = false, .lastCaption = QStringLiteral("Ultimo ordine"),
          .modeShowsButton = true};
}
// clang-format on

}  // namespace

cnfordf::cnfordf() : PostingFrame(screenLayout()) {
  Data3 = new forms::DataControl(this, "Data3");
  Command1->onClick = [this] { conferma(false); };
  Command2->onClick = [this] { conferma(true); };
}

void cnfordf::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  Data1->set(Modulo1.dbord, "SELECT * FROM ordine ");
  Data1->refresh();
  // Nothing to order: both runs stay offered and refuse for want of a number.
  if (Data1->recordset().eof()) return;
  Modulo1.nomfor = Data1->recordset()["desfor"].toString();

  anno_ = QDate::currentDate().year();
  annow->setText(QString::number(anno_));
  Modulo1.annodoc = anno_;
  auto d = db::Database::open(Modulo1.dbord);
  proponi(supplierorderdoc::nextFree(*d, anno_));
  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(false);
}

void cnfordf::proponi(qint64 numero) {
  Modulo1.numdoc = numero;
  numerow->setText(QString::number(numero));
  numulw->setText(QString::number(numero - 1));
}

void cnfordf::conferma(bool append) {
  if (!datiValidi() || !numeroValido()) return;

  std::optional<QString> refusal;
  QString failure;
  try {
    refusal = scrivi(append);
  } catch (const db::Error& e) {
    failure = e.report();
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  forms::CommandButton* button = append ? Command2 : Command1;
  if (!failure.isNull()) {
    // Rolled back: the screen goes back to where it was before the press.
    button->setVisible(true);
    ProgressBar1->setVisible(false);
    forms::msgBox(QString::fromUtf8("Attenzione !!  L'ordine non è stato registrato: nulla è stato salvato e "
                                    "la lista è rimasta com'era.\n") +
                      failure,
                  forms::vbCritical);
    return;
  }
  // Said once the transaction is over: no other terminal waits on a box.
  if (refusal) {
    forms::msgBox(*refusal, forms::vbOKOnly);
    return;
  }
  button->setVisible(false);
  if (!append) forms::msgBox(kPosted, forms::vbInformation);
  unload();
}

std::optional<QString> cnfordf::scrivi(bool append) {
  auto d = db::Database::open(Modulo1.dbconf);
  if (Modulo1.utente == 0) Modulo1.utente = 1;
  Modulo1.serie = supplierorderdoc::kSeries;
  // From the boxes: another screen may have changed the shared number since.
  Modulo1.numdoc = (append ? numulw : numerow)->text().toLongLong();
  Modulo1.annodoc = anno_;

  supplierorderdoc::Request r;
  r.utente = Modulo1.utente;
  r.anno = anno_;
  r.numero = Modulo1.numdoc;
  r.dataor = *num::parseDate(datorw->text());
  r.day = QDate::currentDate();
  r.codfor = Modulo1.forsel;
  r.nomfor = Modulo1.nomfor.shown();
  r.codlis = Modulo1.listino.shown();
  r.append = append;

  forms::CommandButton* button = append ? Command2 : Command1;
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  button->setVisible(false);
  const supplierorderdoc::Result res =
      supplierorderdoc::post(d, r, [this](int value) { ProgressBar1->setValue(value); });

  const QString which = QStringLiteral("n. %1 dell'anno %2").arg(r.numero).arg(r.anno);
  switch (res.outcome) {
    case supplierorderdoc::Outcome::Posted:
      return std::nullopt;
    case supplierorderdoc::Outcome::NoRows:
      // Nothing left to post: only the exit remains.
      return kNoRows;
    case supplierorderdoc::Outcome::NumberTaken:
      proponi(res.proposed);
      button->setVisible(true);
      ProgressBar1->setVisible(false);
      return QString::fromUtf8("Attenzione !!  L'ordine %1 è stato appena registrato da un altro terminale: "
                               "l'ordine non è stato registrato. Il prossimo numero libero è %2.")
          .arg(which)
          .arg(res.proposed);
    case supplierorderdoc::Outcome::NoOrder:
      button->setVisible(true);
      ProgressBar1->setVisible(false);
      return QStringLiteral(" Attenzione !!     Non esiste l'Ordine %1 a cui aggiungere gli articoli ").arg(which);
    case supplierorderdoc::Outcome::OtherSupplier:
      button->setVisible(true);
      ProgressBar1->setVisible(false);
      return QString::fromUtf8(" Attenzione !!     L'Ordine %1 è di un altro fornitore: gli articoli non sono "
                               "stati aggiunti ")
          .arg(which);
    case supplierorderdoc::Outcome::Closed:
      button->setVisible(true);
      ProgressBar1->setVisible(false);
      return kClosed;
    case supplierorderdoc::Outcome::TooManyLines:
      button->setVisible(true);
      ProgressBar1->setVisible(false);
      return QString::fromUtf8("Attenzione !!  L'ordine avrebbe più di 32767 righe: nulla è stato registrato.");
  }
  return std::nullopt;
}
