#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>

#include <vector>

#include "data/modulo1.h"
#include "storeorders/cnford.h"
#include "support/fixture.h"

using testing_support::TestDrive;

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

}  // namespace

TEST(PostingProgress, EachRowFindsTheRowBeforeOnScreen) {
  TestDrive drive;
  auto ord = drive.order();
  ord->insert("clienti", {{"codcliente", 1}, {"dsccliente", "MARKET VERDI"}, {"cogru", 0}, {"codfat", 0}});
  Modulo1.repsel = "M";
  // 300 rows: the bar moves by 3 of 1200 a row, less than its own repaint step.
  const int rows = 300;
  {
    db::Transaction tx(ord);
    for (int i = 0; i < rows; ++i)
      ord->insert("ordine", {{"codcasa", 0}, {"eanrig", QString("8%1").arg(i, 12, 10, QChar('0'))},
                                        {"descrizione", "RIGA"}, {"unitam", "PZ"}, {"prezzo", 1.0}, {"colli", 1},
                                        {"imballo", 1.0}, {"quantita", 1.0}, {"iva", "10"}, {"desfor", "."},
                                        {"desgru", "."}, {"tipord", "M"}});
    tx.commit();
  }
  cnford* s = testing_support::openScreen<cnford>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s));

  // A row's step starts by setting the bar: what the screen shows then is
  // what the row before left there.
  QImage before;
  int steps = 0;
  std::vector<int> stale;
  QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
    if (steps++ > 0 && onScreen(s->ProgressBar1) != before) stale.push_back(v);
    before = drawn(s->ProgressBar1);
  });
  QTest::mouseClick(s->Command1, Qt::LeftButton);

  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(ord, "movimenti"), rows);
  EXPECT_EQ(steps, rows);
  EXPECT_TRUE(stale.empty()) << stale.size() << " of " << rows - 1
                             << " rows found an older value on screen, the first at " << stale.front();
}
