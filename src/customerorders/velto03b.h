#pragma once
// "Consultazione Ordine" of the customer order: every row of the customer
// order list in the data database.
#include "screens/listscreen.h"

class velto03b : public ListScreen {
  Q_OBJECT
 public:
  velto03b();

 protected:
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  void showEntry() override;
};
