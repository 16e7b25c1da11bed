/*
 * Drives the demo data through the goods receipt from start to end. It picks two price-list
 * articles whose stock counters balance, then walks from the main form to the supplier list, the
 * supplier's menu and the receipt entry. There it scans each article with a pack count and posts
 * the receipt through the posting form. Afterwards it checks one document head and one line per
 * article under the current year and the posted number, that each article's bought and stock
 * counters grew by packs times pack size, and that carico is empty again.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTest>

#include "base/numfmt.h"
#include "shell/veltom.h"
#include "stock/cnfordc.h"
#include "stock/velto01b.h"
#include "stock/velto05b.h"
#include "stock_fixture.h"
#include "supplier/menus.h"

using namespace stock_testing;
using testing_support::click;
using testing_support::typeEnter;

namespace {

// Holds one article to scan: its EAN, code, pack size, the packs to type, and its four counters as
// read before the receipt, so each can be checked as start plus units.
struct Received {
  QString ean;
  qlonglong codart;
  double imbart;
  double packs;
  double qacq, qgia, eacq, egia;  // before the receipt
};

// On the demo drive: "ALTRI" resumes the first supplier, whose goods arrive;
// operator 1 scans two articles with their packs and posts the receipt.
TEST(ReceivingDemo, ReceiveTwoArticlesAndPostTheReceipt) {
  TestDrive drive;
  drive.fillWithDemo();
  auto data = drive.data();
  ASSERT_EQ(TestDrive::count(data, "carico"), 0);
  const int year = QDate::currentDate().year();

  // Two articles with a pack whose counters all hold, their stock matching
  // what was counted, bought, returned and sold: the receipt has to raise it.
  std::vector<Received> goods;
  {
    // The query takes only rows whose stock equals counted plus bought minus returned minus sold
    // (within 0.001), both in listi01 and codean, so start plus units is a sound expectation.
    // imbart > 1 makes packs and units differ, so a swap of the two shows. EANs beginning with 2
    // or 99 are skipped, and rowid order picks the same rows on each run.
    auto rs = data->query(
        "SELECT c.eanare, l.codart, l.imbart, l.qacq, l.qgia, c.eacq, c.egia FROM codean c "
        "JOIN listi01 l ON l.codart = c.codare WHERE c.eanare NOT LIKE '2%' AND c.eanare NOT LIKE '99%' "
        "AND l.imbart > 1 AND abs(l.qgia - (l.qinv + l.qacq - l.qres - l.qven)) < 0.001 "
        "AND abs(c.egia - (c.einv + c.eacq - c.eres - c.even)) < 0.001 "
        "ORDER BY c.rowid LIMIT 2");
    // The first article gets 2 packs and the second 3, so the two lines differ; with imbart 6 that
    // is 12 and 18 units.
    double packs = 2;
    for (const auto& r : rs.rows()) {
      goods.push_back({r[0].toString(), r[1].toLongLong(), r[2].toDouble(), packs, r[3].toDouble(),
                       r[4].toDouble(), r[5].toDouble(), r[6].toDouble()});
      packs += 1;
    }
  }
  // With fewer than two matching rows the test stops here instead of running the flow on one
  // article.
  ASSERT_EQ(goods.size(), 2u);

  veltom* main = forms::show<veltom>();
  ASSERT_NE(main, nullptr);
  // Command6 opens the supplier list, whose selected supplier is then read from Modulo1.forsel;
  // Command7 opens its menu, where operator 1 is typed before Command12 opens the receipt entry.
  click(main->Command6);
  veltof* suppliers = forms::loaded<veltof>();
  ASSERT_NE(suppliers, nullptr);
  const int supplier = Modulo1.forsel;
  ASSERT_GT(supplier, 0);
  click(suppliers->Command7);
  velto01b* menu = forms::loaded<velto01b>();
  ASSERT_NE(menu, nullptr);
  menu->operw->setText("1");
  click(menu->Command12);
  velto05b* entry = forms::loaded<velto05b>();
  ASSERT_NE(entry, nullptr);
  // The test waits for the entry window to be active before any key is sent to its boxes.
  entry->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(entry));

  for (const Received& g : goods) {
    SCOPED_TRACE(g.ean.toStdString());
    typeEnter(entry->eanw, g.ean);
    EXPECT_FALSE(entry->descrw->text().startsWith("????"));
    typeEnter(entry->colliw, num::plain(g.packs));
    // The proposed units are what arrived.
    EXPECT_EQ(entry->quanw->text(), num::plain(g.packs * g.imbart));
    QTest::keyClick(entry->quanw, Qt::Key_Return);
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // Before posting, both scans sit in carico under operator 1 and the selected supplier.
  ASSERT_EQ(TestDrive::count(data, "carico", "oper = 1 AND codfor = ?", {supplier}), 2);
  click(entry->Command1);
  EXPECT_EQ(forms::loaded<velto05b>(), nullptr);

  // Command2 of the menu opens the posting form, which proposes the document number read below;
  // its Command1 posts and closes it.
  click(menu->Command2);
  cnfordc* posting = forms::loaded<cnfordc>();
  ASSERT_NE(posting, nullptr);
  const qlonglong numero = posting->numerow->text().toLongLong();
  ASSERT_GT(numero, 0);
  click(posting->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(forms::loaded<cnfordc>(), nullptr);

  // Exactly one head row is expected for this year and number, carrying the supplier's code, its
  // name and the document type.
  db::Recordset head = data->query("SELECT * FROM testaof WHERE anno = ? AND numero = ?", {year, numero});
  ASSERT_FALSE(head.eof());
  EXPECT_EQ(head["codfor"].toLongLong(), supplier);
  EXPECT_EQ(head["dscfornitore"].toString().trimmed(), Modulo1.nomfor.str().trimmed());
  EXPECT_EQ(head["tipodoc"].toString(), "FATTACQIMM");
  head.moveNext();
  EXPECT_TRUE(head.eof());

  db::Recordset lines =
      data->query("SELECT * FROM ordinif WHERE bannoc = ? AND bnumer = ? ORDER BY bns", {year, numero});
  for (size_t i = 0; i < goods.size(); ++i) {
    const Received& g = goods[i];
    SCOPED_TRACE(g.ean.toStdString());
    ASSERT_FALSE(lines.eof());
    EXPECT_EQ(lines["bns"].toLongLong(), qlonglong(i + 1));
    EXPECT_EQ(lines["articoli"].toLongLong(), g.codart);
    // The line stores the EAN left-padded with zeros to 13 characters.
    EXPECT_EQ(lines["eanrig"].toString(), g.ean.rightJustified(13, '0'));
    EXPECT_DOUBLE_EQ(lines["Colli"].toDouble(), g.packs);
    EXPECT_DOUBLE_EQ(lines["quantita"].toDouble(), g.packs * g.imbart);
    lines.moveNext();

    // For example, 3 packs of 6 must add 18 to qacq and qgia in listi01 and to eacq and egia in
    // codean.
    const double units = g.packs * g.imbart;
    db::Recordset a = data->query("SELECT qacq, qgia FROM listi01 WHERE codart = ?", {g.codart});
    EXPECT_DOUBLE_EQ(a["qacq"].toDouble(), g.qacq + units);
    EXPECT_DOUBLE_EQ(a["qgia"].toDouble(), g.qgia + units);
    db::Recordset e = data->query("SELECT eacq, egia FROM codean WHERE eanare = ?", {g.ean});
    EXPECT_DOUBLE_EQ(e["eacq"].toDouble(), g.eacq + units);
    EXPECT_DOUBLE_EQ(e["egia"].toDouble(), g.egia + units);
  }
  EXPECT_TRUE(lines.eof());
  // After posting, carico has no rows left at all, not merely none for operator 1.
  EXPECT_EQ(TestDrive::count(data, "carico"), 0);
  testing_support::unloadAllForms();
}

}  // namespace
