/*
 * The screen of one pre-receipt, chosen through Modulo1.numope. Opening it first settles a sending
 * an earlier attempt left half done, then lists the pre-receipt's rows. "CONFERMA SCONTRINO"
 * brings up the till choice; a till button looks up that till's path in `casse`, and
 * Travaso_Scontrino hands both to tilltransfer::transfer, turning each outcome into a confirmation
 * or a message. Once confirmed, Command9 covers the till buttons, so only the choice's "USCITA" is
 * left; it closes this screen and reopens the list anew.
 */
#include "tills/sco04.h"

#include <QApplication>
#include <QDateTime>

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "screens/listscreen.h"
#include "screens/look.h"
#include "tills/heading.h"
#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/transfer.h"
#include "tills/waiting.h"

namespace {

// Follows an "already in till N" phrase: the till holds the records, but the rows could not be
// marked, and `detail` carries the reported error.
QString notMarkedYet(const tilltransfer::Result& r) {
  return QStringLiteral("ma non ancora segnato come trasferito: sarà segnato al prossimo tentativo. %1").arg(r.detail);
}

QString notConnected(int till) { return QStringLiteral("Attenzione.... Cassa %1 non collegata").arg(till); }

}  // namespace

sco04::sco04() : forms::Form(QStringLiteral("sco04"), QStringLiteral("Consultazione Scontrino"), 8775, 10335) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Numero"), 0, 0, 1575, 345);
  operw = new forms::TextBox(this, "operw", 0, 360, 1575, 720);
  Label2 = new forms::Label(this, "Label2", QStringLiteral("Descrizione"), 1560, 0, 7095, 345);
  descliw = new forms::TextBox(this, "descliw", 1560, 360, 7095, 720);
  tills::headingType(operw, descliw);
  ord = new forms::Grid(this, "ord", 0, 1200, 8655, 6735);
  Data1 = new forms::DataControl(this, "Data1");
  ord->bind(Data1);

  using screens::colourButton;
  Command5 = colourButton(this, "Command5", "INSERISCO\nARTICOLI", 120, 8280, 2655, 1575, 0xFFC0C0, 14);
  Command2 = colourButton(this, "Command2", "CONFERMA\nSCONTRINO", 2880, 8280, 2655, 1575, 0xC0E0FF, 14);
  Command1 = colourButton(this, "Command1", "USCITA", 5760, 8280, 2895, 1575, 0xC0C0FF, 16);

  // Lies over the bottom row once shown: only the till choice is in reach.
  Frame1 = new forms::Frame(this, "Frame1", QStringLiteral("SELEZIONE CASSA"), 0, 6120, 8655, 3735);
  // Filled, the frame paints over the buttons beneath it instead of letting them show through.
  Frame1->setAutoFillBackground(true);
  Frame1->hide();
  Command4 = colourButton(Frame1, "Command4", "1", 240, 720, 1815, 1335, 0xFFC0C0, 28);
  Command3 = colourButton(Frame1, "Command3", "2", 2280, 720, 1815, 1335, 0xFFC0C0, 28);
  Command6 = colourButton(Frame1, "Command6", "3", 4320, 720, 1815, 1335, 0xFFC0C0, 28);
  Command7 = colourButton(Frame1, "Command7", "4", 6360, 720, 1815, 1335, 0xFFC0C0, 28);
  // Same origin as till "1" and as wide as the frame, so once shown and raised it hides all the
  // till buttons, while Command8 below it stays in reach.
  Command9 = colourButton(Frame1, "Command9", "Scontrino Confermato", 240, 720, 8055, 1335, 0xC0FFC0, 20);
  Command9->hide();
  Command8 = colourButton(Frame1, "Command8", "USCITA", 5280, 2160, 2895, 1335, 0xC0C0FF, 16);
  Label3 = new forms::Label(Frame1, "Label3", QString(), 240, 2160, 4935, 1335);
  Label3->setWordWrap(true);
  Label3->hide();

  // When tills::refusedLines answers true for this pre-receipt, the entry screen is not opened.
  Command5->onClick = [] {
    if (tills::refusedLines(Modulo1.numope)) return;
    forms::show<sco02>();
  };
  Command2->onClick = [this] { showTillChoice(); };
  Command1->onClick = [this] { unload(); };
  Command4->onClick = [this] { chooseTill(1); };
  Command3->onClick = [this] { chooseTill(2); };
  Command6->onClick = [this] { chooseTill(3); };
  Command8->onClick = [this] { leaveTillChoice(); };
  ord->onClick = [this] { openLine(); };
}

