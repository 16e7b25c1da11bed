#pragma once
// "Consultazione Ordine": the working list of the department chosen on the
// order menu, in the order database.
#include "storeorders/orderlist.h"

class velto03 : public OrderListBase {
  Q_OBJECT
 public:
  velto03();

 protected:
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  void showEntry() override;
};
