#pragma once
// "Stampa Frontalini": staff scan the article on the shelf, or type its EAN or
// its code, and mark its shelf label for the back office to print. A scan of
// a known article marks it at once for one label; another number of labels
// is confirmed for the EAN the screen shows. Marking an EAN marks its own row
// and its article's first EAN row. The panel shows the article's description,
// cost with VAT, selling and promotion price and margin; the total counts the
// marked EAN rows of every article.
#include <memory>

#include "db/database.h"
#include "platform/forms.h"
#include "screens/connections.h"

class velto08 : public forms::Form {
  Q_OBJECT
 public:
  velto08();

  forms::Label* Label1;  // "Codice Ean/Articolo"
  forms::Label* Label2;  // "Cod.Articolo"
  forms::Label* Label3;  // "Descrizione"
  forms::Label* Label4;  // "Costo + Iva"
  forms::Label* Label5;  // "Prezzo Vendita"
  forms::Label* Label6;  // "Prezzo Promo"
  forms::Label* Label7;  // "% Margine"
  forms::Label* Label8;  // "Nr.Frontalini"
  forms::Label* Label9;  // "Totale"

  forms::TextBox* eanw;
  forms::TextBox* codcasaw;
  forms::TextBox* descrw;
  forms::TextBox* costow;
  forms::TextBox* Prezzow;
  forms::TextBox* offew;
  forms::TextBox* margw;
  forms::TextBox* quanw;  // number of labels
  forms::TextBox* totqw;  // marked EAN rows

  forms::CommandButton* Command5;   // "Conferma"
  forms::CommandButton* Command13;  // "Annulla"
  forms::CommandButton* Command12;  // "Elimina": clears the screen, removes no mark
  forms::CommandButton* Command1;   // "USCITA"

  void load() override;
  void anagr();     // article panel of `eansel`, or of `artsel` when there is no EAN
  void carica(double count);  // marks the EAN in the code box for `count` labels
  void caltot();    // number of marked EAN rows
  void chiaro();    // entry boxes back to the window colour
  void l_prezzo();  // selling and promotion price, cost, margin

 private:
  void scan();          // Enter in eanw
  void codeLookup();    // Enter in codcasaw
  void conferma();      // Enter in quanw and "Conferma"
  void refuseCount();
  void clearPanel();
  // The data database, opened at its first use while the screen is loaded.
  db::Database& data();
  screens::Connections connections_;
};
