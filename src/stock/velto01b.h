#pragma once
// The goods receiving menu: the operator states who is receiving, and opens
// the goods receipt entry, its list and its posting, or empties the whole
// goods receipt working list.
#include "platform/forms.h"

class velto01b : public forms::Form {
  Q_OBJECT
 public:
  velto01b();
  void load() override;

  forms::CommandButton* Command1;  // title
  forms::Label* Label1;
  forms::TextBox* operw;
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // "Vedo articoli"
  forms::CommandButton* Command2;   // "Confermo carico"
  forms::CommandButton* Command3;   // "Cancello Carico"
  forms::CommandButton* Command5;   // exit

 private:
  void inserisco();
  void cancello();
};
