#pragma once
// "Cancellazione Scontrini": every pre-receipt, open or already at a till. A
// click chooses one, and "ELIMINA ORDINE" deletes all its rows; the records
// a till took are not touched. A pre-receipt on its way to a till is taken
// over; only when that till can't be written is it not deleted, and the
// screen says which till.
#include <functional>
#include <optional>

#include "tills/prereceiptlist.h"

class sco05 : public PreReceiptList {
  Q_OBJECT
 public:
  sco05();

  forms::Label* Label1;  // "Numero"
  forms::TextBox* numerow;
  forms::Label* Label2;  // "Descrizione"
  forms::TextBox* desw;
  forms::CommandButton* Command4;  // "ELIMINA ORDINE"

  // Runs inside the deletion's write of the data database (tests look there).
  static inline std::function<void()> deleting;

 protected:
  void picked() override;

 private:
  void elimina();
  // Only a row clicked here says what to delete, never a number left by
  // another screen or typed into the boxes.
  std::optional<qint16> chosen_;
};
