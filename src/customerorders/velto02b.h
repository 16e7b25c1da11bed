#pragma once
// "Immissione Ordine" of the customer order: the order entry on the data
// database. The article comes from the price list `listi01`; the description
// is searched while it is typed; each row carries the article's VAT code,
// department and group; the total counts the packs of the customer's rows.
#include "screens/entryscreen.h"

class velto02b : public EntryScreen {
  Q_OBJECT
 public:
  velto02b();

  // The total of packs of the customer order list.
  void caltot() override;

 protected:
  void showTotal() override { caltot(); }
  void fillExtra(const db::Recordset& a, bool fromScan) override;
  void writeRowFields(db::Recordset& row, db::Database& data) override;
  std::optional<db::Value> rowOwner() const override;

 private:
  void ricerca();      // description search, on every change of the box
  void apriChiudi();   // a tap on the description box opens or closes the grid
  // Runs the grid's last query when it is shown, or at once when it is.
  void refreshGrid();
  bool gridStale_ = true;
};
