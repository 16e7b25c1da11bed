#include "stock/cnfordc.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "stock/receiptdoc.h"

namespace {

const QString kNothingToConfirm = QStringLiteral(" Attenzione !!     Non ci sono carichi da confermare");
const QString kNoRows = QStringLiteral(" Attenzione !! Non esisteno articoli inseriti ");
const QString kNoReceipt = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine ");

// clang-format off
PostingLayout screenLayout() {
  return {.name = QStringLiteral("cnfordc"), .caption = QStringLiteral("Conferma Carico"), .height = 5700,
          .label1 = {120, 120, 2400, 375}, .annow = {120, 480, 2400, 495}, .label10 = {4800, 120, 2400, 375},
          .datorw = {4800, 480, 2400, 495}, .check1 = {120, 1200, 3000, 495}, .numulw = {4800, 1200, 2400, 495},
          .check2 = {120, 1860, 3000, 495}, .numerow = {4800, 1860, 2400, 495}, .progressBar1 = {120, 2640, 8655, 375},
          .command1 = {3000, 3240, 2800, 1215}, .command2 = {120, 3240, 2800, 1215}, .annulla = {5975, 3240, 2800, 1215},
          .dateCaption = QStringLiteral("Data Ordine"), .newCaption = QStringLiteral("Primo Libero"),
          .confirmCaption = QStringLiteral("Confermi nuovo Carico"), .appendCaption = QStringLiteral("Aggiunge a Carico"),
          .exitPicture = 48, .appendFollowsMode = false, .lastCaption = QStringLiteral("Ultimo ordine"),
          .modeShowsButton = true};
}
// clang-format on

}  // namespace

cnfordc::cnfordc() : PostingFrame(screenLayout()) {
  Command1->setBackColor(0xFFC0C0);
  Command2->setBackColor(0xC0C0FF);
  Data3 = new forms::DataControl(this, "Data3");
  Command1->onClick = [this] { conferma(false); };
  Command2->onClick = [this] { conferma(true); };
}

void cnfordc::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  Data1->set(Modulo1.dbord, "SELECT * FROM carico ");
  Data1->refresh();
  if (Data1->recordset().eof()) {
    forms::msgBox(kNothingToConfirm, forms::vbOKOnly);
    return;
  }
  Modulo1.nomfor = Data1->recordset()["desfor"].toString();

  annow->setText(QString::number(QDate::currentDate().year()));
  Modulo1.annodoc = QDate::currentDate().year();
  auto d = db::Database::open(Modulo1.dbord);
  Modulo1.numdoc = receiptdoc::nextFree(*d, Modulo1.annodoc);
  numerow->setText(QString::number(Modulo1.numdoc));
  numulw->setText(QString::number(Modulo1.numdoc - 1));
  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(false);
}

void cnfordc::conferma(bool append) {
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
    forms::msgBox(QString::fromUtf8("Attenzione !!  Il carico non è stato confermato: nulla è stato "
                                    "registrato.\n") +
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
  unload();
}

std::optional<QString> cnfordc::scrivi(bool append) {
  auto d = db::Database::open(Modulo1.dbconf);
  if (Modulo1.utente == 0) Modulo1.utente = 1;
  Modulo1.serie = receiptdoc::kSeries;
  receiptdoc::Request r;
  r.utente = Modulo1.utente;
  r.anno = Modulo1.annodoc;
  r.numero = Modulo1.numdoc;
  r.dataor = *num::parseDate(datorw->text());
  r.day = QDate::currentDate();
  r.append = append;

  forms::CommandButton* button = append ? Command2 : Command1;
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  button->setVisible(false);
  const receiptdoc::Result res = receiptdoc::post(d, r, [this](int value) { ProgressBar1->setValue(value); });

  switch (res.outcome) {
    case receiptdoc::Outcome::Posted:
      return std::nullopt;
    case receiptdoc::Outcome::NoRows:
      // Nothing left to post: only the exit remains.
      return kNoRows;
    case receiptdoc::Outcome::NoReceipt:
      button->setVisible(true);
      return kNoReceipt;
    case receiptdoc::Outcome::TooManyLines:
      button->setVisible(true);
      return QString::fromUtf8("Attenzione !!  Il carico ha più di 32767 righe: nulla è stato registrato.");
    case receiptdoc::Outcome::NumberTaken:
      // The next free number is proposed for another try.
      Modulo1.numdoc = res.proposed;
      numerow->setText(QString::number(res.proposed));
      numulw->setText(QString::number(res.proposed - 1));
      button->setVisible(true);
      return QString::fromUtf8("Attenzione!   Il carico numero %1 dell'anno %2 esiste già: il carico non è "
                               "stato confermato. Il prossimo numero libero è %3.")
          .arg(r.numero)
          .arg(r.anno)
          .arg(res.proposed);
  }
  return std::nullopt;
}
