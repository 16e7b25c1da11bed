/*
 * Drives a pre-receipt on the demo drive from the main menu to a till. An EAN, a price code built
 * from a weighed article's EAN head and a scale code are entered. The pre-receipt is then sent to
 * till 2, and the test checks the till's rows, the scale ticket files and the list shown
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "shell/veltom.h"
#include "base/numfmt.h"
#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/sco04.h"
#include "tills_fixture.h"

using namespace tills_testing;

namespace {

class DemoPreReceipt : public TillsTest {};

// The demo drive: two open pre-receipts, weighed articles whose EANs make
// price codes, and the scale article.
TEST_F(DemoPreReceipt, ANewPreReceiptTakesAnEanAPriceCodeAndAScaleCode) {
  drive.fillWithDemo();
  // These are the demo's two open pre-receipts. The one made here is the third, as the number 3
  // shown and the list of three below expect.
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "codope = 13 AND trx = 'P'"), 2);
  const QString ean = testing_support::demoEans(data(), "listi01", 1).at(0);
  // This is the first EAN beginning with 2 in the order written. Its first seven characters are
  // the head that a price code matches.
  const QString weighed =
      data()->scalar("SELECT eanare FROM codean WHERE eanare LIKE '2%' ORDER BY rowid LIMIT 1").toString();
  ASSERT_FALSE(weighed.isEmpty());

  // "Scontrini" on the main menu, after the login.
  veltom* main = forms::show<veltom>();
  ASSERT_TRUE(main);
  click(main->Command3);
  ASSERT_TRUE(main->Command7->isVisible());
  click(main->Command7);
  sco01* m = forms::loaded<sco01>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->operw->text(), "3");
  m->descliw->setText("BANCO SALUMI");
  click(m->Command12);
  sco02* s = forms::loaded<sco02>();
  ASSERT_TRUE(s);
  type(s->eanw, ean);
  type(s->quanw, "2");
  // The head plus six more digits. With "004500" the screen shows a price of 4,50.
  type(s->eanw, weighed.left(7) + "004500");
  EXPECT_EQ(s->Prezzow->text(), "4,50");
  type(s->quanw, "1");
  type(s->eanw, "9900420000008");
  EXPECT_EQ(s->descrw->text(), "ARTICOLO BILANCIA");
  type(s->quanw, "1");

  // There are three lines: the EAN's, the price code's and the scale code's. Their quantities 2 +
  // 1 + 1 give the total 4.
  EXPECT_EQ(lineCount(3), 3);
  const double przpub =
      data()->scalar("SELECT l.przpub FROM listi01 l JOIN codean c ON c.codare = l.codart WHERE c.eanare = ?",
                     {db::Value(ean)}).toDouble();
  EXPECT_EQ(s->totqw->text(), "4");
  // The amount is the EAN's list price twice plus 4.50 for the price code. The scale line adds
  // nothing because it stands at price zero until it is sent.
  EXPECT_EQ(s->qinvw->text(), num::format(float(2 * przpub) + 4.5f, "###,##0.00"));

  // Confirmed into till 2: the scale code gives way to its ticket's two items.
  const QString tickets = drive.folder() + "/c/program files/vimbo/bilance/";
  ASSERT_TRUE(QFile::exists(tickets + "sco10420.dat"));
  click(s->Command1);
  click(m->Command13);
  sco03* open = forms::loaded<sco03>();
  ASSERT_TRUE(open);
  ASSERT_EQ(testing_support::gridColumn(open->ord, 1), (QStringList{"1", "2", "3"}));
  // Row 3 of the list is the pre-receipt just made. Its lines' quantities, in order, are 2, 1, 1.
  open->ord->clickCell(3, 1);
  sco04* v = forms::loaded<sco04>();
  ASSERT_TRUE(v);
  EXPECT_EQ(testing_support::gridColumn(v->ord, 3), (QStringList{"2", "1", "1"}));
  click(v->Command2);
  click(v->Command3);
  // No message box at all. If one had been shown, its text would be printed with the failure.
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_TRUE(v->Command9->isVisible());

  const QString tillPath = data()->scalar("SELECT percorsoint FROM casse WHERE numero = 2").toString();
  ASSERT_FALSE(tillPath.isEmpty());
  auto till = db::Database::open(tillPath);
  db::Recordset rs = till->query("SELECT * FROM movimentiT WHERE bnumer = 3 ORDER BY rowid");
  // Five rows for pre-receipt 3, all of till 2. The bns values run 1, 2, 3 and then 4 twice,
  // because the scale line gave way to its ticket's two items.
  ASSERT_EQ(rs.recordCount(), 5);
  QList<qlonglong> bns;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    bns << rs["bns"].toLongLong();
    EXPECT_EQ(rs["numcassa"].toLongLong(), 2);
  }
  EXPECT_EQ(bns, (QList<qlonglong>{1, 2, 3, 4, 4}));
  // Last, then one back, lands on the fourth row, the first of the ticket's two items.
  rs.moveLast();
  rs.movePrevious();
  const double items[] = {3.80, 5.25};
  for (double amount : items) {
    EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), amount);
    // The weighed article's own EAN and description.
    EXPECT_EQ(rs["descrizione"].toString(),
              data()->scalar("SELECT desart FROM codean WHERE eanare = ?", {rs["eanrig"]}).toString());
    EXPECT_TRUE(rs["eanrig"].toString().startsWith('2'));
    rs.moveNext();
  }
  rs.moveFirst();
  EXPECT_EQ(rs["tiporecord"].toLongLong(), 13);
  // The first row has type 13 and carries the whole total: the two EAN pieces, 4.50, and the
  // ticket's 3.80 and 5.25.
  EXPECT_FLOAT_EQ(float(rs["totrig"].toDouble()), float(2 * przpub) + 4.5f + 3.80f + 5.25f);
  // The sent ticket's file is removed; the demo's other scale ticket stays on the drive.
  EXPECT_FALSE(QFile::exists(tickets + "sco10420.dat"));
  EXPECT_TRUE(QFile::exists(tickets + "sco10120.dat"));

  // Back on the open list, read afresh.
  click(v->Command8);
  // The list is read again, and only the demo's two pre-receipts remain. The main screen's number
  // box is emptied.
  open = forms::loaded<sco03>();
  ASSERT_TRUE(open);
  EXPECT_EQ(testing_support::gridColumn(open->ord, 1), (QStringList{"1", "2"}));
  EXPECT_EQ(m->operw->text(), "");
}

}  // namespace
