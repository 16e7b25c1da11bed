#pragma once
// The menu form through which a working list is reached: a title button, the
// buttons that open the list's entry, list and posting screens, one that
// empties the list after a question, and the exit. The order menu velto01 and
// the customer order menu MainDoc are built on it; each names its list's
// database and wires its buttons to its own screens.
#include <optional>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"

class MenuScreen : public forms::Form {
  Q_OBJECT
 public:
  forms::CommandButton* Command1;   // title; a click does nothing
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // "Vedo Ordine"
  forms::CommandButton* Command2;   // posting ("Confermo Ordine" on velto01)
  forms::CommandButton* Command3;   // "Cancello Ordine"
  forms::CommandButton* Command6;   // "Inserimento Libero"
  forms::CommandButton* Command5;   // "Uscita"
  forms::CommandButton* Command4;   // "Confronta PV", never reachable
  forms::DataControl* ordine;

  // Title and colours of the department in `repsel`; clears `eansel`.
  void load() override;
  // "Cancello Ordine": empties the whole working list when the answer is Yes.
  void cancellaOrdine();

 protected:
  MenuScreen(const QString& name, const QString& title, const QString& postingCaption);
  // Whose rows of `ordine` the menu empties, when the table is shared
  // (data/rowowner.h); none: every row.
  virtual std::optional<db::Value> listOwner() const { return std::nullopt; }
  // The database whose `ordine` the menu empties.
  virtual QString listPath() const = 0;
};
