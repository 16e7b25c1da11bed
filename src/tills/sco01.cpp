/*
 * Runs the pre-receipt menu and the check that keeps lines off a pre-receipt that a till holds or
 * that is being sent to one. refusedLines() first settles any half-done sending for the number,
 * then reads its hold, both under a waiting notice. heldText() turns that hold into the message
 * for staff, and an empty message means the lines may change. The sco01 form proposes the next
 * free number on load. inserisco() checks the typed number and asks refusedLines(), and only then
 * stores the number and description in Modulo1 and opens sco02, which reads them.
 */
#include "tills/sco01.h"

#include <QApplication>
#include <cmath>
#include <limits>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "tills/prereceipt.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/sco04.h"
#include "tills/sco05.h"
#include "tills/transfer.h"
#include "tills/waiting.h"

namespace {
constexpr uint32_t kLightBlue = 0xFF8080;
constexpr uint32_t kPink = 0xC0C0FF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

namespace tills {

namespace {

// The message is chosen in order. A sending in progress comes first, with advice that depends on
// how the till answers. Next comes a pre-receipt already in a till, where till 0 gets the wording
// with no till number. Otherwise the text is empty, which refusedLines reads as no refusal.
QString heldText(qint16 number, LineChange change, const tilltransfer::Hold& h) {
  const QString refused = change == LineChange::Add ? QStringLiteral("non si possono aggiungere articoli")
                                                    : QStringLiteral("non si possono eliminare articoli");
  if (h.sending) {
    const QString head = QStringLiteral("Attenzione.... Scontrino %1 in invio alla cassa %2: %3 finché l'invio non è "
                                        "concluso. ")
                             .arg(number)
                             .arg(h.till)
                             .arg(refused);
    using Reach = tilltransfer::Hold::Reach;
    // The way that works with the till as it answers now.
    if (h.reach == Reach::WriteProtected)
      return head + QStringLiteral("La cassa %1 è in sola lettura: per concluderlo premere la cassa %1 da \"Vedo "
                                   "Scontrini\", che ne annulla l'invio.")
                        .arg(h.till);
    if (h.reach == Reach::Away)
      return head + QStringLiteral("La cassa %1 non risponde: quando è raggiungibile, concluderlo inviandolo a una "
                                   "cassa da \"Vedo Scontrini\", oppure eliminandolo da \"Elimino Scontrino\".")
                        .arg(h.till);
    return head + QStringLiteral("Per concluderlo: inviarlo a una cassa da \"Vedo Scontrini\", oppure eliminarlo da "
                                 "\"Elimino Scontrino\".");
  }
  if (!h.inTill) return QString();
  if (h.till == 0)
    return QStringLiteral("Attenzione.... Scontrino %1 già trasferito in cassa: %2.").arg(number).arg(refused);
  return QStringLiteral("Attenzione.... Scontrino %1 già in cassa %2: %3.").arg(number).arg(h.till).arg(refused);
}

}  // namespace

bool refusedLines(qint16 number, LineChange change) {
  const std::shared_ptr<db::Database> d = db::Database::open(Modulo1.dbdati);
  tilltransfer::Result settled;
  tilltransfer::Hold h;
  {
    // The waiting notice lives only for this block, so it is gone before any message box opens.
    // complete() runs before hold() so that the hold read afterwards reflects whatever complete()
    // settled.
    const Waiting w(QApplication::activeWindow(), kCheckingTills);
    // Left half-sent and taken by its till: that is settled first.
    settled = tilltransfer::complete(d, number);
    h = tilltransfer::hold(*d, number);
  }
  // Ended here for a ticket rewritten since: told as the view tells it.
  if (settled.outcome == tilltransfer::Outcome::TicketChanged)
    forms::msgBox(sco04::ticketChanged(number, settled.detail), forms::vbCritical);
  const QString why = heldText(number, change, h);
  if (why.isEmpty()) return false;
  forms::msgBox(why, forms::vbCritical);
  return true;
}

}  // namespace tills

sco01::sco01() : forms::Form(QStringLiteral("sco01"), QStringLiteral("GESTIONE SCONTRINI"), 9000, 11490) {
  auto button = [this](const char* name, const char* caption, int top, int height, uint32_t colour) {
    return screens::menuButton(this, name, caption, top, height, colour, 20);
  };
  Command1 = button("Command1", "GESTIONE SCONTRINI", 240, 975, kLightBlue);
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Scontrino"), 120, 1500, 1800, 735);
  operw = new forms::TextBox(this, "operw", 1980, 1380, 2040, 855);
  descliw = new forms::TextBox(this, "descliw", 4140, 1380, 4740, 855);
  for (auto* b : {operw, descliw}) {
    QFont f = b->font();
    f.setPointSize(18);
    f.setBold(true);
    b->setFont(f);
    b->setAlignment(Qt::AlignCenter);
    b->setForeColor(kRed);
  }
  Command12 = button("Command12", "Inserisco Articoli", 2640, 1455, kLightBlue);
  Command13 = button("Command13", "Vedo Scontrini", 4200, 1455, kLightBlue);
  Command3 = button("Command3", "Elimino Scontrino", 5760, 1455, kLightBlue);
  Command5 = button("Command5", "Uscita", 9840, 1335, kPink);

  // Nothing here paints the number back; only the buttons whiten the description.
  for (auto* b : {operw, descliw}) b->onGotFocus = [b] { b->setBackColor(screens::kYellow); };
  Command12->onClick = [this] { inserisco(); };
  Command13->onClick = [this] {
    // Like inserisco, this whitens the description box, so it loses its yellow focus colour when
    // the list opens.
    descliw->setBackColor(kWhite);
    forms::show<sco03>();
  };
  Command3->onClick = [] { forms::show<sco05>(); };
  Command5->onClick = [this] { unload(); };
}

void sco01::load() {
  Modulo1.eansel.clear();
  const std::shared_ptr<db::Database> d = db::Database::open(Modulo1.dbdati);
  const std::optional<qint16> next = tills::nextNumber(*d);
  // A table already at the highest number leaves the proposal to staff.
  operw->setText(next ? QString::number(*next) : QString());
}

void sco01::inserisco() {
  const QString text = operw->text();
  const double v = num::val(text);
  const double n = num::roundEven(v);
  // An empty box, a zero value, or one that rounds to zero such as 0.4 only sends focus back to
  // the number, with no message.
  if (text.isEmpty() || v == 0 || n == 0) {
    operw->setFocus();
    return;
  }
  if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) {
    forms::msgBox(tills::kNumberOutOfRange, forms::vbOKOnly | forms::vbInformation);
    operw->setFocus();
    return;
  }
  // On a refusal, refusedLines has already shown its message; here focus just returns to the
  // number.
  if (tills::refusedLines(qint16(n))) {
    operw->setFocus();
    return;
  }
  // These are set only after every check passes, because sco02 opens its pre-receipt header from
  // numope and nomcli.
  Modulo1.numope = qint16(n);
  Modulo1.nomcli = descliw->text();
  descliw->setBackColor(kWhite);
  forms::show<sco02>();
}
