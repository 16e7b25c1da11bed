#pragma once
// "GESTIONE SCONTRINI": the pre-receipt menu. It proposes the next number,
// takes a description and opens the entry of that pre-receipt; the number may
// be edited to start another one or to go on with an existing one.
#include <QString>

#include "platform/forms.h"

namespace tills {
// What was asked of a pre-receipt's lines.
enum class LineChange { Add, Delete };
// A pre-receipt that a till holds, or that is on its way to one, takes no
// more lines and loses none: tells staff why, and true, when so. A sending
// left half-way is settled first, and said so when it ends for a rewritten
// scale ticket.
bool refusedLines(qint16 number, LineChange change = LineChange::Add);
}  // namespace tills

class sco01 : public forms::Form {
  Q_OBJECT
 public:
  sco01();

  forms::CommandButton* Command1;   // "GESTIONE SCONTRINI", a heading; a click does nothing
  forms::Label* Label1;             // "Scontrino"
  forms::TextBox* operw;            // the pre-receipt number
  forms::TextBox* descliw;          // its description
  forms::CommandButton* Command12;  // "Inserisco Articoli"
  forms::CommandButton* Command13;  // "Vedo Scontrini"
  forms::CommandButton* Command3;   // "Elimino Scontrino"
  forms::CommandButton* Command5;   // "Uscita"

  // Clears `eansel` and proposes the highest number in use plus 1.
  void load() override;

 private:
  void inserisco();
};
