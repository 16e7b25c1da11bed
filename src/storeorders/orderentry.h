#pragma once
// The order entry screens: an EAN scanned or typed, an article code or a
// description search fills the article panel (description, pack, cost with
// VAT, selling price, margin, offer, stock, last order), and a confirmed
// quantity becomes the working list row of that EAN.
//
// OrderEntryBase holds the controls and procedures every order entry shares;
// a screen derives from it, names the database and the article table it works
// on, and fills in the hooks where it differs (the store order entry velto02
// adds the consumer price, the notice of the packages already ordered, the
// letter keyboard and the department total; the customer order entry works on
// the data database with its own row fields and total).
#include <map>
#include <memory>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

class OrderEntryBase : public forms::Form {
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

  static constexpr uint32_t kYellow = 0xFFFF;
  static constexpr uint32_t kWindow = 0x80000005;
  // The message of a refused confirmation.
  static inline const QString kBadEntry = QStringLiteral("ATTENZIONE ! Codice o Q.tà inserite non corrette");
  static inline const QString kMissing = QStringLiteral("???? Articolo non esiste ...");

 protected:
  // `compact` leaves out the rows that only the store order entry has (the
  // consumer price and the notice line).
  OrderEntryBase(const QString& name, bool compact);

  // ---- where the screens differ ----
  // The database of the working list, of the article table and of the EAN
  // table the scan reads.
  virtual QString entryPath() const = 0;
  // "articolo" or "listi01".
  virtual QString articleTable() const = 0;
  // Whether the load runs the whole article list into the result grid. A
  // screen whose grid is never seen before a search refills it can leave it.
  virtual bool listsArticlesAtLoad() const { return true; }
  // The total under the panel, as the load shows it.
  virtual void showTotal() = 0;
  // Fill rule 2: the description shown.
  virtual QString description(const db::Recordset& a) const;
  // Fill rule 5: the cost shown before the VAT rule.
  virtual QString costField() const { return QStringLiteral("przart"); }
  // Fill rules 7, 9, 10, 11 (consumer price, last order); `fromScan` tells
  // anagrOK from anagr.
  virtual void fillExtra(const db::Recordset& a, bool fromScan);
  // l_prezzo's margin on the consumer price (before the price-list lookup)
  // and its store price rule (after it).
  virtual void consumerMargin() {}
  virtual void storePrice() {}
  // After the scan's lookup, before the focus moves.
  virtual void afterScan() {}
  // carica, after the EAN's article code is known and before the row is sought.
  virtual void readArticleForRow(db::Database& data) { (void)data; }
  // carica: the fields after `quantita` (VAT code, supplier and group texts,
  // department letter or codes).
  virtual void writeRowFields(db::Recordset& row) = 0;
  // carica's end, after the panel was cleared; `written` tells a written row
  // from a refused one.
  virtual void afterCarica(bool written) { (void)written; }
  // Boxes only one screen has, cleared with the panel.
  virtual void clearExtra() {}
  // Hides the notice of the packages already ordered.
  virtual void hideNotice() {}

  // ---- shared pieces ----
  void scan();          // Enter in eanw
  void codeLookup();    // Enter in codcasaw
  void gridPick();      // click on flex1
  void searchOnEnter(); // Enter in descrw
  void confirmQuantity();  // Enter in quanw
  void conferma();
  void elimina();
  void annulla();
  void plusOne();
  void minusOne();
  void cycleUnit();
  // Boxes of the article just looked up go blank before a lookup, so that
  // nothing of the previous article stays on the panel.
  void clearArticlePanel(bool withCode);
  void fill(const db::Recordset& a, bool fromScan);
  // The screen's connection to a database, opened at its first use and kept
  // while the screen is loaded: a scan makes several lookups.
  db::Database& database(const QString& path);
  // Got-focus handler of a box that paints itself.
  void paintOnFocus(forms::TextBox* box);
  // The rows below the price row start here (twips); screens with extra rows
  // place them between.
  int rowTotalTop() const { return rowTotalTop_; }
  int buttonsTop() const { return buttonsTop_; }

 private:
  std::map<QString, std::shared_ptr<db::Database>> connections_;
  int rowTotalTop_ = 0;
  int buttonsTop_ = 0;
};
