#pragma once
// The receiving check of one line of a supplier order: what was ordered, the
// article's pack and stock, and what was delivered (packs, units, the
// supplier's lot, the EAN on the goods). Confirming or excluding the line
// goes back to the order detail, listed anew.
#include <optional>

#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "supplier/supplierorders.h"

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
  // Checks what the boxes say was delivered, then writes it; a delivered
  // count may not reach `limit`. A refusal leaves the boxes as typed.
  void conferma(double limit);
  // The boxes as they will be stored; says which box is wrong and gives none.
  std::optional<supplierorders::Delivery> delivery(double limit);
  void refuse(forms::TextBox* box, const QString& message);
  void escludi();
  // Whether the screen goes back to the order after `done` (none: refused by
  // the archive).
  bool leave(const std::optional<supplierorders::Outcome>& done);
  void backToOrder();
  // The weighed-goods code confirmed on the line is `other`'s, and stays so.
  void tellCodeOfAnother(const QString& code, qlonglong other);

  QString lineEan_;  // the EAN the line had when the screen opened
};
