#pragma once
// "Lettura Codici": free code readings (code and quantity, no article
// lookup) kept in `variatil` of the order database until "Esporta" writes
// them to the back office's text file.
#include "platform/datacontrol.h"
#include "platform/forms.h"

class velto02a : public forms::Form {
  Q_OBJECT
 public:
  velto02a();
  void load() override;

  // The file the back office picks the readings up from.
  static inline const QString exportPath = QStringLiteral("c:\\users\\user\\desktop\\inventario.txt");

  forms::Label* Label1;
  forms::TextBox* eanw;
  forms::Label* Label7;
  forms::TextBox* quanw;
  forms::Label* Label2;
  forms::TextBox* totqw;
  forms::CommandButton* Command2;
  forms::CommandButton* Command3;
  forms::CommandButton* Command5;
  forms::CommandButton* Command13;
  forms::CommandButton* Command12;
  forms::CommandButton* Command1;
  forms::DataControl* Data1;
  forms::DataControl* ordine;

  // Stores the reading with the quantity q that the caller's check let through.
  void carica(double q);
  void caltot();
  void chiaro();

 private:
  bool archivioScelto();
  void conferma();
  void esporta();
  bool scriviFile(db::Recordset& rs);
};
