#pragma once
// Small pictures for the buttons of every screen, drawn by the program itself
// so that nothing has to ship with it. Each is square, `size` pixels a side,
// on a transparent background.
#include <QPixmap>

namespace pictures {

QPixmap exitDoor(int size = 40);      // an open door with an arrow leaving
QPixmap tick(int size = 40);          // confirm
QPixmap doubleUp(int size = 40);      // plus: two arrows pointing up
QPixmap doubleDown(int size = 40);    // minus: two arrows pointing down
QPixmap backspace(int size = 40);     // delete the last character
QPixmap magnifier(int size = 40);     // search
QPixmap nextPage(int size = 40);      // page forward
QPixmap previousPage(int size = 40);  // page back
QPixmap printer(int size = 40);       // a printer with a label coming out
QPixmap wasteBin(int size = 40);      // delete a whole document

}  // namespace pictures
