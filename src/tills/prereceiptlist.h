#pragma once
// The lists of pre-receipts by their header rows: number, description and
// the day begun. A click on a row takes that pre-receipt as the current one.
#include <optional>

#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

class PreReceiptList : public forms::Form {
  Q_OBJECT
 public:
  forms::Grid* ord;
  forms::DataControl* Data1;
  forms::CommandButton* Command1;  // "USCITA"

  void load() override;
  void vedo();

 protected:
  // `openOnly`: only the pre-receipts no till has taken yet.
  PreReceiptList(const QString& name, const QString& caption, bool openOnly, int exitLeft, int exitWidth);

  // A row was clicked: `numope` and `nomcli` hold its pre-receipt.
  virtual void picked() = 0;
  // The list's query without an order, and the rows it keeps to.
  QString select() const;

 private:
  bool openOnly_;
};
