#pragma once
// "Modifica Prezzo Vendta": staff scan an article on the shelf, see its cost
// with VAT, selling and promotion price, margin, markup, stock and expiry,
// and give it a new selling price: from a markup (rounded to 0 or 5 cents
// when the user's setting says so), from a margin, or typed. Confirming keeps
// the old price and the day in the article master and marks every EAN of the
// article for a new shelf label.
#include <QDate>

#include <array>
#include <memory>
#include <optional>

#include "db/database.h"
#include "labels/pricing.h"
#include "platform/forms.h"
#include "screens/connections.h"

class velto08b : public forms::Form {
  Q_OBJECT
 public:
  velto08b();

  forms::Label* Label1;   // "Codice Ean/Articolo"
  forms::Label* Label2;   // "Cod.Articolo"
  forms::Label* Label3;   // "Descrizione"
  forms::Label* Label4;   // "Costo + Iva"
  forms::Label* Label5;   // "Prezzo Vendita"
  forms::Label* Label6;   // "Prezzo Promo"
  forms::Label* Label7;   // "% Margine"
  forms::Label* Label8;   // "% Ricarica"
  forms::Label* Label9;   // "Nuovo prezzo Vendita"
  forms::Label* Label10;  // "Giacenza"
  forms::Label* Label11;  // "Data Scadenza"

  forms::TextBox* eanw;
  forms::TextBox* codicedpiuw;
  forms::TextBox* descrw;
  forms::TextBox* costow;
  forms::TextBox* Prezzow;
  forms::TextBox* offew;
  forms::TextBox* margw;
  forms::TextBox* ricaw;
  forms::TextBox* nuovopvw;
  forms::TextBox* codcasaw;
  forms::TextBox* giacew;
  forms::TextBox* datascaw;

  forms::CommandButton* Command5;                  // "Conferma"
  std::array<forms::CommandButton*, 2> Command13;  // "Annulla"; "Nuovo", never shown
  forms::CommandButton* Command1;                  // "Uscita"

  forms::Frame* tastiera;  // the keypad
  forms::CommandButton *Command6, *Command4, *Command10, *Command14;  // 7 8 9 0
  forms::CommandButton *Command8, *Command9, *Command11;             // 4 5 6
  forms::CommandButton *Command18, *Command17, *Command7, *Command2;  // 1 2 3 ,
  forms::CommandButton *Command15, *Command3, *Command16;            // USCITA CANC INVIO

  void load() override;
  void anagr();          // article panel of `eansel`, or of `artsel`
  void carica();         // writes the new price
  void caltot() {}       // nothing to total
  void chiaro();         // boxes back to their resting colours
  void l_prezzo();       // price panel of the article shown
  void calcola_daRic();  // new price and margin from cost and markup

 private:
  enum Target { NewPrice, Markup, Expiry };
  enum class Path { Invio, Conferma, Enter };
  void scan();
  void codeLookup();
  void priceFromMargin();
  // INVIO's first step: the markup and margin of the price in its box, and
  // the price itself brought to 0 or 5 cents when the user asks; false, told,
  // when the price gives none the store can keep.
  bool fromTypedPrice();
  static QString fromPriceText(float v);
  // Every way of committing ends here: INVIO, "Conferma", Enter in the price box.
  void commit(Path path);
  void commitAs(Path path);
  bool wrote_ = false;  // the last commit wrote the new price
  void key(const QString& c);
  void clearKeypadTargets(std::initializer_list<Target> ts);
  void showKeypad(int left, int top);
  // What a commit writes, each value checked; none for an empty box, and no
  // margin or markup where no article row is there to take them.
  struct Commit {
    double price = 0;
    std::optional<double> margin, markup, stock;
    std::optional<QDate> expiry;
  };
  std::optional<Commit> checked();
  // The one judgement of the price to store, whichever way it is committed:
  // the margin and the markup stored beside it, worked out on the cost it was
  // priced on; false, told on the box at fault, when the store cannot keep them.
  bool judge(Commit& c);
  // Markup and margin a price gives on the cost, as INVIO works them out.
  struct Gives {
    QString markup, margin;  // as their boxes show them; empty where there is none
  };
  static Gives gives(double price, double cost);
  // False, told on the price box, for a markup over 1000 % or a margin at or
  // under -1000 %.
  bool withinBounds(double markup, double margin);
  // False, told on the price box, when it holds no price it reads.
  bool priceRead();
  // False, told on the markup box, for a markup the screen refuses on this cost.
  bool markupTaken(const QString& text, double cost);
  // The same for a markup on a cost already rounded to four decimals.
  bool markupChecked(double cost, double markup);
  enum class CostFor { Given, NoneShown, Refused };
  // The cost a price's markup and margin are worked out on: the cost box's,
  // or, for an article the panel does not show, its own as its lookup would
  // show it; told when that is none a price can be set on.
  CostFor costForPrice(double& cost);
  // The article a commit writes: the one the EAN box names, or with the box
  // empty the one shown; 0 for none.
  qlonglong articleCommitted();
  QString eanTyped() const;
  // Shows the markup and the margin a typed price gives.
  void showGives(const Gives& g);
  void clearPanel();
  void emptyPanel(bool keepMarkup);
  void refuse(forms::TextBox* box, const QString& text);

  // The price, margin, markup and cost of the panel live here. The boxes show
  // them: the screen's own proposals go through the display steps below, and
  // whatever else changes a box (typing, a paste, the keypad, a tap that
  // empties it, a refusal) is read into this once, by `typed`. A commit reads
  // only this.
  struct Linked {
    QString cost, margin, markup;
    QString price;                    // as its box shows it
    std::optional<double> priceValue;  // what it is worth: digits alone are cents
    // What put the price in its box. A proposal stands only while what
    // proposed it does: its markup or margin, and the cost it was worked out on.
    enum class From { Other, Markup, Margin, Invio } from = From::Other;
    double pricedOn = 0;                 // the cost a proposal was worked out on
    std::optional<double> invioMargin;   // the margin of the price INVIO brought to 0 or 5 cents
    std::optional<double> marginWorked;  // the margin the screen last worked out; another was typed
    QString markupSeen;                  // the markup text the last change left
    QString markupWorked;                // a markup worked out from the price; it proposed nothing
  } v_;
  // The article's own price on the cost its lookup showed, and its markup.
  struct Looked {
    double price = 0, cost = 0;
    QString markup;
  };
  std::optional<Looked> looked_;
  void typed(forms::TextBox* box);
  void display(forms::TextBox* box, const QString& text);
  // The price the screen proposes, what proposed it and on which cost.
  void showPrice(const QString& text, Linked::From from = Linked::From::Other, double pricedOn = 0);
  // The price a markup or a margin proposed, gone with it; the margin a markup
  // proposed goes too.
  void withdraw(Linked::From from);
  void showMargin(const QString& text);
  void showCost(const QString& text);
  // A markup worked out from the price: shown, proposing nothing.
  void showMarkup(const QString& text);
  // A markup the screen sets: a change of it proposes a price.
  void setMarkup(const QString& text);
  void markupChanged();
  bool showing_ = false;
  Path committing_ = Path::Conferma;
  bool rounding();
  db::Database& data();
  db::Database& order();

  bool target_[3] = {false, false, false};
  QString expiryShown_;  // the expiry date the article brought into its box
  qint32 shown_ = 0;    // the article the panel shows; 0 for none
  screens::Connections connections_;
};
