#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <vector>

#include "platform/forms.h"

using namespace forms;

namespace {

// What the window shows on screen (its backing store) where `w` lies.
QImage onScreen(QWidget* w) {
  QWidget* win = w->window();
  const QPoint at = w->mapTo(win, QPoint(0, 0));
  return win->screen()
      ->grabWindow(win->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// How the bar looks at its current value, drawn apart over the screen's background.
QImage drawn(QWidget* bar) {
  QImage img(bar->size(), QImage::Format_RGB32);
  img.fill(bar->palette().color(QPalette::Window));
  bar->render(&img);
  return img;
}

// Counts the posted events that reach it: a posting that lets other events in
// delivers them.
struct Mailbox : QObject {
  int delivered = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++delivered;
    return true;
  }
};

// A posting screen's shape: the button that starts the run and the bar it
// shows in its place, as the posting screens lay them out.
struct PostingScreen {
  Form form{"cnford", "Ordini", 9000, 7050, 0xE0E0E0};
  CommandButton* Command1 = new CommandButton(&form, "Command1", "Confermi", 240, 3840, 8520, 1200);
  ProgressBar* ProgressBar1 = new ProgressBar(&form, "ProgressBar1", 240, 3300, 8520, 375, 0, 1200);

  PostingScreen() {
    ProgressBar1->setVisible(false);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
  }
};

}  // namespace

TEST(ProgressBarDuringAPosting, EachValueIsOnScreenWhenSetAndNoOtherEventRuns) {
  PostingScreen s;
  // Small steps, as a list of a few hundred rows makes, then the wrap past 1100.
  std::vector<int> values;
  for (int v = 3; v <= 150; v += 3) values.push_back(v);
  values.insert(values.end(), {1098, 0, 3});

  Mailbox mail;
  std::vector<int> wrong;
  int deliveredDuring = -1;
  s.Command1->onClick = [&] {
    QCoreApplication::postEvent(&mail, new QEvent(QEvent::User));
    s.Command1->setVisible(false);
    s.ProgressBar1->setVisible(true);
    for (int v : values) {
      s.ProgressBar1->setValue(v);
      if (onScreen(s.ProgressBar1) != drawn(s.ProgressBar1)) wrong.push_back(v);
    }
    deliveredDuring = mail.delivered;
  };
  QTest::mouseClick(s.Command1, Qt::LeftButton);

  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << values.size()
                             << " values were not on screen when set, the first " << wrong.front();
  EXPECT_EQ(deliveredDuring, 0);
  QCoreApplication::sendPostedEvents(&mail);
  EXPECT_EQ(mail.delivered, 1);  // the event was waiting, and runs once the posting is over
}

TEST(ProgressBarDuringAPosting, ABarJustShownIsPaintedAtItsFirstValueThoughItDoesNotMove) {
  PostingScreen s;
  const QImage buttonBefore = onScreen(s.Command1);
  const QImage barBefore = onScreen(s.ProgressBar1);

  int paints = 0;
  struct PaintCounter : QObject {
    int* n;
    explicit PaintCounter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);

  QImage barAfter, buttonAfter;
  s.Command1->onClick = [&] {
    s.Command1->setVisible(false);
    s.ProgressBar1->setVisible(true);
    s.ProgressBar1->installEventFilter(&counter);
    // A long list steps by 0: the bar is set to the value it already has, row after row.
    for (int row = 0; row < 50; ++row) s.ProgressBar1->setValue(0);
    s.ProgressBar1->removeEventFilter(&counter);
    barAfter = onScreen(s.ProgressBar1);
    buttonAfter = onScreen(s.Command1);
  };
  QTest::mouseClick(s.Command1, Qt::LeftButton);

  EXPECT_TRUE(barAfter != barBefore) << "the bar is not on screen";
  EXPECT_TRUE(barAfter == drawn(s.ProgressBar1)) << "the bar on screen is not the bar at 0";
  // The button hidden as the run started is gone from the screen too.
  QImage background(buttonAfter.size(), QImage::Format_RGB32);
  background.fill(s.form.palette().color(QPalette::Window));
  EXPECT_TRUE(buttonBefore != background);
  EXPECT_TRUE(buttonAfter == background) << "the button is still on screen";
  // Painted once, not once per row.
  EXPECT_EQ(paints, 1);
}
