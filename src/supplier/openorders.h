#pragma once
// The supplier orders under way: norb08 lists the chosen supplier's orders
// that are not closed and opens one on norb10, which shows its lines with
// their check state, reaches a line by scanning a delivered article, prints
// the order's labels, deletes or closes the order.
#include <functional>
#include <optional>

#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"
#include "supplier/supplierorders.h"

// Runs `change` to the current order through the shared save: none when the
// archive refused it, else how it went. A refusal for the order's own state
// (gone, closed) is said, with `notDone` (what was not saved) and the order.
std::optional<supplierorders::Outcome> changeOrder(const QString& notDone,
                                                   const std::function<supplierorders::Outcome()>& change);

class norb08 : public forms::Form {
  Q_OBJECT
 public:
  norb08();
  void load() override;

  forms::Label* Label1;  // "Operatore"
  forms::TextBox* girow;
  forms::TextBox* ricw;  // search by supplier name
  forms::TextBox* totqw;
  forms::Grid* ord;
  forms::CommandButton* Command5;  // "Vedo articolo": opens the chosen order
  forms::CommandButton* Command1;  // exit
  forms::DataControl* ordine;

  void sort1();
  void sort2();
  void caltot();
  void chiaro();
  void vedo();

 private:
  void search();
  void vedoArticolo();
};

class norb10 : public forms::Form {
  Q_OBJECT
 public:
  norb10();
  void load() override;

  forms::Label* Label1;  // "Numero"
  forms::TextBox* numerow;
  forms::Label* Label2;  // "Fornitore"
  forms::TextBox* descliw;
  forms::Label* Label3;  // "Sede"
  forms::TextBox* sedew;
  forms::TextBox* eanw;  // scan of a delivered article
  forms::Grid* ord;
  forms::CommandButton* Command5;  // "Vedo articolo": checks the current line
  forms::CommandButton* Command3;  // prints the labels
  forms::CommandButton* Command4;  // deletes the order
  forms::CommandButton* Command2;  // closes the order
  forms::CommandButton* Command1;  // back to the open orders
  forms::DataControl* ordine;

  void sort1();
  void sort2();
  void caltot();
  void chiaro();
  void vedo();
  // Prints a label for every delivered pack of every line, in the list's order.
  void stampa();

 private:
  void scan();
  void vedoArticolo();
  void cancella();
  void chiudi();
  void esci();
  void backToList();
  // The list's lines in `order`; the position starts on the first line again.
  void list(const QString& order);
  // The labels leave the list's position past its last line: a second press
  // prints nothing until the lines are listed again.
  bool printed_ = false;
};
