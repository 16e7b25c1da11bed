/*
 * Builds the shelf-label menu with coloured menu buttons, sets their tab order and wires each
 * button either to open another form or to act here. Loading clears the EAN selection shared
 * through Modulo1. The clearing button runs clearMarks through screens::saved and hides itself
 * only when that succeeds, uncovering Label1 at the same place.
 */
#include "labels/velto07.h"

#include "data/modulo1.h"
#include "db/database.h"
#include "labels/marks.h"
#include "labels/velto08.h"
#include "labels/velto08b.h"
#include "labels/velto10.h"
#include "screens/look.h"

namespace {
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kLightGreen = 0x80FF80;
constexpr uint32_t kLightRed = 0x8080FF;
}  // namespace

velto07::velto07() : forms::Form(QStringLiteral("velto07"), QStringLiteral("STAMPA FRONTALINI"), 9000, 11490) {
  auto button = [this](const char* name, const char* caption, int top, int height, uint32_t colour, int points) {
    return screens::menuButton(this, name, caption, top, height, colour, points);
  };
  Command1 = button("Command1", "STAMPA FRONTALINI", 960, 975, kGreen, 14);
  Command12 = button("Command12", "Inserisco Articoli", 2040, 1455, kLightGreen, 20);
  Command13 = button("Command13", "Vedo Articoli", 3600, 1455, kLightGreen, 20);
  Command2 = button("Command2", "Controllo/Modifica Prezzi", 5160, 1455, kLightGreen, 20);
  // The notice lies under the button, seen once the button is hidden.
  Label1 = new forms::Label(this, "Label1", QStringLiteral("ELABORAZIONE TERMINATA"), 120, 6720, 8775, 1455);
  Label1->setForeColor(0xFF0000);
  Label1->setAlignment(Qt::AlignCenter);
  QFont big = Label1->font();
  big.setPointSize(20);
  big.setBold(true);
  Label1->setFont(big);
  Command3 = button("Command3", "Annullo selezione", 6720, 1455, kLightGreen, 20);
  Command5 = button("Command5", "Uscita", 9840, 1335, kLightRed, 20);

  // Tab runs Command2, Command5, Command12, Command13, Command1, Command3, starting from Command2,
  // which takes the focus; Label1 is outside the chain.
  setTabOrder(Command2, Command5);
  setTabOrder(Command5, Command12);
  setTabOrder(Command12, Command13);
  setTabOrder(Command13, Command1);
  setTabOrder(Command1, Command3);
  Command2->setFocus();

  Command12->onClick = [] { forms::show<velto08>(); };
  Command13->onClick = [] { forms::show<velto10>(); };
  Command2->onClick = [] { forms::show<velto08b>(); };
  Command3->onClick = [this] { annulloSelezione(); };
  Command5->onClick = [this] { unload(); };
}

// With `eansel` empty, velto08's anagr, opened from this menu, starts with no EAN in its box.
void velto07::load() { Modulo1.eansel.clear(); }

void velto07::annulloSelezione() {
  // No question: the labels are printed and the marks are done with. A
  // failure clears nothing and leaves the button for another try.
  if (!screens::saved(QStringLiteral("Le etichette non sono state annullate"),
                      [] { labels::clearMarks(*db::Database::open(Modulo1.dbdati)); }))
    return;
  Command3->hide();
}
