#include <QTest>

#include "data/modulo1.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels/velto10.h"
#include "labels_fixture.h"

namespace {

using testing_support::click;
using testing_support::TestDrive;

// The walk a store makes on the demo drive: "Frontalini", two EANs marked
// with 3 labels and with 1, the list with its total, every mark cleared.
TEST(LabelsOnTheDemoDrive, MarkListAndClear) {
  TestDrive drive;
  velto07* menu = labels_test::labelMenuOnDemo(drive);
  ASSERT_TRUE(menu);

  auto data = drive.data();
  const qlonglong marks = data->scalar("SELECT count(*) FROM codean WHERE flagean = 'S'").toLongLong();
  const double labels = data->scalar("SELECT total(neti) FROM codean WHERE flagean = 'S'").toDouble();
  ASSERT_GT(marks, 0);  // the demo has labels waiting
  // Two articles with one EAN each, not marked yet.
  const auto rows = data->query(
                            "SELECT eanare FROM codean c WHERE flagean = '' AND eanare LIKE '80%' AND "
                            "(SELECT count(*) FROM codean d WHERE d.codare = c.codare) = 1 ORDER BY rowid LIMIT 2")
                        .rows();
  ASSERT_EQ(rows.size(), 2u);
  const QString three = rows[0][0].toString(), one = rows[1][0].toString();

  click(menu->Command12);  // Inserisco Articoli
  velto08* entry = forms::loaded<velto08>();
  ASSERT_TRUE(entry);
  entry->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
  EXPECT_EQ(entry->totqw->text(), QString::number(marks));
  click(entry->eanw);
  QTest::keyClicks(entry->eanw, three);
  click(entry->quanw);
  QTest::keyClicks(entry->quanw, "3");
  QTest::keyClick(entry->quanw, Qt::Key_Return);
  QTest::keyClicks(entry->eanw, one);
  QTest::keyClick(entry->eanw, Qt::Key_Return);
  EXPECT_EQ(entry->totqw->text(), QString::number(marks + 2));
  EXPECT_EQ(data->scalar("SELECT neti FROM codean WHERE eanare = ? AND flagean = 'S'", {three}).toDouble(), 3);
  EXPECT_EQ(data->scalar("SELECT neti FROM codean WHERE eanare = ? AND flagean = 'S'", {one}).toDouble(), 1);
  // Numbered after the demo's own labels.
  EXPECT_EQ(data->scalar("SELECT taglia FROM codean WHERE eanare = ?", {one}).toLongLong(),
            data->scalar("SELECT max(taglia) FROM codean").toLongLong());
  click(entry->Command1);

  click(menu->Command13);  // Vedo Articoli
  velto10* list = forms::loaded<velto10>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->ord->rows(), int(marks) + 3);
  EXPECT_EQ(list->totqw->text(), QString::number(labels + 4));
  click(list->Command1);

  click(menu->Command3);  // Annullo selezione
  EXPECT_TRUE(menu->Label1->isVisibleTo(menu));
  click(menu->Command13);
  list = forms::loaded<velto10>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->ord->rows(), 1);
  EXPECT_EQ(list->totqw->text(), "0");
  for (const auto& call : drive.msg.calls()) ADD_FAILURE() << call.text.toStdString();
}

}  // namespace
