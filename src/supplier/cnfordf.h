#pragma once
// Posting of the supplier working list as a numbered supplier order, a new
// one or its rows added to the year's last order, written by
// supplier/supplierorderdoc.
#include <optional>

#include "screens/postingframe.h"

class cnfordf : public PostingFrame {
  Q_OBJECT
 public:
  cnfordf();
  void load() override;

  // On the form; the writer reads the numbering on its own.
  forms::DataControl* Data3;

 private:
  void conferma(bool append);
  // Has the order written; a refusal is the message to show once the write
  // transaction is over (nothing written).
  std::optional<QString> scrivi(bool append);

  // The year the proposal was made for: typing in the year box changes
  // nothing, and no other screen's choice of year reaches this posting.
  int32_t anno_ = 0;
};
