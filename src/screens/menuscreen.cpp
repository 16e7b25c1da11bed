/*
 * Builds the menu that leads into a working list: a title button over a column of coloured
 * buttons, retitled and recoloured at load for the department letter in Modulo1.repsel. The
 * constructor wires only emptying and exit. Subclasses supply listPath and may supply listOwner,
 * and cancellaOrdine uses them to decide whether every row of `ordine` is emptied or only the
 * owner's rows.
 */
#include "screens/menuscreen.h"

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "screens/workingrow.h"

namespace {

// One department: the letter repsel is compared with, the title the title button then shows, and
// the colour five list buttons take.
struct Department {
  const char* letter;
  const char* title;
  uint32_t colour;
};

// A repsel matching none of these four leaves the constructor's title and colours in place.
const Department kDepartments[] = {
    {"T", "GESTIONE ORDINI SALA", 0xC0E0FF},
    {"M", "GESTIONE ORDINI FRESCHI", 0x80FFFF},
    {"O", "GESTIONE ORDINI NON FOOD", 0x80FF80},
    {"S", "GESTIONE ORDINI SURGELATI", 0xFFFFC0},
};

}  // namespace

MenuScreen::MenuScreen(const QString& name, const QString& title, const QString& postingCaption)
    : forms::Form(name, title, 9000, 11490) {
  // Every menu button gets the same last argument, 20; only name, caption, top, height and colour
  // differ.
  auto button = [this](const QString& n, const QString& caption, int top, int height, uint32_t colour) {
    return screens::menuButton(this, n, caption, top, height, colour, 20);
  };
  // The title's design colour is the desktop's light 3-D colour.
  Command1 = button("Command1", title, 960, 975, 0x80000016);
  Command12 = button("Command12", "Inserisco Articoli", 2040, 1455, 0xC0C0FF);
  Command13 = button("Command13", "Vedo Ordine", 3600, 1455, 0xC0E0FF);
  Command2 = button("Command2", postingCaption, 5160, 1455, 0xC0FFC0);
  Command3 = button("Command3", "Cancello Ordine", 6720, 1455, 0xE0E0E0);
  Command6 = button("Command6", "Inserimento Libero", 8280, 1455, 0xC0E0FF);
  Command5 = button("Command5", "Uscita", 9840, 1335, 0xE0E0E0);
  Command5->setPicture(pictures::exitDoor(48));
  // Placed beyond the right edge and hidden: it can't be reached.
  Command4 = new forms::CommandButton(this, "Command4", "Confronta PV", 9000, 9840, 8775, 1335);
  Command4->setBackColor(0x80FFFF);
  Command4->hide();
  ordine = new forms::DataControl(this, "ordine");

  Command3->onClick = [this] { cancellaOrdine(); };
  Command5->onClick = [this] { unload(); };
}

void MenuScreen::load() {
  for (const Department& d : kDepartments) {
    // The first matching letter wins and the loop stops there.
    if (Modulo1.repsel == d.letter) {
      Command1->setText(d.title);
      // Command6 and the title keep their constructor colours; only these five follow the
      // department.
      for (auto* b : {Command2, Command3, Command5, Command12, Command13}) b->setBackColor(d.colour);
      break;
    }
  }
  // A screen opened from this menu starts with no code handed over in eansel.
  Modulo1.eansel.clear();
}

void MenuScreen::cancellaOrdine() {
  // Any answer but Yes leaves the list untouched.
  if (forms::msgBox("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?", 276,
                    "Cancellazione Ordine") != forms::vbYes)
    return;
  // With an owner, only that owner's rows are emptied; without one, the whole list.
  if (const std::optional<db::Value> mine = listOwner())
    screens::emptyOwnedRows(ordine, listPath(), QStringLiteral("ordine"), *mine);
  else
    screens::emptyWorkingList(ordine, listPath(), QStringLiteral("ordine"));
}
