#pragma once
// Posting of the supplier return working list as a numbered return delivery
// note, or its addition to the supplier's open return, written by
// supplier/returndoc.
#include <optional>

#include "screens/postingframe.h"

class cnfordr : public PostingFrame {
  Q_OBJECT
 public:
  cnfordr();
  void load() override;

  // On the form; the writer reads the numbering on its own.
  forms::DataControl* Data3;

 private:
  void conferma(bool append);
  // Has the return written; a refusal is the message to show once the write
  // transaction is over (nothing written).
  std::optional<QString> scrivi(bool append);
};
