#pragma once
// While a connection waits for another terminal's lock (up to the busy
// timeout), the screen in front shows the wait cursor and says which archive
// it is waiting for: staff would take a silent screen for a hang.
#include <QString>

class QLabel;
class QWidget;

namespace forms {

// A word in bold on pale yellow across the top (or the bottom) of `screen`,
// saying what it waits for; shown and painted at once.
QLabel* waitWord(QWidget* screen, const QString& name, const QString& text, bool bottom);

// Every database connection shows its waits from now on.
void showDatabaseWaits();
// Shows the wait for the database at `path` until the screens take events
// again, once the handler that waits is over (or a message box opens).
void waitingFor(const QString& path);
// The word shown now; empty when nothing waits.
QString waitShown();

}  // namespace forms
