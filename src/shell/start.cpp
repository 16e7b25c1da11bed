/*
 * Runs the start-up steps in order, namely Qt translation, application name and title, and
 * database waits, and then shows the veltom main menu.
 */
#include "shell/start.h"

#include <QApplication>

#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/qttranslation.h"
#include "platform/waitword.h"
#include "shell/veltom.h"

namespace shell {

void start() {
  forms::installQtTranslation();
  QApplication::setApplicationName(QStringLiteral("shopfloor"));
  forms::setAppTitle(QStringLiteral("shopfloor"));
  forms::showDatabaseWaits();
  forms::show<veltom>();
}

}  // namespace shell
