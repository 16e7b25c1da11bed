#pragma once
// The order menu of a department: entry, list, posting and free reading of
// the department's order, and the button that empties the order list.
#include "storeorders/ordermenu.h"

class velto01 : public OrderMenuBase {
  Q_OBJECT
 public:
  velto01();

 protected:
  QString listPath() const override;
};
