/*
 * Shows on the front screen that a database is waiting for a lock: the database's wait hook calls
 * waitingFor, which sets the wait cursor once and lays a label over the screen. The label and the
 * cursor flag are shared file state. A queued call to over, posted when the cursor is first set,
 * removes both once the event loop runs again, so one label and one cursor serve every wait within
 * a single handler.
 */
#include "platform/waitword.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

#include "db/database.h"
#include "platform/forms.h"

namespace forms {
namespace {

// A QPointer, so it reads as null once the label's screen has deleted it.
QPointer<QLabel> g_word;
bool g_cursor = false;

// The screen staff look at: the active one, else the last form shown.
QWidget* front() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  const QWidgetList tops = QApplication::topLevelWidgets();
  // Searched from the end of the top-level list, taking the last visible Form.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if ((*it)->isVisible() && qobject_cast<Form*>(*it)) return *it;
  return nullptr;
}

void over() {
  delete g_word.data();
  if (g_cursor) QApplication::restoreOverrideCursor();
  g_cursor = false;
}

}  // namespace

void showDatabaseWaits() { db::Database::setWaitHook(&waitingFor); }

void waitingFor(const QString& path) {
  const QString name = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
  const QString word = QStringLiteral("Attendere: un altro terminale sta usando l'archivio %1 ...").arg(name);
  // Only the first wait sets the cursor and posts the cleanup; later waits before it runs only
  // change the text.
  if (!g_cursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_cursor = true;
    QMetaObject::invokeMethod(qApp, [] { over(); }, Qt::QueuedConnection);
  }
  QWidget* screen = front();
  if (!screen) return;
  // On the same screen the existing label is reused rather than stacked, and repainted at once.
  if (g_word && g_word->parentWidget() == screen) {
    g_word->setText(word);
    g_word->repaint();
    return;
  }
  delete g_word.data();
  // Painted now: the thread stays in the wait, and no event is taken meanwhile.
  g_word = waitWord(screen, QStringLiteral("attesaArchivio"), word, true);
}

QLabel* waitWord(QWidget* screen, const QString& name, const QString& text, bool bottom) {
  auto* label = new QLabel(text, screen);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setPointSize(14);
  f.setBold(true);
  label->setFont(f);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
  label->setPalette(p);
  // At least 60 pixels high, otherwise a tenth of the screen: a screen 900 pixels high gets a
  // 90-pixel label.
  const int h = std::max(60, screen->height() / 10);
  label->setGeometry(0, bottom ? screen->height() - h : 0, screen->width(), h);
  label->show();
  label->raise();
  label->repaint();
  return label;
}

// Empty once over has deleted the label or its screen is gone.
QString waitShown() { return g_word ? g_word->text() : QString(); }

}  // namespace forms
