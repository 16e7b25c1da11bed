/*
 * For as long as a Waiting lives, shown() returns its text, the wait cursor is up and the screen
 * is disabled under a label; the destructor undoes each.
 */
#include "tills/waiting.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/waitword.h"

namespace tills {
namespace {
QString g_shown;
}

Waiting::Waiting(QWidget* screen, const QString& what) : screen_(screen) {
  g_shown = what;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!screen_) return;
  // Kept so that a screen already disabled before the wait stays disabled after it.
  wasEnabled_ = screen_->isEnabled();
  screen_->setEnabled(false);
  label_ = forms::waitWord(screen_, QStringLiteral("attesa"), what, false);
}

Waiting::~Waiting() {
  // Presses made while waiting reach the screen now, while it takes none.
  QApplication::processEvents();
  QApplication::restoreOverrideCursor();
  g_shown.clear();
  delete label_.data();
  if (screen_) screen_->setEnabled(wasEnabled_);
}

QString Waiting::shown() { return g_shown; }

}  // namespace tills
