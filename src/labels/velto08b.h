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
  void scan();
  void codeLookup();
  void priceFromMargin();
  void fromTypedPrice();
  // Markup and margin of `price` on the cost shown, as INVIO works them out;
  // none when the cost is no number.
  std::optional<pricing::FromPrice> priceGives(float price);
  static QString fromPriceText(float v);
  // With a price typed after the last calculation, puts the margin and the
  // markup it gives into their boxes, and `margin` becomes the one to store;
  // false, told, when they cannot be worked out or a margin typed is not it.
  bool typedPriceGives(double price, std::optional<double>& margin);
  void conferma();
  void priceEnter();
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
  void clearPanel();
  void emptyPanel(bool keepMarkup);
  void refuse(forms::TextBox* box, const QString& text);
  // A price the screen worked out or the article brought, or none (empty).
  void showPrice(const QString& text);
  // A margin the screen worked out, or none (empty).
  void showMargin(const QString& text);
  bool rounding();
  db::Database& data();
  db::Database& order();

  bool target_[3] = {false, false, false};
  QString ricaSeen_;    // the markup text the last change left
  QString priceShown_;   // the new price the screen last worked out; another was typed
  QString marginShown_;  // the margin the screen last worked out; another was typed
  std::optional<double> marginPrice_;  // the price a typed margin proposed, while that margin is shown
  QString expiryShown_;  // the expiry date the article brought into its box
  qint32 shown_ = 0;    // the article the panel shows; 0 for none
  screens::Connections connections_;
};
