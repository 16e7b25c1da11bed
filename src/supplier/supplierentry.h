#pragma once
// The supplier side's entry screens: an EAN scanned or typed (or an internal
// article code) shows the article's pack, cost, selling price and margin, and
// a confirmed quantity of packs becomes, or replaces, the row of that EAN in
// the supplier's working list, tagged with the supplier's code and name.
// The order entry velto02f and the return entry velto02r differ only in
// their table, captions and buttons, which a SupplierEntrySetup names.
#include <optional>

#include "db/database.h"
#include "screens/connections.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "screens/workingrow.h"

struct SupplierEntrySetup {
  QString name;
  QString caption;
  QString table;          // "ordine" or "resi"
  QString totalCaption;   // over totqw
  QString listedCaption;  // over qinvw
  // The order entry confirms with its button and deletes one row; the
  // return entry confirms with Enter only and deletes nothing.
  bool confirmAndDelete;
};

class SupplierEntry : public forms::Form {
  Q_OBJECT
 public:
  forms::Label* Label1;  // "Codice Ean"
  forms::Label* Label2;  // "Cod.Interno"
  forms::Label* Label3;  // "Imb."
  forms::Label* Label4;  // "Costo + Iva"
  forms::Label* Label5;  // "Prezzo Ven."
  forms::Label* Label6;  // "Marg."
  forms::Label* Label7;  // the total
  forms::Label* Label8;  // the packs already listed
  forms::Label* Label9;  // "Quantità"

  forms::TextBox* eanw;
  forms::TextBox* codcasaw;
  forms::TextBox* descrw;
  forms::TextBox* imballow;
  forms::TextBox* costow;
  forms::TextBox* Prezzow;
  forms::TextBox* margw;
  forms::TextBox* totqw;
  forms::TextBox* qinvw;
  forms::TextBox* quanw;

  forms::CommandButton* Command5 = nullptr;   // confirm; the order entry only
  forms::CommandButton* Command12 = nullptr;  // "Elimina"; the order entry only
  forms::CommandButton* Command13;            // "Annulla"
  forms::CommandButton* Command1;             // exit

  forms::DataControl* articolo;
  forms::DataControl* ordine;  // the working list, for the total (on both screens)

  void load() override;
  void anagr();
  void l_prezzo();
  void carica();
  void caltot();
  void chiaro();

 protected:
  explicit SupplierEntry(const SupplierEntrySetup& setup);

 private:
  void scan();
  void codeLookup();
  void browse();
  void confirmOnEnter();
  void conferma();
  void refuseQuantity();
  void elimina();
  void annulla();
  void clearPanel();
  bool bound() const { return !ordine->recordSource.isEmpty(); }
  db::Database& database();
  // The rows this screen writes are the chosen supplier's.
  db::Value mine() const;
  // The total's data control on those rows.
  void bindList();

  SupplierEntrySetup setup_;
  screens::WorkingList list_;
  screens::Connections connections_;
  // The article the panel shows, when the last lookup found one; a write
  // takes nothing of any other.
  std::optional<qlonglong> shown_;
};

class velto02f : public SupplierEntry {
  Q_OBJECT
 public:
  velto02f();
};

class velto02r : public SupplierEntry {
  Q_OBJECT
 public:
  velto02r();
};
