/*
 * Builds the department menu. Each of the four coloured buttons puts a letter into Modulo1.repsel
 * and opens the department's order menu velto01, the exit button closes the form, and the load
 * sets Modulo1.utente to 1.
 */
#include "storeorders/MainOrd.h"

#include "data/modulo1.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "storeorders/velto01.h"

MainOrd::MainOrd() : forms::Form(QStringLiteral("MainOrd"), "GESTIONE ORDINI", 9045, 11490, 0xFFC0C0) {
  auto button = [this](const QString& n, const QString& caption, int top, int height, uint32_t colour) {
    return screens::menuButton(this, n, caption, top, height, colour, 22);
  };
  Command1 = button("Command1", "GESTIONE ORDINI", 960, 735, 0x80FF);
  Command12 = button("Command12", "SECCHI", 2280, 1575, 0xC0E0FF);
  Command13 = button("Command13", "FRESCHI", 4080, 1575, 0x80FFFF);
  Command2 = button("Command2", "NO FOOD", 5880, 1575, 0x80FF80);
  Command3 = button("Command3", "SURGELATI", 7680, 1575, 0xFFFFC0);
  Command5 = button("Command5", "USCITA", 9720, 1575, 0xC0C0FF);
  Command5->setPicture(pictures::exitDoor(48));

  // Each department button gets its own closure over its letter. The letter is a pointer to a
  // string literal, so it stays valid for the program's whole run.
  auto department = [](const char* letter) {
    return [letter] {
      Modulo1.repsel = letter;
      forms::show<velto01>();
    };
  };
  Command12->onClick = department("T");
  Command13->onClick = department("M");
  Command2->onClick = department("O");
  Command3->onClick = department("S");
  Command5->onClick = [this] { unload(); };
}

void MainOrd::load() { Modulo1.utente = 1; }
