#pragma once
// The operator-keyed entry screen: an operator scans or types codes, sees the
// article, and each confirmed quantity adds up in that operator's row of the
// working list. The count entry is the first of these screens; the goods
// receipt entry follows it step by step and changes only the steps it names.
//
// The steps and who owns them:
//   load          the operator, the total, the code a list screen handed over
//   scan          Enter in the code box: each screen its own code rules
//   anagr         the current code or article code looked up, the panel filled
//   confirmEnter  Enter in the quantity box            (each screen)
//   conferma      the confirm button                   (each screen)
//   carica        the operator's row written           (each screen)
//   caltot        the operator's total
//   codeLookup    Enter in the article code box
//   browse        down arrow in the code box: the next stored code
//   elimina, annulla, uscita  the bottom buttons ("Elimina" ends in showList)
//   chiaro        the focus colours
#include <memory>
#include <optional>

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "screens/workingrow.h"
#include "screens/connections.h"

struct OperatorSetup {
  QString name;     // the screen's name
  QString caption;  // its title
  QString table;    // the working list in the data database
  QString totalCaption;     // the label over the operator's total
  QString countedCaption;   // the label over what the operator already has of the article
};

class OperatorEntry : public forms::Form {
  Q_OBJECT
 public:
  forms::Label* Label1;  // "Codice Ean"
  forms::TextBox* eanw;
  forms::Label* Label2;  // "Cod.Art."
  forms::TextBox* codcasaw;
  forms::TextBox* operw;
  forms::TextBox* descrw;
  forms::Label* Label3;  // "Imb."
  forms::TextBox* imballow;
  forms::Label* Label4;  // "Costo no Iva"
  forms::TextBox* costow;
  forms::Label* Label5;  // "Prezzo Vendita"
  forms::TextBox* Prezzow;
  forms::Label* Label6;  // "Marg."
  forms::TextBox* Text1;
  forms::Label* Label7;  // the total's caption
  forms::TextBox* totqw;
  forms::Label* Label8;  // the counted quantity's caption
  forms::TextBox* qinvw;
  forms::Label* Label9;  // "Quantità"
  forms::TextBox* quanw;
  forms::CommandButton* Command5;   // "Conferma"
  forms::CommandButton* Command12;  // "Elimina"
  forms::CommandButton* Command13;  // "Annulla"
  forms::CommandButton* Command1;   // "Uscita"
  // The working list's data control; the down arrow browses through it.
  forms::DataControl* inventario;

  void load() override;
  // The load's last steps: binding the operator's rows, and looking up the
  // code a list handed over in `eansel`.
  virtual void bindRows();
  virtual void lookUpHandedCode();
  void anagr();
  virtual void carica() = 0;
  virtual void caltot();
  virtual void chiaro();

 protected:
  explicit OperatorEntry(const OperatorSetup& setup);

  // ---- the steps each screen gives ----
  virtual void scan() = 0;          // Enter in the code box holding a code
  virtual void confirmEnter() = 0;  // Enter in the quantity box
  virtual void conferma() = 0;      // the confirm button
  virtual void showList() = 0;      // the list that "Elimina" opens
  // anagr found an article code that the article master does not hold.
  virtual void articleMissing() = 0;
  // anagr: whether the current code is sought in the EAN table.
  virtual bool seeksCode() const;
  // anagr: just before the panel is filled from the article master.
  virtual void beforeFill() {}
  // anagr: once the panel is filled from the article master row `a`.
  virtual void afterFill(const db::Recordset& a) { (void)a; }
  // anagr: the article of the current code; nullopt when it has none.
  virtual std::optional<qlonglong> codeArticle(const QString& code);
  // anagr: the row an article already has in the list, whose code the
  // current code gives way to; EOF when none.
  virtual db::Recordset articleLine(qint32 code);
  // anagr: what the operator already has of the article.
  virtual void showCounted(const db::Value& quantity);
  // A new code in the code box (a key typed, the browse, an article code):
  // nothing of the article on the panel stays, and `artsel` is none.
  virtual void forgetArticle(bool keepArticleCode = false);
  // "Elimina": whether the list's rows are out of this screen's hands now
  // (asked inside the deletion's write), and telling staff so.
  virtual bool rowsHeld() { return false; }
  virtual void tellRowsHeld() {}
  // "Elimina" deleted the row of the code in `eansel`, inside the deletion's write.
  virtual void rowRemoved() {}
  // Whose of the operator's rows the screen keeps to, on a list that other
  // suppliers share (data/rowowner.h); none: every row of the operator.
  virtual std::optional<db::Value> rowOwner() const { return std::nullopt; }

  // ---- shared pieces ----
  // The data database, opened at its first use while the screen is loaded.
  db::Database& data();
  // Each database the screen reads, opened at its first use.
  screens::Connections connections_;
  // The working list keyed for writing by article and operator, and for
  // showing and deleting by code and operator.
  const screens::WorkingList& byArticle() const { return byArticle_; }
  const screens::WorkingList& byCode() const { return byCode_; }
  const QString& table() const { return setup_.table; }
  // The article master's row of an article; EOF when it has none.
  db::Recordset article(qlonglong code);
  // The panel from an article master row, with the current article code.
  void fill(const db::Recordset& a);
  // The code box shows a code without the blanks that pad it to 13.
  void showCode(const QString& code);
  void clearPanel();  // description, pack, prices, margin, counted quantity
  void clearEntry();  // what a write empties: code, quantity, description, article code, pack, counted
  // "Inserire la Q.tà corretta", the quantity box emptied and focused.
  void refuseQuantity();
  // Whether the first characters of the current code are blank (or were
  // never set): no code is current.
  static bool noCode(int firstChars = 13);
  // A box's text as an article code; 0 when it is none.
  static qint32 articleCodeOf(const QString& text);
  // The Enter confirmations' code: a short number zero-filled to 13 digits,
  // anything else as typed.
  static QString zeroFilled(const QString& trimmed);
  // " AND <the owner>" with its value added to `params`; empty without one.
  QString ownRows(std::vector<db::Value>& params) const;
  // The operator's own rows: " WHERE oper = ?..." with its values.
  QString operatorRows(std::vector<db::Value>& params) const;
  // Whether a row of the list is the screen's own.
  bool own(const db::Recordset& row) const;

 private:
  void codeLookup();
  void browse();
  void elimina();
  void annulla();
  void uscita();

  OperatorSetup setup_;
  screens::WorkingList byArticle_;
  screens::WorkingList byCode_;
};
