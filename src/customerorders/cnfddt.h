#pragma once
// Posting of the customer order list as a numbered sales delivery note: the
// header in `bolte`, one line per working row in `bolmo`, the number taken in
// `numeri`, the sold quantities moved out of the article master's counters,
// the working list emptied.
#include <optional>

#include "screens/postingframe.h"

class cnfddt : public PostingFrame {
  Q_OBJECT
 public:
  cnfddt();
  void load() override;

  forms::TextBox* descliw;
  forms::Label* Label2;
  forms::DataControl* Data3;

 private:
  void conferma();
  // Writes the note in one write transaction; a refusal is the message to
  // show once it is over (nothing written).
  std::optional<QString> scrivi();
};
