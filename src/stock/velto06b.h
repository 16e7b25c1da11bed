#pragma once
// "Consultazione Carico": one operator's goods receipt rows and their total
// in packs, the shared list's search and sort, a browse by EAN as it is typed,
// the way back to the goods receipt entry on a row, and the inventory export.
#include "screens/listscreen.h"

class velto06b : public ListScreen {
  Q_OBJECT
 public:
  velto06b();

  forms::DataControl* inventario;  // the grid's data control
  forms::CommandButton* Command2;  // "Crea file testo INVE1.dat"

 protected:
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  void showEntry() override;
  void eanChanged() override;
  void eanDown() override;

 private:
  void esporta();
};
