#pragma once
// What the program sets up once its application object exists, then its
// first screen: one procedure, so that what the running program does at its
// start is what its tests start.
namespace shell {

// Italian texts in Qt's own dialogs, the program's title, every database
// wait shown on the screen in front, and the main menu.
void start();

}  // namespace shell