void sco04::load() {
  screens::resetOnOpening();
  // With no archive chosen, the heading and grid stay as screens::resetOnOpening left them.
  if (!screens::archiveSelected(Modulo1.dbdati)) return;
  tills::showHeading(operw, descliw);
  // Left half-sent by an earlier attempt: if its till has it, it is
  // completed here and shown as confirmed.
  try {
    tilltransfer::Result r;
    {
      // The braces end the Waiting object with the call, before confirmed() or any message box
      // runs.
      const tills::Waiting w(this, tills::kCheckingTills);
      r = tilltransfer::complete(db::Database::open(Modulo1.dbdati), Modulo1.numope);
    }
    // Both mean the till already holds the pre-receipt, so the screen opens with the till buttons
    // covered, as after a press.
    if (r.outcome == tilltransfer::Outcome::Completed || r.outcome == tilltransfer::Outcome::NotMarked) confirmed(r);
    if (r.outcome == tilltransfer::Outcome::TicketChanged)
      forms::msgBox(ticketChanged(Modulo1.numope, r.detail), forms::vbCritical);
  } catch (const db::Error& e) {
    e.report();
  }
  Data1->set(Modulo1.dbdati,
             // In the order the lines were entered.
             QStringLiteral("SELECT [eanrig] as Ean,[Descrizione] as Descrizione,[colli] as Qta FROM scontrini WHERE oper = ? "
                            "and codope <> 13 ORDER BY rowid"),
             {db::Value(qlonglong(Modulo1.numope))});
  Data1->refresh();
  vedo();
}

void sco04::vedo() { screens::columnWidths(ord, {2500, 5000, 800}); }

void sco04::openLine() {
  // Row 0 of the grid is its header: a click there, or with no current row, opens nothing.
  if (ord->mouseRow() <= 0 || ord->row() <= 0) return;
  // Column 1 of the clicked row becomes the code the entry screen opens on.
  Modulo1.eansel = ord->textMatrix(ord->row(), 1);
  forms::show<sco02>();
}

// Only the first `casse` row with this number counts. A row found with an empty path still goes
// on: transfer() answers NotConnected for it.
void sco04::chooseTill(int till) {
  const std::shared_ptr<db::Database> d = db::Database::open(Modulo1.dbdati);
  db::Recordset casse =
      d->query(QStringLiteral("SELECT percorsoint FROM casse WHERE numero = ? ORDER BY rowid LIMIT 1"), {till});
  if (casse.eof()) {
    forms::msgBox(notConnected(till), forms::vbCritical);
    return;
  }
  Modulo1.dbcassa = casse["percorsoint"].toString();
  Travaso_Scontrino(till);
}

void sco04::showTillChoice() {
  // Put back at the bottom each time, raised above the bottom row of buttons.
  Frame1->move(0, 6120);
  Frame1->show();
  Frame1->raise();
}

void sco04::waiting(int till, bool on) {
  // Every button of the till choice, Command9 included, takes no press while a till is written.
  const auto buttons = {Command4, Command3, Command6, Command7, Command8, Command9};
  if (on) {
    for (forms::CommandButton* b : buttons) b->setEnabled(false);
    Label3->setText(QStringLiteral("Invio alla cassa %1 in corso...").arg(till));
    Label3->show();
    Label3->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The transfer runs without returning to the event loop; repaint() draws the notice now
    // instead of after it.
    Label3->repaint();
    return;
  }
  // Presses made while waiting reach the buttons now, while they take none.
  QApplication::processEvents();
  QApplication::restoreOverrideCursor();
  Label3->hide();
  for (forms::CommandButton* b : buttons) b->setEnabled(true);
}

