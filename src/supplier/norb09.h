#pragma once
// The receiving check of one line of a supplier order: what was ordered, the
// article's pack and stock, and what was delivered (packs, units, the
// supplier's lot, the EAN on the goods). Confirming or excluding the line
// goes back to the order detail, listed anew.
#include "platform/datacontrol.h"
#include "platform/forms.h"

class norb09 : public forms::Form {
  Q_OBJECT
 public:
  norb09();
  void load() override;

  forms::TextBox* descrw;
  forms::Label* Label1;  // "Codice Articolo"
  forms::TextBox* codicew;
  forms::Label* Label2;  // "Giacenza"
  forms::TextBox* giacew;
  forms::Label* Label3;  // "Codice Ean"
  forms::TextBox* eanw;
  forms::Label* Label4;  // "Lotto fornitore"
  forms::TextBox* lottofw;
  forms::Label* Label5;  // "Imballo"
  forms::TextBox* imbw;
  forms::Label* Label6;  // "Colli"
  forms::Label* Label7;  // "Quantità"
  forms::Label* Label8;  // "Ordinate"
  forms::TextBox* colliw;
  forms::TextBox* quanw;
  forms::Label* Label9;  // "Consegnate"
  forms::TextBox* collicw;
  forms::TextBox* quanciw;
  forms::CommandButton* Command1;  // exit
  forms::CommandButton* Command2;  // excludes the line
  forms::CommandButton* Command5;  // confirms the line
  forms::DataControl* Data1;

  // Writes the confirmed line and goes back to the order detail.
  void carica();
  void chiaro();

 private:
  // The delivered boxes hold quantities that can be stored; says which one
  // doesn't and gives false. The quantity may not reach `limit`.
  bool deliveredAccepted(double limit);
  void escludi();
  void backToOrder();
};
