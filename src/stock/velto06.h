#pragma once
// "Consultazione Inventario": one operator's count rows, their total, the
// shared list's search and sort, a browse by EAN as it is typed, the way back
// to the count entry on a row, and the export of every count to the back
// office's file.
#include "screens/listscreen.h"

class velto06 : public ListScreen {
  Q_OBJECT
 public:
  velto06();

  forms::DataControl* inventario;  // the grid's data control
  forms::CommandButton* Command2;  // "Crea file testo INVE1.dat"

 protected:
  // The goods receipt list is this list over its own rows.
  velto06(const QString& name, const QString& caption, const ListSource& source);
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  void showEntry() override;
  void eanChanged() override;
  void eanDown() override;

 private:
  void esporta();
};
