/*
 * Builds the supplier side's menus. The top menu opens the order, return and goods-receiving
 * menus, and the supplier-order menu opens new-order entry or the open orders. WorkListMenu holds
 * what the order and return menus share: its buttons and captions come from a WorkListMenuSetup,
 * and its delete empties the chosen supplier's rows of the setup's table after a yes. velto01f and
 * velto01r add the entry, list and posting screens. Closing the top menu brings back the login and
 * closes every other supplier screen.
 */
#include "supplier/menus.h"

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "screens/workingrow.h"
#include "stock/velto01b.h"
#include "supplier/cnfordf.h"
#include "supplier/cnfordr.h"
#include "supplier/openorders.h"
#include "supplier/supplierentry.h"
#include "supplier/supplierlists.h"

namespace {

// Every menu button here passes the same last argument to screens::menuButton.
forms::CommandButton* button(QWidget* parent, const QString& name, const QString& caption, int top, int height,
                             uint32_t colour) {
  return screens::menuButton(parent, name, caption, top, height, colour, 20);
}

forms::CommandButton* exitButton(QWidget* parent, int top, uint32_t colour) {
  // The exit button is always named Command5, 1335 high, with the door picture and the exit
  // tooltip.
  forms::CommandButton* b = button(parent, "Command5", QString(), top, 1335, colour);
  b->setPicture(pictures::exitDoor(48));
  b->setToolTipText(QStringLiteral("Uscita programma"));
  return b;
}

}  // namespace

veltof::veltof() : forms::Form(QStringLiteral("veltof"), forms::appTitle(), 9000, 11490) {
  Command1 = button(this, "Command1", QStringLiteral("GESTIONE WI-FI    2.1.2"), 0, 735, 0xFFFFC0);
  Label1 = new forms::Label(this, "Label1", QString(), 120, 960, 8760, 600);
  Label1->setWordWrap(false);
  Command12 = button(this, "Command12", QStringLiteral("Ordine a fornitore"), 1800, 2000, 0x8080FF);
  Command13 = button(this, "Command13", QStringLiteral("Gestione Resi"), 4000, 2000, 0xFFC0C0);
  Command7 = button(this, "Command7", QStringLiteral("Ricevimento merci"), 6200, 2000, 0xFF80FF);
  Command5 = exitButton(this, 8400, 0xE0E0E0);

  Command12->onClick = [] { forms::show<norb07>(); };
  Command13->onClick = [] { forms::show<velto01r>(); };
  // Goods receiving belongs to the stock subsystem; its menu opens from here.
  Command7->onClick = [] { forms::show<velto01b>(); };
  Command5->onClick = [this] { unload(); };
}

// Its exit button or its window closed: either way the login comes back.
void veltof::onUnload() {
  // The login screen is found as the control selfor(0) of the loaded veltom form; if either is
  // missing, nothing is shown.
  if (QWidget* login = forms::control<QWidget>(forms::loadedByName("veltom"), "selfor(0)")) login->show();
  // The supplier side's screens still open would write through the paths
  // given back: they close with their menu.
  for (forms::Form* f : forms::loadedForms())
    if (f != this && f->objectName() != QLatin1String("veltom")) f->unload();
  // The paths are stored back only after the other screens are unloaded.
  Modulo1.pathsToStore();
}

void veltof::load() {
  // Opening the menu sets the user to 1 and shows the supplier name in Label1.
  Modulo1.utente = 1;
  Label1->setCaption(Modulo1.nomfor.str());
}

norb07::norb07() : forms::Form(QStringLiteral("norb07"), forms::appTitle(), 9000, 11490) {
  Command1 = button(this, "Command1", QStringLiteral("ORDINI FORNITORI"), 960, 975, 0xC0C0FF);
  Command2 = button(this, "Command2", QStringLiteral("Nuovo Ordine"), 2040, 2000, 0x80FF80);
  Command13 = button(this, "Command13", QStringLiteral("Ordini in corso"), 4200, 2000, 0xFFFF80);
  Command5 = exitButton(this, 6360, 0xE0E0E0);

  Command2->onClick = [] { forms::show<velto01f>(); };
  Command13->onClick = [] { forms::show<norb08>(); };
  Command5->onClick = [this] { unload(); };
}

// Each time the menu loads, the code selection is emptied.
void norb07::load() { Modulo1.eansel.clear(); }

WorkListMenu::WorkListMenu(const WorkListMenuSetup& setup)
    : forms::Form(setup.name, forms::appTitle(), 9000, 11490), setup_(setup) {
  Command1 = button(this, "Command1", setup.title, 960, 975, 0x8080FF);
  Command12 = button(this, "Command12", QStringLiteral("Inserisco Articoli"), 2040, 1455, 0xE0E0E0);
  Command13 = button(this, "Command13", setup.listCaption, 3600, 1455, 0xE0E0E0);
  Command2 = button(this, "Command2", setup.postingCaption, 5160, 1455, 0xE0E0E0);
  Command3 = button(this, "Command3", setup.deleteCaption, 6720, 1455, 0xE0E0E0);
  Command5 = exitButton(this, 8280, 0xE0E0E0);
  ordine = new forms::DataControl(this, "ordine");

  Command3->onClick = [this] { cancella(); };
  Command5->onClick = [this] { unload(); };
}

void WorkListMenu::load() { Modulo1.eansel.clear(); }

void WorkListMenu::cancella() {
  // Only a Yes answer goes on; any other answer leaves the table untouched.
  if (forms::msgBox(setup_.question, 276, setup_.questionTitle) != forms::vbYes) return;
  // The chosen supplier's rows: the customer's order and other suppliers'
  // share the table.
  screens::emptyOwnedRows(ordine, Modulo1.dbord, setup_.table, rowowner::supplier(Modulo1.forsel));
}

velto01f::velto01f()
    : WorkListMenu({QStringLiteral("velto01f"), QStringLiteral("GESTIONE ORDINE"), QStringLiteral("ordine"),
                    QStringLiteral("Vedo Ordine"), QStringLiteral("Confermo Ordine"),
                    QStringLiteral("Cancello Ordine"),
                    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?"),
                    QStringLiteral("Cancellazione Ordine")}) {
  // The order menu opens velto02f for entry, velto03f for the list and cnfordf for posting; the
  // returns menu below does the same with velto02r, velto03r and cnfordr.
  Command12->onClick = [] { forms::show<velto02f>(); };
  Command13->onClick = [] { forms::show<velto03f>(); };
  Command2->onClick = [] { forms::show<cnfordf>(); };
}

velto01r::velto01r()
    : WorkListMenu({QStringLiteral("velto01r"), QStringLiteral("GESTIONE RESI"), QStringLiteral("Resi"),
                    QStringLiteral("Vedo Resi "), QStringLiteral("Confermo Resi"), QStringLiteral("Cancello Resi"),
                    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questi Resi ?"),
                    QStringLiteral("Cancellazione Resi")}) {
  Command12->onClick = [] { forms::show<velto02r>(); };
  Command13->onClick = [] { forms::show<velto03r>(); };
  Command2->onClick = [] { forms::show<cnfordr>(); };
}
