#pragma once
// "Consultazione Carico": one operator's goods receipt rows of the chosen
// supplier and their total
// in packs, the shared list's search and sort, a browse by EAN as it is typed,
// the way back to the goods receipt entry on a row, and the inventory export.
#include "stock/velto06.h"

class velto06b : public velto06 {
  Q_OBJECT
 public:
  velto06b();

 protected:
  void showEntry() override;
  std::vector<db::Value> scopeValues() const override;
};
