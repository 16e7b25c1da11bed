#include <gtest/gtest.h>

#include "shell/veltom.h"
#include "base/numfmt.h"
#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills_fixture.h"

using namespace tills_testing;

namespace {

class DemoPreReceipt : public TillsTest {};

// The demo drive: two open pre-receipts, weighed articles whose EANs make
// price codes, and the scale article.
TEST_F(DemoPreReceipt, ANewPreReceiptTakesAnEanAPriceCodeAndAScaleCode) {
  drive.fillWithDemo();
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "codope = 13 AND trx = 'P'"), 2);
  const QString ean = testing_support::demoEans(data(), "listi01", 1).at(0);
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
  type(s->eanw, weighed.left(7) + "004500");
  EXPECT_EQ(s->Prezzow->text(), "4,50");
  type(s->quanw, "1");
  type(s->eanw, "9900420000008");
  EXPECT_EQ(s->descrw->text(), "ARTICOLO BILANCIA");
  type(s->quanw, "1");

  EXPECT_EQ(lineCount(3), 3);
  const double przpub =
      data()->scalar("SELECT l.przpub FROM listi01 l JOIN codean c ON c.codare = l.codart WHERE c.eanare = ?",
                     {db::Value(ean)}).toDouble();
  EXPECT_EQ(s->totqw->text(), "4");
  EXPECT_EQ(s->qinvw->text(), num::format(float(2 * przpub) + 4.5f, "###,##0.00"));
}

}  // namespace