// Builds the request from Modulo1, with transferStep as the hook for each step. Both paths call
// waiting(till, false) before any message, so no box opens over a disabled choice.
void sco04::Travaso_Scontrino(int till) {
  using tilltransfer::Outcome;
  tilltransfer::Result r;
  waiting(till, true);
  try {
    tilltransfer::Request req;
    req.number = Modulo1.numope;
    req.till = till;
    req.tillPath = Modulo1.dbcassa;
    req.now = QDateTime::currentDateTime();
    req.at = transferStep;
    r = tilltransfer::transfer(db::Database::open(Modulo1.dbdati), req);
  } catch (const db::Error& e) {
    waiting(till, false);
    // Thrown only before the till holds anything: it can be sent again.
    forms::msgBox(QStringLiteral("Attenzione.... Scontrino non trasferito: in cassa non è stato scritto nulla. %1")
                      .arg(e.report()),
                  forms::vbCritical);
    return;
  }
  waiting(till, false);
  switch (r.outcome) {
    case Outcome::Transferred:
      confirmed(r);
      return;
    // An earlier sending was settled during this press. If it went to the till pressed, that
    // counts as a confirmation; otherwise notSent() names the other till. Example: a press on 2
    // while till 1 had taken it gives r.till 1, shown as "è già in cassa 1".
    case Outcome::Completed:
    case Outcome::NotMarked:
      if (r.till == till) confirmed(r);
      else notSent(till, r);
      return;
    case Outcome::NoRows:
      // Deleted meanwhile, on another terminal.
      forms::msgBox(QStringLiteral("Attenzione.... Scontrino %1 non trovato: alla cassa %2 non è stato inviato nulla.")
                        .arg(Modulo1.numope)
                        .arg(till),
                    forms::vbCritical);
      return;
    // An empty path in `casse`: nothing was opened.
    case Outcome::NotConnected:
      forms::msgBox(notConnected(till), forms::vbCritical);
      return;
    case Outcome::Unreachable:
      forms::msgBox(QStringLiteral("Attenzione.... Cassa %1 non raggiungibile. %2").arg(till).arg(r.detail),
                    forms::vbCritical);
      return;
    // r.till is 0 when none of the tills could name itself as holder.
    case Outcome::AlreadyTransferred:
      forms::msgBox(r.till ? QStringLiteral("Attenzione.... Scontrino già trasferito in cassa %1").arg(r.till)
                           : QStringLiteral("Attenzione.... Scontrino già trasferito in cassa"),
                    forms::vbCritical);
      return;
    case Outcome::BadTicket:
      forms::msgBox(QStringLiteral("Attenzione.... Scontrino bilancia %1 non leggibile: scontrino non trasferito")
                        .arg(r.detail),
                    forms::vbCritical);
      return;
    case Outcome::TicketChanged:
      forms::msgBox(ticketChanged(Modulo1.numope, r.detail), forms::vbCritical);
      return;
    // r.till is the till of the unfinished sending, which can differ from the one pressed. Only
    // when they match can the pre-receipt already be in the till pressed.
    case Outcome::Unverified:
      forms::msgBox(QStringLiteral("Attenzione.... L'invio dello scontrino alla cassa %1 non è concluso e la cassa "
                                   "ora %2: %3. Riprovare %4. %5")
                        .arg(r.till)
                        .arg(tillAway(r.readOnly, r.writeProtected))
                        .arg(r.till == till ? QStringLiteral("potrebbe essere già in cassa %1").arg(till)
                                            : QStringLiteral("alle altre casse non è stato inviato nulla"))
                        .arg(tillBack(r.till, r.readOnly, r.writeProtected))
                        .arg(r.detail),
                    forms::vbCritical);
      return;
    case Outcome::Deleted:
    case Outcome::Lost:
      notSent(till, r);
      return;
  }
}

