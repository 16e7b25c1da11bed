#pragma once
// "Consultazione Scontrino": the lines of one pre-receipt. From here staff
// add lines through the entry screen, or confirm the pre-receipt into one of
// the store's tills: the till's database takes a record per line, each scale
// code replaced by the weighed items of its ticket.
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"
#include "tills/transfer.h"

class sco04 : public forms::Form {
  Q_OBJECT
 public:
  sco04();

  forms::Label* Label1;  // "Numero"
  forms::TextBox* operw;
  forms::Label* Label2;  // "Descrizione"
  forms::TextBox* descliw;
  forms::Grid* ord;
  forms::DataControl* Data1;
  forms::CommandButton* Command5;  // "INSERISCO ARTICOLI"
  forms::CommandButton* Command2;  // "CONFERMA SCONTRINO"
  forms::CommandButton* Command1;  // "USCITA"
  forms::Frame* Frame1;            // "SELEZIONE CASSA"
  forms::CommandButton* Command4;  // till "1"
  forms::CommandButton* Command3;  // till "2"
  forms::CommandButton* Command6;  // till "3"
  forms::CommandButton* Command7;  // "4": the store has three tills
  forms::CommandButton* Command9;  // "Scontrino Confermato", over the till buttons
  forms::CommandButton* Command8;  // "USCITA" of the till choice
  forms::Label* Label3;            // what the screen is waiting for

  void load() override;
  void vedo();
  // Sends pre-receipt `numope` to the till whose database is `dbcassa`.
  void Travaso_Scontrino(int till);
  // Tickets charged but still in the scales' folder: staff delete them, or
  // they would be charged again.
  static void tellUndeleted(const QStringList& tickets);
  // A till that can't be asked or written now: how it stands, and when to
  // try again, in words for staff.
  static QString tillAway(bool readOnly, bool writeProtected = false);
  static QString tillBack(int till, bool readOnly, bool writeProtected = false);
  // A ticket an earlier sending read is another file now: what staff do.
  static QString ticketChanged(qint16 number, const QString& ticket);
  // Runs at each step of a transfer from this screen (tests act there).
  static inline std::function<void(tilltransfer::Step)> transferStep;

 private:
  void chooseTill(int till);
  // The till choice, over the bottom row of buttons.
  void showTillChoice();
  // While a till is written (a busy one is waited for), the screen says so
  // and its buttons take no press.
  void waiting(int till, bool on);
  // The till holds the pre-receipt: the confirmation, and what staff must know.
  void confirmed(const tilltransfer::Result& r);
  // What the till pressed (`till`) did not take, and why.
  void notSent(int till, const tilltransfer::Result& r);
  void leaveTillChoice();
  void openLine();
};
