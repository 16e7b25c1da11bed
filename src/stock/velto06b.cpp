#include "stock/velto06b.h"

#include "data/modulo1.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "stock/inventoryexport.h"
#include "stock/velto05b.h"

namespace {

ListSource source() {
  ListSource s;
  s.table = QStringLiteral("carico");
  s.source = QStringLiteral("inventario");
  s.totalCaption = QStringLiteral("Tot.Carico");
  s.eanWidth = 1000;
  s.descriptionWidth = 1800;
  s.quantityWidth = 400;
  return s;
}

}  // namespace

velto06b::velto06b() : ListScreen(QStringLiteral("velto06b"), QStringLiteral("Consultazione Carico"), source()) {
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

QString velto06b::databasePath() const { return Modulo1.dbdati; }

QString velto06b::loadCondition(std::vector<db::Value>& params) {
  params.push_back(db::Value(qlonglong(Modulo1.numope)));
  return QStringLiteral(" WHERE oper = ?");
}

void velto06b::showEntry() {
  unload();
  forms::show<velto05b>();
}

// Every operator's rows after the typed EAN, as the database keeps them.
void velto06b::eanChanged() {
  Modulo1.eansel = eanw->text();
  if (Modulo1.dbdati.trimmed().isEmpty()) return;
  inventario->tag.clear();
  inventario->set(Modulo1.dbdati, select() + QStringLiteral(" where eanrig > ?"), {db::Value(Modulo1.eansel.str())});
  inventario->refresh();
  vedo();
}

// The same rows with every field of the table.
void velto06b::eanDown() {
  Modulo1.eansel = eanw->text();
  if (Modulo1.dbdati.trimmed().isEmpty()) return;
  inventario->tag.clear();
  inventario->set(Modulo1.dbdati, QStringLiteral("SELECT * FROM carico where eanrig > ?"),
                  {db::Value(Modulo1.eansel.str())});
  inventario->refresh();
  vedo();
}

// The inventory's export, from the count rows whatever this list shows.
void velto06b::esporta() {
  if (!screens::archiveSelected(Modulo1.dbdati)) return;
  if (stock::exportInventory(*inventario) == stock::Export::Written) unload();
}
