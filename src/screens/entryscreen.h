#pragma once
// The entry-by-scan screen: an EAN scanned or typed, an article code or a
// description search fills the article panel (description, pack, cost with
// VAT, selling price, margin, offer, stock, last order), and a confirmed
// quantity becomes the working list row of that EAN.
//
// A screen derives from EntryScreen, says in an EntrySetup which database,
// article table and working list it works on, and adds its own rows to the
// panel and to the working row through the few hooks below (the store order
// entry velto02 adds the consumer price, the notice of the packages already
// ordered, the letter keyboard and the department total; the customer order
// entry its row's article codes).
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"
#include "screens/connections.h"
#include "screens/look.h"
#include "screens/workingrow.h"

// What an entry screen works on.
struct EntrySetup {
  QString name;
  QString Modulo1State::*path;   // the database of the working list and the article table
  QString articleTable;         // "articolo" or "listi01"
  QString costField;            // the cost shown before the VAT rule
  screens::WorkingList list;    // the working list and how a row is keyed
  // Leaves out the rows that only the store order entry has (the consumer
  // price and the notice line).
  bool compact;
};

class EntryScreen : public forms::Form {
  Q_OBJECT
 public:
  // ---- controls, as the entry screens name them ----
  forms::Label* Label1;  // "Codice Ean/Articolo"
  forms::Label* Label6;  // "Codice Vorpinesco"
  forms::Label* Label3;  // "Imb."
  forms::Label* Label4;  // "Colli Ult.Ord."
  forms::Label* Label5;  // "Data ult.ordine"
  forms::Label* Label7;  // "Ora Trasmissione"
  forms::Label* Label8;  // "Costo + Iva"
  forms::Label* Label9;  // "Prezzo Ven."
  forms::Label* Label10;  // "Margine"
  forms::Label* Label11;  // "Offerta"
  forms::Label* Label2;  // "Tot. Q.qtà"
  forms::Label* Label12;  // "Giacenza"
  forms::Label* Label13;  // "UM"
  forms::Label* Label14;  // "Quantità"

  forms::TextBox* eanw;
  forms::TextBox* codcasaw;
  forms::TextBox* descrw;
  forms::TextBox* imballow;
  forms::TextBox* cimpw;
  forms::TextBox* dtorprw;
  forms::TextBox* oraw;
  forms::TextBox* costow;
  forms::TextBox* Prezzow;
  forms::TextBox* margw;
  forms::TextBox* offew;
  forms::TextBox* totqw;
  forms::TextBox* giacew;
  forms::TextBox* umw;
  forms::TextBox* quanw;

  forms::CommandButton* Command2;   // plus one
  forms::CommandButton* Command3;   // minus one
  forms::CommandButton* Command5;   // "Conferma"
  forms::CommandButton* Command13;  // "Annulla"
  forms::CommandButton* Command12;  // "Elimina"
  forms::CommandButton* Command1;   // "Uscita"

  forms::Frame* Frame2;  // the result grid, over the lower part of the screen
  forms::Grid* flex1;

  forms::DataControl* ordine;  // the working list, for the total
  forms::DataControl* Data2;   // the result grid's articles
  forms::DataControl* Data3;   // EANs of a picked article
  // The lookups read the EAN and article tables with point queries of their
  // own (a scan makes several); these two stay on the form for their names.
  forms::DataControl* articolo;
  forms::DataControl* codean;
  forms::DataControl* Data1;

  // ---- the recurring procedures ----
  void load() override;
  void anagrOK();      // lookup after a scan
  void anagr();        // lookup by article code, grid pick, opening on an EAN
  void l_prezzo();     // selling price, stock, offer, margins
  void carica();       // writes the working list row
  void chiaro();       // entry boxes back to the window colour
  void vedo();         // grid column widths
  void normalizza_ean();
  virtual void caltot() = 0;  // velto02: description search; velto02b: list total

 protected:
  explicit EntryScreen(const EntrySetup& setup);

  // ---- where the screens differ ----
  // The total under the panel, shown at load and after each confirmation.
  virtual void showTotal() = 0;
  // The panel's boxes a screen adds (consumer price, last order, a longer
  // description); `fromScan` tells anagrOK from anagr.
  virtual void fillExtra(const db::Recordset& a, bool fromScan) { (void)a, (void)fromScan; }
  // l_prezzo's own prices and margins of a screen, after the shared ones.
  virtual void priceExtra() {}
  // After the scan's lookup, before the focus moves.
  virtual void afterScan() {}
  // carica: the fields after `quantita` (VAT code, supplier and group texts,
  // department letter or codes); `data` is the data database.
  virtual void writeRowFields(db::Recordset& row, db::Database& data) = 0;
  // Boxes only one screen has, cleared with the panel.
  virtual void clearExtra() {}
  // Hides the notice of the packages already ordered.
  virtual void hideNotice() {}
  // Whose rows the screen writes on a list two owners share
  // (data/rowowner.h); none on a list of its own.
  virtual std::optional<db::Value> rowOwner() const { return std::nullopt; }

  QString entryPath() const { return Modulo1.*(setup_.path); }

  // The panel's boxes are written with put (or blank) and read with shown.
  // During a lookup (anagrOK, anagr) what a box is to show is kept aside and
  // put on screen once the lookup ends: a scan lays out and repaints each box
  // once, not every box it blanks and fills again, and a read-only box only
  // when its text changes (a box staff type in is set as before, its cursor
  // and undo included). Outside a lookup the box is set at once.
  void put(forms::TextBox* box, const QString& text);
  void blank(forms::TextBox* box);
  QString shown(forms::TextBox* box) const;

  // ---- shared pieces ----
  void scan();          // Enter in eanw
  void codeLookup();    // Enter in codcasaw
  void gridPick();      // click on flex1
  void searchOnEnter(); // Enter in descrw
  void confirmQuantity();  // Enter in quanw
  void conferma();
  void elimina();
  void annulla();
  void cycleUnit();
  // Boxes of the article just looked up go blank before a lookup, so that
  // nothing of the previous article stays on the panel.
  void clearArticlePanel(bool withCode);
  void fill(const db::Recordset& a, bool fromScan);
  // The screen's connection to a database, opened at its first use and kept
  // while the screen is loaded: a scan makes several lookups.
  db::Database& database(const QString& path);
  // Binds the result grid to the articles whose description contains `text`.
  void searchArticles(const QString& select, const QString& text);
  // The rows below the price row start here (twips); screens with extra rows
  // place them between.
  int rowTotalTop() const { return rowTotalTop_; }
  int buttonsTop() const { return buttonsTop_; }

 private:
  class Lookup;
  void showStaged();
  EntrySetup setup_;
  int lookups_ = 0;  // lookups under way
  struct Staged {
    forms::TextBox* box;
    QString text;
    bool blank;  // cleared, as a box staff type in is cleared
  };
  void stage(forms::TextBox* box, const QString& text, bool blank);
  static void showBox(const Staged& s);
  std::vector<Staged> staged_;
  screens::Connections connections_;
  int rowTotalTop_ = 0;
  int buttonsTop_ = 0;
};
