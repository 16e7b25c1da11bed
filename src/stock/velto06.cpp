#include "stock/velto06.h"

#include "data/modulo1.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "stock/inventoryexport.h"
#include "stock/velto05.h"

namespace {

ListSource inventoryList() {
  ListSource s;
  s.table = s.source = QStringLiteral("inventario");
  s.totalCaption = QStringLiteral("Tot.Inven.");
  return s;
}

}  // namespace

velto06::velto06() : velto06(QStringLiteral("velto06"), QStringLiteral("Consultazione Inventario"), inventoryList()) {}

velto06::velto06(const QString& name, const QString& caption, const ListSource& source)
    : ListScreen(name, caption, source) {
  inventario = ordine;
  // Three buttons in the bottom row: the article, the export, the exit.
  Command5->setGeometry(forms::px(120), forms::px(9840), forms::px(2800), forms::px(1455));
  Command2 = new forms::CommandButton(this, "Command2", QString(), 3100, 9840, 2800, 1455);
  Command2->setPicture(pictures::nextPage(64));
  Command2->setToolTipText(QStringLiteral("Crea file testo INVE1.dat"));
  Command1->setGeometry(forms::px(6080), forms::px(9840), forms::px(2800), forms::px(1455));
  setTabOrder(Command5, Command2);
  setTabOrder(Command2, Command1);
  Command2->onClick = [this] { esporta(); };
}

QString velto06::databasePath() const { return Modulo1.dbdati; }

QString velto06::loadCondition(std::vector<db::Value>& params) {
  params.push_back(db::Value(qlonglong(Modulo1.numope)));
  return QStringLiteral(" WHERE oper = ?");
}

void velto06::showEntry() {
  unload();
  forms::show<velto05>();
}

// Every operator's rows after the typed EAN (of the chosen supplier, on the
// goods receipt list), as the database keeps them; the blanks that pad the
// typed digits let the EANs that begin with them in.
void velto06::eanChanged() {
  Modulo1.eansel = eanw->text();
  if (Modulo1.dbdati.trimmed().isEmpty()) return;
  inventario->tag.clear();
  inventario->set(Modulo1.dbdati, select() + where(QStringLiteral(" where eanrig > ?")),
                  bound({db::Value(Modulo1.eansel.str())}));
  inventario->refresh();
  vedo();
}

// The same rows with every field of the table.
void velto06::eanDown() {
  Modulo1.eansel = eanw->text();
  if (Modulo1.dbdati.trimmed().isEmpty()) return;
  inventario->tag.clear();
  inventario->set(Modulo1.dbdati, "SELECT * FROM " + table() + where(QStringLiteral(" where eanrig > ?")),
                  bound({db::Value(Modulo1.eansel.str())}));
  inventario->refresh();
  vedo();
}

void velto06::esporta() {
  if (!screens::archiveSelected(Modulo1.dbdati)) return;
  if (stock::exportInventory(*inventario) == stock::Export::Written) unload();
}
