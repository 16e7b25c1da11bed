#pragma once
// Posting of the goods receipt working list as a numbered goods receipt, a new
// one or lines added to the year's last one, written by stock/receiptdoc.
#include <optional>

#include "screens/postingframe.h"

class cnfordc : public PostingFrame {
  Q_OBJECT
 public:
  cnfordc();
  void load() override;

  // On the form; the writer reads the numbering on its own.
  forms::DataControl* Data3;

 private:
  void conferma(bool append);
  // Has the receipt written; a refusal is the message to show once the
  // write transaction is over (nothing written).
  std::optional<QString> scrivi(bool append);
};
