#pragma once
// "Consultazione Ordine" and "Consultazione Resi": every row of the supplier
// order work list and of the return work list, whatever their supplier, on
// the order database; "Vedo articolo" opens the list's entry screen.
#include "screens/listscreen.h"

class SupplierList : public ListScreen {
  Q_OBJECT
 protected:
  SupplierList(const QString& name, const QString& caption, const QString& table, const QString& totalCaption);
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  std::vector<db::Value> scopeValues() const override;
  void eanDown() override;
};

class velto03f : public SupplierList {
  Q_OBJECT
 public:
  velto03f();

 protected:
  void showEntry() override;
};

class velto03r : public SupplierList {
  Q_OBJECT
 public:
  velto03r();

 protected:
  void showEntry() override;
};
