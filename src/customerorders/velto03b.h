#pragma once
// "Consultazione Ordine" of the customer order: the customer's rows of the
// order list in the data database, never the supplier side's.
#include "screens/listscreen.h"

class velto03b : public ListScreen {
  Q_OBJECT
 public:
  velto03b();

 protected:
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  std::vector<db::Value> scopeValues() const override;
  void showEntry() override;
};