// Picks the reason in a fixed order. Completed and NotMarked name the till that holds it, and
// Deleted names the other terminal's deletion. For the others, r.till 0 means the other terminal
// gave the key up without naming a till; elsewhereDone means that till has it and all rows are
// marked. Only Completed is a mere warning, since the pre-receipt is safely in a till.
void sco04::notSent(int till, const tilltransfer::Result& r) {
  using tilltransfer::Outcome;
  const QString head = QStringLiteral("Attenzione.... Scontrino non inviato alla cassa %1: ").arg(till);
  QString why;
  if (r.outcome == Outcome::Completed)
    why = QStringLiteral("è già in cassa %1.").arg(r.till);
  else if (r.outcome == Outcome::NotMarked)
    why = QStringLiteral("è già in cassa %1, ").arg(r.till) + notMarkedYet(r);
  else if (r.outcome == Outcome::Deleted)
    why = QStringLiteral("un altro terminale lo ha eliminato.");
  else if (r.till == 0)
    why = QStringLiteral("un altro terminale ne ha annullato l'invio. Riprovare.");
  else if (r.elsewhereDone)
    why = QStringLiteral("un altro terminale lo ha inviato alla cassa %1.").arg(r.till);
  else
    why = QStringLiteral("un altro terminale lo sta inviando alla cassa %1.").arg(r.till);
  forms::msgBox(head + why, r.outcome == Outcome::Completed ? forms::vbExclamation : forms::vbCritical);
  tellUndeleted(r.undeleted);
}

// Transferred gets no box of its own: the shown Command9 is the confirmation. Modulo1.numrig takes
// the count of rows sent.
void sco04::confirmed(const tilltransfer::Result& r) {
  using tilltransfer::Outcome;
  Modulo1.numrig = r.rows;
  showTillChoice();
  Command9->show();
  Command9->raise();
  if (r.outcome == Outcome::Completed)
    forms::msgBox(QStringLiteral("Scontrino già in cassa %1: ora segnato come trasferito").arg(r.till),
                  forms::vbInformation);
  else if (r.outcome == Outcome::NotMarked)
    forms::msgBox(QStringLiteral("Attenzione.... Scontrino in cassa %1 ").arg(r.till) + notMarkedYet(r),
                  forms::vbExclamation);
  tellUndeleted(r.undeleted);
}

// One box per ticket name, in the order given.
void sco04::tellUndeleted(const QStringList& tickets) {
  for (const QString& t : tickets)
    forms::msgBox(QStringLiteral("Attenzione.... Scontrino bilancia %1 non cancellato: va cancellato a mano").arg(t),
                  forms::vbExclamation);
}

// writeProtected is tested first, so it wins over readOnly. Example: readOnly true with
// writeProtected false gives "non si può scrivere"; both false give "non risponde".
QString sco04::tillAway(bool readOnly, bool writeProtected) {
  if (writeProtected) return QStringLiteral("è in sola lettura");
  return readOnly ? QStringLiteral("non si può scrivere") : QStringLiteral("non risponde");
}

QString sco04::tillBack(int till, bool readOnly, bool writeProtected) {
  // A press on that very till ends a sending whose till nobody can write.
  if (writeProtected)
    return QStringLiteral("dopo aver premuto la cassa %1 da \"Vedo Scontrini\", che ne annulla l'invio").arg(till);
  return (readOnly ? QStringLiteral("quando nella cassa %1 si può scrivere")
                   : QStringLiteral("quando la cassa %1 è raggiungibile"))
      .arg(till);
}

// Static: also used for the messages shown on opening here and on the list screen.
QString sco04::ticketChanged(qint16 number, const QString& ticket) {
  return QStringLiteral("Attenzione.... Scontrino %1: lo scontrino bilancia %2 non è più la pesata con cui la riga "
                        "della bilancia è stata scritta o inviata (è cambiato, o non c'è più). Scontrino non "
                        "trasferito: in cassa non è stato scritto nulla. La riga della bilancia va pesata di nuovo, "
                        "oppure eliminata dallo scontrino.")
      .arg(number)
      .arg(ticket);
}

void sco04::leaveTillChoice() {
  Frame1->hide();
  unload();
  // The main screen's heading boxes are emptied only when that screen is loaded.
  if (sco01* m = forms::loaded<sco01>()) {
    m->descliw->clear();
    m->operw->clear();
    m->descliw->update();
    m->operw->update();
  }
  // Read afresh: a pre-receipt sent to a till is no longer listed.
  if (sco03* l = forms::loaded<sco03>()) l->unload();
  forms::show<sco03>();
}
