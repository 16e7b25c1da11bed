#pragma once
// The order menu of a department: entry, list, posting and free reading of
// the department's order, and the button that empties the order list.
#include "screens/menuscreen.h"

class velto01 : public MenuScreen {
  Q_OBJECT
 public:
  velto01();

 protected:
  QString listPath() const override;
};
