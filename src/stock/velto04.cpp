/*
 * Runs the inventory menu. The constructor builds the buttons, the operator box and two hidden
 * frames, one for confirming and one for deleting. The digit buttons only write the operator into
 * `operw`, and each action reads it from there. `load` fills the shared `Modulo1` with the
 * INVENTARIO type, the current year, its series and its next number, or leaves `numdoc` at 0 and
 * records why in `missing_`. `con_inv` builds a request from `Modulo1`, posts it through
 * `inventorydoc::post` and turns each outcome into a message, setting `retry_` when another press
 * may still post. `conferma` and `cancella` run from the frame buttons.
 */
#include "stock/velto04.h"

#include <QDate>
#include <limits>
#include <tuple>

#include "data/modulo1.h"
#include "data/numbering.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "stock/inventorydoc.h"
#include "stock/velto05.h"
#include "stock/velto06.h"

namespace {

// Kept in `missing_` as well as shown, so that a later posting attempt repeats it.
const QString kNoType = QStringLiteral("Attenzione!   manca il tipo documento -INVENTARIO- Vedi tabella TIPODOC");
const QString kNoNumbering = QStringLiteral(
    "Attenzione!   La numerazione del tipo documento -INVENTARIO- non è stata impostata per l'anno corrente");
const QString kExitTip = QStringLiteral("Uscita programma");
const QString kConfirmTip = QStringLiteral("Conferma Inventario");

// Where a frame stands when it is shown: over the action buttons, under the
// operator row.
constexpr int kFrameLeft = 120;
// Each time a frame is shown it is moved back to this place first, so both frames always open over
// the same area.
constexpr int kFrameTop = 1440;

}  // namespace

