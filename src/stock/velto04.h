#pragma once
// The inventory menu: the operator is chosen, the count entry and the count
// list open for that operator, and the operator's count is posted as a
// numbered inventory document or deleted. Its load checks the document type
// and its numbering and keeps the next number for the posting.
#include "platform/forms.h"

class velto04 : public forms::Form {
  Q_OBJECT
 public:
  velto04();
  void load() override;
  // Posts the operator's count (`numope`) under `numdoc`; true when a
  // document was written. Whatever stopped it has been said.
  bool con_inv();

  forms::CommandButton* Command1;  // title
  forms::Label* Label1;
  forms::TextBox* operw;
  // The operator digits "1" to "5".
  forms::CommandButton* Command4;
  forms::CommandButton* Command6;
  forms::CommandButton* Command7;
  forms::CommandButton* Command8;
  forms::CommandButton* Command9;
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // "Vedo Inventario"
  forms::CommandButton* Command2;   // "Confermo Inventario"
  forms::CommandButton* Command3;   // "Cancello Inventario"
  forms::CommandButton* Command5;   // "Uscita"

  forms::Frame* Frame1;  // "CONFERMA INVENTARIO"
  forms::CommandButton* Command10;
  forms::CommandButton* Command11;
  forms::Label* Label2;

  forms::Frame* Frame2;  // "CANCELLA INVENTARIO"
  forms::CommandButton* Command15;
  forms::CommandButton* Command14;
  forms::Label* Label3;

 private:
  // The operator typed in `operw`, into `numope`; false when there is none
  // (the box gets the focus, and with `tell` the operator is told).
  bool operatore(bool tell);
  void conferma();
  void cancella();
  // What the load found missing, said again when a posting is asked for.
  QString missing_;
  // Nothing was written and a new press can post: the number was taken
  // meanwhile (the next free one is now proposed) or the posting failed.
  bool retry_ = false;
};
