#pragma once
// The main menu, the program's first screen: start-up (drive check and the
// database paths from the configuration database), the store login, the
// menu buttons of the subsystems and the choice of a supplier after "ALTRI".
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

class veltom : public forms::Form {
  Q_OBJECT
 public:
  veltom();

  forms::CommandButton* Command1;  // title
  forms::Label* Label1;            // the store's name
  forms::Image* Image1;
  // Menu buttons, hidden until "ACCEDI".
  forms::CommandButton* Command12;  // "Ordini a Fornitore"
  forms::CommandButton* Command13;  // "Inventario"
  forms::CommandButton* Command2;   // "Frontalini"; the supplier side sets its caption too
  forms::CommandButton* Command10;  // "Ordini Clienti"
  forms::CommandButton* Command7;   // "Scontrini"
  forms::CommandButton* Command5;   // "USCITA"

  // Login panel, element 0 of the control array `selfor`.
  forms::Frame* selfor0;
  forms::CommandButton* Command3;  // "ACCEDI"
  forms::CommandButton* Command4;  // "......"
  forms::CommandButton* Command6;  // "ALTRI"

  forms::DriveList* Drive1;
  forms::DataControl* Data2;  // configuration database

  // Supplier choice.
  forms::Frame* pippa;
  forms::Grid* flex1;
  forms::CommandButton* Command9;  // confirm
  forms::CommandButton* Command8;  // back to the login panel
  forms::DataControl* Data1;

  void load() override;
  // Column widths of the supplier grid.
  void vedo();

 private:
  void accedi();
  void soloNome();
  void altri();
  void sceltaFornitore();
  void confermaFornitore();
  // Reads the store's row (customer 1) of the order database: the name, and
  // with `tutto` its group and invoicing codes.
  void leggiNegozio(bool tutto);
  bool fornitoreInAttesa(const QString& table);
};