velto04::velto04() : forms::Form(QStringLiteral("velto04"), forms::appTitle(), 9000, 9270) {
  auto button = [this](const QString& name, const QString& caption, int top, int height, uint32_t colour) {
    auto* b = screens::menuButton(this, name, caption, top, height, colour, 20);
    b->setToolTipText(kExitTip);
    return b;
  };
  Command1 = button("Command1", "GESTIONE INVENTARIO", 120, 615, 0x00FFFF);

  // `operatorBox` returns the label and the text box as a pair, unpacked here into the two
  // members.
  std::tie(Label1, operw) = screens::operatorBox(this);

  // The five digit buttons step right by 1230 from 2700, so their left edges are 2700, 3930, 5160,
  // 6390 and 7620.
  int left = 2700;
  for (auto [member, name, digit] : {std::tuple{&Command4, "Command4", "1"}, {&Command6, "Command6", "2"},
                                     {&Command7, "Command7", "3"}, {&Command8, "Command8", "4"},
                                     {&Command9, "Command9", "5"}}) {
    auto* b = new forms::CommandButton(this, name, digit, left, 840, 1155, 495);
    b->setFontSize(12, true);
    const QString text = QString::fromLatin1(digit);
    // A click only puts the digit in `operw`; `operatore` takes the operator from it when an
    // action asks.
    b->onClick = [this, text] {
      operw->setText(text);
      operw->update();
    };
    *member = b;
    left += 1230;
  }

  Command12 = button("Command12", "Inserisco Articoli", 1440, 1335, 0x80FFFF);
  Command13 = button("Command13", "Vedo Inventario", 2880, 1335, 0x80FFFF);
  Command2 = button("Command2", "Confermo Inventario", 4320, 1335, 0x80FFFF);
  Command3 = button("Command3", "Cancello Inventario", 5760, 1335, 0x80FFFF);
  Command5 = button("Command5", "Uscita", 7200, 1335, 0xC0C0FF);
  Command5->setPicture(pictures::exitDoor(48));

  auto frameButton = [](QWidget* frame, const QString& name, const QString& caption, int top, int height,
                        uint32_t colour, const QString& tip, const QPixmap& picture) {
    // Coordinates are relative to the frame, so these buttons move with it.
    auto* b = new forms::CommandButton(frame, name, caption, 240, top, 8295, height);
    b->setBackColor(colour);
    b->setFontSize(20, true);
    b->setToolTipText(tip);
    b->setPicture(picture);
    return b;
  };
  auto resultLabel = [](QWidget* frame, const QString& name) {
    // Sits at 2640 to 3855, between the action button (480 to 2415) and the exit button starting
    // at 4080.
    auto* l = new forms::Label(frame, name, QString(), 240, 2640, 8295, 1215);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSizeF(16);
    f.setBold(true);
    l->setFont(f);
    return l;
  };

  Frame1 = new forms::Frame(this, "Frame1", "CONFERMA INVENTARIO", kFrameLeft, kFrameTop, 8775, 7095);
  Command10 = frameButton(Frame1, "Command10", "CONFERMA INVENTARIO", 480, 1935, 0x80FF80, kConfirmTip,
                          pictures::tick(48));
  Label2 = resultLabel(Frame1, "Label2");
  Command11 = frameButton(Frame1, "Command11", "USCITA", 4080, 1335, 0xFFC0C0, kExitTip, pictures::exitDoor(48));
  Frame1->hide();

  Frame2 = new forms::Frame(this, "Frame2", "CANCELLA INVENTARIO", kFrameLeft, kFrameTop, 8775, 7095);
  Command15 = frameButton(Frame2, "Command15", "CANCELLA INVENTARIO", 480, 1935, 0xC0C0FF, kConfirmTip,
                          pictures::backspace(48));
  Label3 = resultLabel(Frame2, "Label3");
  Command14 = frameButton(Frame2, "Command14", "USCITA", 4080, 1335, 0xFFC0C0, kExitTip, pictures::exitDoor(48));
  Frame2->hide();

  // Entry and list open only with an operator in `operw`; with `true` the user is told when there
  // is none.
  Command12->onClick = [this] {
    if (operatore(true)) forms::show<velto05>();
  };
  Command13->onClick = [this] {
    if (operatore(true)) forms::show<velto06>();
  };
  Command2->onClick = [this] {
    Frame1->move(kFrameLeft, kFrameTop);
    Frame1->show();
    Frame1->raise();
  };
  Command3->onClick = [this] {
    Frame2->move(kFrameLeft, kFrameTop);
    Frame2->show();
    Frame2->raise();
  };
  // Exit only hides the frame; a confirm or delete button already hidden inside it stays hidden.
  Command11->onClick = [this] { Frame1->hide(); };
  Command14->onClick = [this] { Frame2->hide(); };
  Command10->onClick = [this] { conferma(); };
  Command15->onClick = [this] { cancella(); };
  Command5->onClick = [this] { unload(); };
}

void velto04::load() {
  // Cleared first so that a reason found by an earlier load is not said again.
  missing_.clear();
  Modulo1.eansel.clear();
  Modulo1.tipdoc = "INVENTARIO";
  Modulo1.annodoc = QDate::currentDate().year();
  // Whatever stops the load leaves no number to post under.
  Modulo1.numdoc = 0;

  // With no archive the reason is recorded but no message box is shown here.
  if (!screens::archiveSelected(Modulo1.dbdati)) {
    missing_ = screens::kNoArchive;
    return;
  }
  auto d = db::Database::open(Modulo1.dbdati);
  const std::optional<QString> serie = numbering::seriesOf(*d, Modulo1.tipdoc.str());
  if (!serie) {
    missing_ = kNoType;
    forms::msgBox(kNoType);
    return;
  }
  Modulo1.serie = *serie;
  // The next number is looked up per user, series and year.
  const std::optional<int32_t> next = numbering::nextNumber(*d, {Modulo1.utente, Modulo1.serie, Modulo1.annodoc});
  if (!next) {
    missing_ = kNoNumbering;
    forms::msgBox(kNoNumbering);
    return;
  }
  Modulo1.numdoc = *next;
}

bool velto04::operatore(bool tell) { return screens::takeOperator(operw, tell); }

