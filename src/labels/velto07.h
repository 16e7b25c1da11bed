#pragma once
// The shelf-label menu: marking articles for their shelf labels, the list of
// what is marked, the price check, and clearing every mark once the back
// office has printed the labels.
#include "platform/forms.h"

class velto07 : public forms::Form {
  Q_OBJECT
 public:
  velto07();

  forms::CommandButton* Command1;   // "STAMPA FRONTALINI", a heading; a click does nothing
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // "Vedo Articoli"
  forms::CommandButton* Command2;   // "Controllo/Modifica Prezzi"
  forms::CommandButton* Command3;   // "Annullo selezione"
  forms::CommandButton* Command5;   // "Uscita"
  forms::Label* Label1;             // "ELABORAZIONE TERMINATA", under "Annullo selezione"

  // Clears `eansel`.
  void load() override;
  // "Annullo selezione": clears every mark, then gives its place to the
  // notice that the work is done.
  void annulloSelezione();
};
