#include "tills/waiting.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace tills {
namespace {
QString g_shown;
}

Waiting::Waiting(QWidget* screen, const QString& what) : screen_(screen) {
  g_shown = what;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!screen_) return;
  wasEnabled_ = screen_->isEnabled();
  screen_->setEnabled(false);
  label_ = new QLabel(what, screen_);
  label_->setObjectName(QStringLiteral("attesa"));
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignCenter);
  QFont f = label_->font();
  f.setPointSize(14);
  f.setBold(true);
  label_->setFont(f);
  label_->setAutoFillBackground(true);
  QPalette p = label_->palette();
  p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
  label_->setPalette(p);
  label_->setGeometry(0, 0, screen_->width(), std::max(60, screen_->height() / 10));
  label_->show();
  label_->raise();
  label_->repaint();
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
