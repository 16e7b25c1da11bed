#include <QTest>

#include "data/modulo1.h"
#include "base/numfmt.h"
#include "labels/velto07.h"
#include "labels/velto08b.h"
#include "labels/velto10.h"
#include "labels_fixture.h"

namespace {

using testing_support::click;
using testing_support::TestDrive;

// The walk a store makes on the demo drive: "Frontalini", the price change,
// an article scanned and given a markup, the proposed price rounded to 0 or 5
// cents, confirmed, and every EAN of the article in the list of labels.
TEST(PriceChangeOnTheDemoDrive, MarkupCommitAndLabelList) {
  TestDrive drive;
  velto07* menu = labels_test::labelMenuOnDemo(drive);
  ASSERT_TRUE(menu);

  auto data = drive.data();
  // An article with two EANs or more, none of them marked, with a cost.
  const auto rows = data->query(
                            "SELECT c.codare, c.eanare, l.przpub FROM codean c JOIN listi01 l ON l.codart = c.codare "
                            "WHERE c.eanare LIKE '80%' AND l.cofart > 0 AND l.ricart > 0 AND "
                            "(SELECT count(*) FROM codean d WHERE d.codare = c.codare) >= 2 AND "
                            "(SELECT count(*) FROM codean d WHERE d.codare = c.codare AND d.flagean = 'S') = 0 "
                            "ORDER BY c.rowid LIMIT 1")
                        .rows();
  ASSERT_EQ(rows.size(), 1u);
  const qlonglong code = rows[0][0].toLongLong();
  const QString ean = rows[0][1].toString();
  const double oldPrice = rows[0][2].toDouble();

  click(menu->Command2);  // Controllo/Modifica Prezzi
  velto08b* s = forms::loaded<velto08b>();
  ASSERT_TRUE(s);
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s));
  click(s->eanw);
  QTest::keyClicks(s->eanw, ean);
  QTest::keyClick(s->eanw, Qt::Key_Return);
  ASSERT_EQ(s->codcasaw->text(), QString::number(code));
  click(s->ricaw);
  QTest::keyClicks(s->ricaw, "25");
  const QString proposed = s->nuovopvw->text();
  ASSERT_FALSE(proposed.isEmpty());
  EXPECT_TRUE(proposed.endsWith('0') || proposed.endsWith('5')) << proposed.toStdString();
  click(s->Command5);

  const db::Recordset a = data->query("SELECT przpub, przpupre FROM listi01 WHERE codart = ?", {code});
  EXPECT_EQ(a["przpupre"].toDouble(), oldPrice);
  EXPECT_EQ(num::format(a["przpub"].toDouble(), "#,###,##0.00"), proposed);
  click(s->Command1);

  click(menu->Command13);  // Vedo Articoli
  velto10* list = forms::loaded<velto10>();
  ASSERT_TRUE(list);
  const QStringList listed = testing_support::gridColumn(list->ord, 1);
  const auto eans = data->query("SELECT eanare FROM codean WHERE codare = ?", {code}).rows();
  ASSERT_GE(eans.size(), 2u);
  for (const auto& r : eans)
    EXPECT_TRUE(listed.contains(r[0].toString())) << r[0].toString().toStdString();
  for (const auto& call : drive.msg.calls()) ADD_FAILURE() << call.text.toStdString();
}

}  // namespace
