#pragma once
// "Immissione Ordine" of the customer order: the order entry on the data
// database. The article comes from the price list `listi01`; the description
// is searched while it is typed; each row carries the article's VAT code,
// department and group; the total counts the packs of the whole list.
#include "storeorders/orderentry.h"

class velto02b : public OrderEntryBase {
  Q_OBJECT
 public:
  velto02b();

  // The total of packs of every row of the customer order list.
  void caltot() override;

 protected:
  QString entryPath() const override;
  QString articleTable() const override { return QStringLiteral("listi01"); }
  void showTotal() override { caltot(); }
  QString costField() const override { return QStringLiteral("cofart"); }
  void fillExtra(const db::Recordset& a, bool fromScan) override;
  void readArticleForRow(db::Database& data) override;
  void writeRowFields(db::Recordset& row) override;
  void afterCarica(bool written) override;
  // The grid lies hidden most of the time: its query runs when it is shown.
  bool listsArticlesAtLoad() const override { return false; }

 private:
  void ricerca();      // description search, on every change of the box
  void apriChiudi();   // a tap on the description box opens or closes the grid
  // Runs the grid's last query when it is shown, or at once when it is.
  void refreshGrid();
  bool gridStale_ = true;

  // What the row being written takes from its article's price-list row.
  db::Value iva_;
  db::Value codrep_;
  qlonglong codgru_ = 0;
};
