#pragma once
// Posting of the customer order list as a numbered sales delivery note: the
// header in `bolte`, one line per working row in `bolmo`, the number taken in
// `numeri`, the sold quantities moved out of the article master's counters,
// the working list emptied.
#include "platform/datacontrol.h"
#include "platform/forms.h"

class cnfddt : public forms::Form {
  Q_OBJECT
 public:
  cnfddt();
  void load() override;

  forms::Label* Label1;
  forms::TextBox* annow;
  forms::Label* Label10;
  forms::TextBox* datorw;
  forms::CheckBox* Check1;
  forms::TextBox* numulw;
  forms::CheckBox* Check2;
  forms::TextBox* numerow;
  forms::TextBox* descliw;
  forms::ProgressBar* ProgressBar1;
  forms::Label* Label2;
  forms::CommandButton* Command1;
  forms::CommandButton* Command2;
  forms::CommandButton* Annulla;
  forms::DataControl* Data1;
  forms::DataControl* Data2;
  forms::DataControl* Data3;

 private:
  void conferma();
  // Writes the note; false when a check refused it (already said).
  bool scrivi();
};
