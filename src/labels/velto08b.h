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
  // With a price typed after the last calculation, or any price for an
  // article the panel does not show, shows the margin and the markup it gives,
  // and `margin` becomes the one to store; false, told, when they cannot be
  // worked out or a margin typed is not it.
  bool typedPriceGives(double price, std::optional<double>& margin);
  static QString fromPriceText(float v);
  // Every way of committing ends here: INVIO, "Conferma", Enter in the price box.
  void commit(Path path);
  void key(const QString& c);
  void clearKeypadTargets(std::initializer_list<Target> ts);
  void showKeypad(int left, int top);
  // What a commit writes, each value checked; none for an empty box.
  struct Commit {
    double price = 0;
    std::optional<double> margin, markup, stock;
    std::optional<QDate> expiry;
  };
  std::optional<Commit> checked();
  // Markup and margin a price gives on the cost, as INVIO works them out.
  struct Gives {
    QString markup, margin;  // as their boxes show them; empty where there is none
  };
  enum class CostFor { Given, NoneShown, Refused };
  // The cost a price's markup and margin are worked out on: the cost box's,
  // or, for an article the panel does not show, its own as its lookup would
  // show it; told when that is none a price can be set on.
  CostFor costForPrice(double& cost);
  // The article a commit writes: the one the EAN box names, or with the box
  // empty the one shown; 0 for none.
  qlonglong articleCommitted();
  QString eanTyped() const;
  // The markup and margin of `price`; none, told on the box at fault, when the
  // cost can't give them or they pass the bounds the store keeps.
  std::optional<Gives> priceGives(double price, CostFor& cost);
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
    std::optional<double> proposed;    // the price the screen last proposed; another was typed
    // What proposed the price shown: it stands only while that markup or margin does.
    enum class From { Other, Markup, Margin } from = From::Other;
    std::optional<double> marginWorked;  // the margin the screen last worked out; another was typed
    QString markupSeen;                // the markup text the last change left
  } v_;
  void typed(forms::TextBox* box);
  void display(forms::TextBox* box, const QString& text);
  // The price the screen proposes, and what proposed it.
  void showPrice(const QString& text, Linked::From from = Linked::From::Other);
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
  bool priceTyped() const;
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
