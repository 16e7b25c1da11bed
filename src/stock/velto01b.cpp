/*
 * Builds the goods receipt menu. From it the operator inserts articles (once an operator has been
 * taken), views them, confirms the list through cnfordc, deletes the chosen supplier's rows or
 * leaves. The state it shares goes through Modulo1. forsel and nomfor, the latter set by cnfordc's
 * load, name the supplier in the delete question. eansel is cleared each time the menu loads.
 */
#include "stock/velto01b.h"

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "stock/cnfordc.h"
#include "stock/velto05b.h"
#include "stock/velto06b.h"

namespace {

const QString kDeleteTitle = QStringLiteral("Cancella carico");

// The rows deleted are the chosen supplier's alone: the question names him.
QString deleteQuestion() {
  // For example, supplier 12 with an empty or blank name gives "del fornitore 12". With a name, it
  // follows in brackets, trimmed.
  QString whose = QStringLiteral("del fornitore %1").arg(Modulo1.forsel);
  if (const QString name = Modulo1.nomfor.trimmed(); !name.isEmpty()) whose += QStringLiteral(" (%1)").arg(name);
  return QStringLiteral("Attenzione !!  Sei sicuro di voler cancellare tutto il carico %1, di tutti gli operatori ?")
      .arg(whose);
}

}  // namespace

velto01b::velto01b() : forms::Form(QStringLiteral("velto01b"), forms::appTitle(), 9000, 9270) {
  auto button = [this](const QString& name, const QString& caption, int top, int height, uint32_t colour) {
    return screens::menuButton(this, name, caption, top, height, colour, 20);
  };
  Command1 = button("Command1", "RICEVIMENTO MERCI", 120, 615, 0x00FFFF);

  std::tie(Label1, operw) = screens::operatorBox(this);

  Command12 = button("Command12", "Inserisco Articoli", 1440, 1335, 0x80FFFF);
  Command13 = button("Command13", "Vedo articoli", 2880, 1335, 0x80FFFF);
  Command2 = button("Command2", "Confermo carico", 4320, 1335, 0x80FFFF);
  Command3 = button("Command3", "Cancello Carico", 5760, 1335, 0x80FFFF);
  Command5 = button("Command5", "Uscita", 7200, 1335, 0xC0C0FF);
  Command5->setPicture(pictures::exitDoor(48));

  Command12->onClick = [this] { inserisco(); };
  Command13->onClick = [] { forms::show<velto06b>(); };
  Command2->onClick = [] { forms::show<cnfordc>(); };
  Command3->onClick = [this] { cancello(); };
  Command5->onClick = [this] { unload(); };
}

// Cleared on each load, so the screens opened from here start without a chosen EAN.
void velto01b::load() { Modulo1.eansel.clear(); }

void velto01b::inserisco() {
  // velto05b opens only when screens::takeOperator accepts what is in the operator box.
  if (screens::takeOperator(operw)) forms::show<velto05b>();
}

void velto01b::cancello() {
  // vbDefaultButton2 makes No the default button. Any answer but Yes deletes nothing.
  if (forms::msgBox(deleteQuestion(), forms::vbYesNo | forms::vbCritical | forms::vbDefaultButton2, kDeleteTitle) !=
      forms::vbYes)
    return;
  // The delete runs straight on the order database, with no transaction and no count of the rows
  // removed.
  auto d = db::Database::open(Modulo1.dbord);
  // Every operator's rows of the chosen supplier: another terminal may be
  // receiving another supplier's goods.
  d->execute("DELETE FROM carico WHERE " + rowowner::kMine, {rowowner::supplier(Modulo1.forsel)});
}
