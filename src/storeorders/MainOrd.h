#pragma once
// The department menu: the department chosen here tags every row the order
// entry writes and filters the list, the total and the posting.
#include "platform/forms.h"

class MainOrd : public forms::Form {
  Q_OBJECT
 public:
  MainOrd();

  forms::CommandButton* Command1;   // title; a click does nothing
  forms::CommandButton* Command12;  // "SECCHI"
  forms::CommandButton* Command13;  // "FRESCHI"
  forms::CommandButton* Command2;   // "NO FOOD"
  forms::CommandButton* Command3;   // "SURGELATI"
  forms::CommandButton* Command5;   // "USCITA"

  void load() override;
};