bool velto04::con_inv() {
  retry_ = false;
  // A zero number or year means `load` stopped; its reason is repeated, or `kNoNumbering` when it
  // recorded none.
  if (Modulo1.numdoc == 0 || Modulo1.annodoc == 0) {
    forms::msgBox(missing_.isEmpty() ? kNoNumbering : missing_);
    return false;
  }

  inventorydoc::Request r;
  r.oper = Modulo1.numope;
  r.anno = Modulo1.annodoc;
  r.numero = Modulo1.numdoc;
  r.utente = Modulo1.utente;
  r.serie = Modulo1.serie.shown();
  r.tipdoc = Modulo1.tipdoc.shown();
  r.listino = Modulo1.listino.shown();
  r.day = QDate::currentDate();

  inventorydoc::Result res;
  try {
    res = inventorydoc::post(db::Database::open(Modulo1.dbdati), r);
  } catch (const std::exception& e) {
    // Rolled back by now: nothing was written and the count is all there.
    retry_ = true;
    forms::msgBox(QStringLiteral("Attenzione !!  L'inventario non è stato caricato: nulla è stato registrato.\n") +
                      QString::fromStdString(e.what()),
                  forms::vbCritical);
    return false;
  }

  using inventorydoc::Outcome;
  switch (res.outcome) {
    case Outcome::Posted:
      break;
    case Outcome::NoNumber:
      forms::msgBox(missing_.isEmpty() ? kNoNumbering : missing_);
      return false;
    case Outcome::NumberingMissing:
      forms::msgBox(kNoNumbering);
      return false;
    case Outcome::NoRows:
      forms::msgBox(QStringLiteral("Attenzione!   L'operatore %1 non ha articoli inventariati: l'inventario non "
                                   "è stato caricato")
                        .arg(r.oper));
      return false;
    // `res.numero` is the next free number. Example: if 12 is taken and 13 is free, the message
    // names 12 and 13, `numdoc` becomes 13, and `retry_` keeps `Command10` so that the next press
    // posts as 13.
    case Outcome::NumberTaken:
      Modulo1.numdoc = res.numero;
      retry_ = true;
      forms::msgBox(QStringLiteral("Attenzione!   Il numero %1 dell'anno %2 è già stato usato: l'inventario non è "
                                   "stato caricato. Il prossimo numero libero è %3: premere di nuovo CONFERMA "
                                   "INVENTARIO per caricarlo con questo numero")
                        .arg(r.numero)
                        .arg(r.anno)
                        .arg(res.numero));
      return false;
    // The limit is 32767 because the line count is stored in the `int16_t` field `numrig` below.
    case Outcome::TooManyLines:
      forms::msgBox(QStringLiteral("Attenzione!   L'inventario supera le %1 righe di un documento: non è stato "
                                   "caricato")
                        .arg(std::numeric_limits<int16_t>::max()));
      return false;
  }

  Modulo1.eansel = res.lastEan;
  if (res.lastArticle) Modulo1.artsel = int32_t(*res.lastArticle);
  Modulo1.numrig = int16_t(res.lines);
  // Hiding the menu's confirm button stops the frame from being opened for a second posting.
  Command2->hide();
  Label2->setCaption(QStringLiteral("Numero Inventario creato =  ") + QString::number(Modulo1.numdoc));
  Label2->repaint();
  return true;
}

void velto04::conferma() {
  // Reset here as well, because with no operator `con_inv` is never reached; `Command10` is then
  // hidden too.
  retry_ = false;
  if (operatore(false) && con_inv())
    Label2->setCaption(QStringLiteral("INVENTARIO CARICATO NR. ") + QString::number(Modulo1.numdoc));
  if (!retry_) Command10->hide();
}

void velto04::cancella() {
  if (operatore(false)) {
    auto d = db::Database::open(Modulo1.dbdati);
    // Removes every `inventario` row of the operator that `operatore` just took, whatever their
    // article.
    d->execute(QStringLiteral("DELETE FROM inventario WHERE oper = ?"), {db::Value(int(Modulo1.numope))});
    Command3->hide();
    Label3->setCaption(QStringLiteral("Inventario è stato cancellato "));
  }
  // Hidden in every case, so that a second delete needs the menu reopened.
  Command15->hide();
}
