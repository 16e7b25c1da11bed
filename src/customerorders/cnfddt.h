#pragma once
// Posting of the customer order list as a numbered sales delivery note,
// written by data/deliverynote from what the screen shows.
#include <optional>

#include "screens/postingframe.h"

class cnfddt : public PostingFrame {
  Q_OBJECT
 public:
  cnfddt();
  void load() override;

  forms::TextBox* descliw;
  forms::Label* Label2;
  // On the form; the writer reads the working list on its own.
  forms::DataControl* Data3;

 private:
  void conferma();
  // Has the note written; a refusal is the message to show once the write
  // transaction is over (nothing written).
  std::optional<QString> scrivi();
};
