#pragma once
// "Consultazione Ordine": the working list of the department chosen on the
// order menu, in the order database.
#include "screens/listscreen.h"

class velto03 : public ListScreen {
  Q_OBJECT
 public:
  velto03();

 protected:
  QString databasePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
  void showEntry() override;
};
