/*
 * Confirms the customer order list as a new sales delivery note. load sets the date to today and
 * binds Data1 to the customer in Modulo1.clisel. When that customer exists, load also sets the
 * year, the document type and its series, and proposes a number. A press on Command1 runs
 * conferma, which has posta run scrivi. scrivi builds the note from Modulo1 and the screen, lets
 * deliverynote::write post it, and turns each refusal into the message to show.
 */
#include "customerorders/cnfddt.h"

#include <QDate>
#include <optional>

#include "data/deliverynote.h"
#include "data/modulo1.h"
#include "data/numbering.h"
#include "db/database.h"
#include "base/numfmt.h"

namespace {

// The message for Outcome::NoType, when the delivery note type has no series in the numbering
// tables.
const QString kNoType =
    QStringLiteral("Attenzione!   manca il tipo documento -DDTVEN- Vedi tabella TIPODOC");

// clang-format off
PostingLayout screenLayout() {
  // The constructor later places Label2 at the rectangle of command1, and descliw between the
  // check2 row and the progress bar, in these same units.
  return {.name = QStringLiteral("cnfddt"), .caption = QStringLiteral("Conferma Ordine "), .height = 6900,
          .label1 = {120, 120, 2400, 375}, .annow = {120, 480, 2400, 495}, .label10 = {4800, 120, 2400, 375},
          .datorw = {4800, 480, 2400, 495}, .check1 = {120, 1200, 3000, 495}, .numulw = {4800, 1200, 2400, 495},
          .check2 = {120, 1860, 3000, 495}, .numerow = {4800, 1860, 2400, 495}, .progressBar1 = {120, 3180, 8655, 375},
          .command1 = {120, 3720, 8655, 1335}, .command2 = {120, 5280, 4200, 1215}, .annulla = {4575, 5280, 4200, 1215},
          .dateCaption = QStringLiteral("Data DDT"), .newCaption = QStringLiteral("Nuovo DDT"),
          .confirmCaption = QStringLiteral("Confermi Nuovo DDT"), .appendCaption = QStringLiteral("Aggiunge a DDT"),
          .exitPicture = 48, .appendFollowsMode = false};
}
// clang-format on

}  // namespace

cnfddt::cnfddt() : PostingFrame(screenLayout()) {
  numulw->setForeColor(0xC000);
  numerow->setForeColor(0xFF0000);
  Command1->setFontSize(14, true);
  // Nothing in the system appends to a delivery note: the button stays disabled.
  Command2->setEnabled(false);

  descliw = new forms::TextBox(this, "descliw", 120, 2520, 8655, 495);
  descliw->setLocked(true);
  // Made after the shared controls: Tab still reaches it right after the number.
  setTabOrder(numerow, descliw);

  // Under the button, in its place; it shows only once a note has been written.
  Label2 = new forms::Label(this, "Label2", QString::fromUtf8("il DDT è stato creato"), 120, 3720, 8655,
                            1335);
  Label2->setForeColor(0x0000FF);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setVisible(false);
  // Behind the button it stands in for.
  Label2->stackUnder(Command1);

  Data3 = new forms::DataControl(this, "Data3");

  // The only path to conferma.
  Command1->onClick = [this] { conferma(); };
  diChi_ = QStringLiteral("di ordini a fornitori");
}

void cnfddt::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  // Only a customer present in `clienti` lets load go on; otherwise it returns with the date set
  // but the year, number, buttons and name left as they were.
  Data1->set(Modulo1.dbdati, "SELECT * FROM clienti where codcliente = ?", {db::Value(int(Modulo1.clisel))});
  Data1->refresh();
  if (Data1->recordset().eof()) return;

  annow->setText(QString::number(QDate::currentDate().year()));
  // annodoc is read back from the box, so the year used for numbering is the one shown.
  Modulo1.annodoc = num::toLong(num::val(annow->text()));

  auto d = db::Database::open(Modulo1.dbdati);
  Modulo1.tipdoc = deliverynote::kType;
  // When the type has no series, Modulo1.serie keeps its previous value, and write then refuses
  // with NoType.
  if (auto s = numbering::seriesOf(*d, Modulo1.tipdoc.str())) Modulo1.serie = *s;

  numbering::Key key{Modulo1.utente, Modulo1.serie, Modulo1.annodoc};
  proponi(numbering::proposedNumber(*d, key));
  // After an earlier note, conferma left Command1 hidden; a new load shows it again and hides the
  // bar until writing starts.
  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(true);
  descliw->setText(Modulo1.nomcli.shown());
  Command1->setFocus();
}

void cnfddt::conferma() {
  // Label2 needs no hiding on a failure: a press finds it hidden.
  if (!posta([this] { return scrivi(); },
             QString::fromUtf8("Attenzione !!  Il DDT non è stato creato: nulla è stato registrato.")))
    return;
  // Reached only after a written note: hiding the button stops a second press on the emptied list,
  // and Label2 takes its place.
  Command1->setVisible(false);
  ProgressBar1->setVisible(false);
  Label2->setVisible(true);
  diciLasciate();
}

std::optional<QString> cnfddt::scrivi() {
  auto d = db::Database::open(Modulo1.dbdati);
  const deliverynote::Note note{.utente = Modulo1.utente,
                                .anno = Modulo1.annodoc,
                                .numero = Modulo1.numdoc,
                                .data = *num::parseDate(datorw->text()),
                                .cliente = int(Modulo1.clisel),
                                .dsccliente = Modulo1.nomcli,
                                .codlis = Modulo1.listino};
  Modulo1.tipdoc = deliverynote::kType;

  // write calls progress only once its checks pass and lines are being posted, so a refusal never
  // shows the bar or hides the button.
  bool started = false;
  const deliverynote::Result r = deliverynote::write(d, note, [&](int value) {
    if (!started) {
      started = true;
      ProgressBar1->setVisible(true);
      Command1->setVisible(false);
    }
    ProgressBar1->setValue(value);
  });
  // r.serie is empty only for NoType; otherwise it is kept even when the write is refused.
  if (r.serie) Modulo1.serie = *r.serie;
  // Set on every outcome but NoType, which returns before write counts the supplier side's rows.
  lasciate_ = r.others;

  switch (r.outcome) {
    case deliverynote::Outcome::Written:
      return std::nullopt;
    case deliverynote::Outcome::NoType:
      return kNoType;
    case deliverynote::Outcome::NoRows:
      return nienteDiProprio();
    case deliverynote::Outcome::NumberTaken:
      // The next free number is proposed for another try.
      proponi(r.proposed);
      // Example: if 15 is taken and the year's highest note is 20, 21 is proposed.
      return QString::fromUtf8("Attenzione!   Il DDT numero %1 dell'anno %2 esiste già: il DDT non è "
                               "stato creato. Il prossimo numero libero è %3.")
          .arg(note.numero)
          .arg(note.anno)
          .arg(r.proposed);
  }
  return std::nullopt;
}
