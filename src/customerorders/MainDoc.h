#pragma once
// The customer order menu: entry, list and free reading of the customer order
// list on the data database, the choice of the customer its delivery note is
// made out to, and the button that empties the list.
#include "platform/datacontrol.h"
#include "platform/grid.h"
#include "screens/menuscreen.h"

class MainDoc : public MenuScreen {
  Q_OBJECT
 public:
  MainDoc();

  // The customer choice, laid over the menu's buttons.
  forms::Frame* Frame2;
  forms::Grid* flex1;
  forms::CommandButton* Command7;  // "USCITA"
  forms::DataControl* Data2;

  void vedo();

 protected:
  QString listPath() const override;
  // The customer's rows: the supplier side shares the table.
  std::optional<db::Value> listOwner() const override;

 private:
  void sceltaCliente();
  void clienteScelto();
};
