#pragma once
// The supplier side's menus: the supplier menu veltof, the supplier orders'
// menu norb07, and the two work-list menus velto01f (supplier order) and
// velto01r (return), one design that differs in texts, table and the
// screens it opens.
#include "platform/datacontrol.h"
#include "platform/forms.h"

class veltof : public forms::Form {
  Q_OBJECT
 public:
  veltof();
  forms::CommandButton* Command1;   // title
  forms::Label* Label1;             // the supplier's name
  forms::CommandButton* Command12;  // "Ordine a fornitore"
  forms::CommandButton* Command13;  // "Gestione Resi"
  forms::CommandButton* Command7;   // "Ricevimento merci"
  forms::CommandButton* Command5;   // exit, back to the login panel
  void load() override;

 protected:
  // Back to the login panel, the store's paths given back.
  void onUnload() override;
};

class norb07 : public forms::Form {
  Q_OBJECT
 public:
  norb07();
  forms::CommandButton* Command1;   // title
  forms::CommandButton* Command2;   // "Nuovo Ordine"
  forms::CommandButton* Command13;  // "Ordini in corso"
  forms::CommandButton* Command5;   // exit
  void load() override;
};

struct WorkListMenuSetup {
  QString name;
  QString title;
  QString table;  // the work list the menu empties
  QString listCaption;
  QString postingCaption;
  QString deleteCaption;
  QString question;
  QString questionTitle;
};

class WorkListMenu : public forms::Form {
  Q_OBJECT
 public:
  forms::CommandButton* Command1;   // title
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // the list
  forms::CommandButton* Command2;   // the posting
  forms::CommandButton* Command3;   // deletes the whole work list
  forms::CommandButton* Command5;   // exit
  forms::DataControl* ordine;
  void load() override;
  // Empties the whole work list, every supplier's rows, after a Yes.
  void cancella();

 protected:
  explicit WorkListMenu(const WorkListMenuSetup& setup);

 private:
  WorkListMenuSetup setup_;
};

class velto01f : public WorkListMenu {
  Q_OBJECT
 public:
  velto01f();
};

class velto01r : public WorkListMenu {
  Q_OBJECT
 public:
  velto01r();
};
