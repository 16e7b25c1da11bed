/*
 * Tests the store order entry screen velto02 against two sets of tables: the order side reached
 * through order() (articolo, codean, ordine) and the back office reached through data() (listi01,
 * codean). Each test seeds rows, opens the screen through the EntryScreenTest fixture, and drives
 * it with typed text, clicks and touches. It then checks the boxes, the focus, the messages
 * recorded by drive.msg and the ordine rows. A scan fills the panel from both sides, the letter
 * keyboard and the grid search the article file, and a confirmation writes or overwrites one
 * ordine row per EAN under the department in Modulo1.repsel, whose package total the screen shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>
#include <QTest>

#include "data/modulo1.h"
#include "base/numfmt.h"
#include "storeorders/velto02.h"
#include "support/entry.h"

using testing_support::TestDrive;

namespace {

// Messages are compared verbatim. kBadEntry answers a blank EAN, or a zero or unreadable quantity
// on Conferma. kBadQuantity answers a quantity Enter refuses, or a number with trailing text on
// Conferma. kExcessive answers 10000 packages on Enter. kMissing goes into the description box,
// not into a message.
const QString kBadEntry = "ATTENZIONE ! Codice o Q.tà inserite non corrette";
const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kExcessive = "ATTENZIONE !!!! Quantità eccessiva ...";
const QString kMissing = "???? Articolo non esiste ...";

// Offer dates are written to listi01 as yyyy-MM-dd text through this.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

class OrderEntry : public testing_support::EntryScreenTest<velto02> {
 protected:
  OrderEntry() : EntryScreenTest(TestDrive::orderPath) {}
  // Every test runs on department T unless it sets repsel itself, so rows listed under M stay out
  // of the total.
  void SetUp() override { Modulo1.repsel = "T"; }

  // An article of the store's file and of the back office's price list, with
  // its EAN in both EAN tables.
  void article(qlonglong code, const QString& ean, const QString& desart, double przart, const QString& ivart,
               double przpub) {
    // The store-file row carries the cost przart, the VAT code and a pack of 6. The price-list row
    // carries the selling price and a stock of 12, which is why scans show 12,00. Both EAN tables
    // get the same EAN, so lookups on either side find the article.
    order()->insert("articolo",
                    {{"codart", code}, {"desart", desart}, {"imbart", 6.0}, {"przart", przart},
                     {"ivart", ivart}, {"umart", "PZ"}});
    order()->insert("codean", {{"eanare", ean}, {"codare", code}});
    data()->insert("listi01",
                   {{"codart", code}, {"desart", desart}, {"przpub", przpub}, {"qgia", 12.0}});
    data()->insert("codean", {{"eanare", ean}, {"codare", code}});
  }
  // Seeds an ordine row for store code 1 under a department; tests use it for packages already
  // ordered and for department totals.
  void listRow(const QString& ean, double colli, const char* tipord) {
    order()->insert("ordine", {{"eanrig", ean}, {"colli", colli}, {"tipord", tipord}, {"codcasa", 1}});
  }
};

// ---- load -------------------------------------------------------------------

TEST_F(OrderEntry, OpensEmptyWithTheDepartmentTotalAndTheFocusInTheEanBox) {
  // The two T rows, 2 + 3, make the total of 5; the M row of 7 belongs to another department and
  // is left out.
  listRow("8000000000017", 2, "T");
  listRow("8000000000024", 3, "T");
  listRow("8000000000031", 7, "M");
  // A blank eansel opens on an empty panel, and the artsel of 55 must be reset to 0 by the load.
  Modulo1.eansel.clear();
  Modulo1.artsel = 55;
  velto02* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->umw->text(), "CT");
  EXPECT_EQ(s->totqw->text(), "5");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  // The letter keyboard, the search grid and the already-ordered label all start hidden.
  EXPECT_TRUE(s->tastiera2->isHidden());
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_TRUE(s->esistenzaw->isHidden());
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(OrderEntry, WithoutAnOrderDatabaseTheLoadSaysSoOnceAndBindsNothing) {
  // With no order database selected, the load shows one warning, leaves the grid with only its
  // header row, and leaves listino as two blanks instead of 01.
  Modulo1.dbord.clear();
  velto02* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_EQ(s->flex1->rows(), 1);
  EXPECT_EQ(Modulo1.listino.str(), "  ");
  EXPECT_EQ(s->quanw->text(), "1");
}

// ---- scan ---------------------------------------------------------------------

TEST_F(OrderEntry, ScanFillsDescriptionPackCostPricesMarginsStockAndLastOrder) {
  // The panel must show desa50 rather than desart. colliuo, datauo and orauo are shown as the last
  // order's packages, date and time.
  order()->insert("articolo",
                  {{"codart", 4711}, {"desart", "PASTA PENNE 500G"}, {"desa50", "PASTA PENNE RIGATE 500G DI SEMOLA"},
                   {"imbart", 24.0}, {"przart", 1.25}, {"ivart", "10"}, {"umart", "PZ"}, {"przpub", 3.0},
                   {"quantiuo", 48.0}, {"colliuo", 2.0}, {"datauo", "2024-03-05"}, {"orauo", "10:15:00"}});
  order()->insert("codean", {{"eanare", "0800123456789"}, {"codare", 4711}});
  data()->insert("listi01", {{"codart", 4711}, {"przpub", 2.0}, {"qgia", 12.5}});
  data()->insert("codean", {{"eanare", "0800123456789"}, {"codare", 4711}});
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "800123456789");  // twelve digits: a leading zero

  EXPECT_EQ(s->eanw->text(), "0800123456789");
  EXPECT_EQ(s->descrw->text(), "PASTA PENNE RIGATE 500G DI SEMOLA");
  EXPECT_EQ(s->codcasaw->text(), "4711");
  EXPECT_EQ(s->imballow->text(), "24");
  EXPECT_EQ(s->umw->text(), "PZ");
  EXPECT_EQ(s->costow->text(), "1,37");  // 1,25 + 0,125 VAT, the half cent to the even cent
  EXPECT_EQ(s->przconw->text(), "3");
  EXPECT_EQ(s->cimpw->text(), "2");
  EXPECT_EQ(s->dtorprw->text(), "05/03/2024");
  EXPECT_EQ(s->oraw->text(), "10:15:00");
  // The selling price comes from listi01.przpub (2,00); the consumer price przconw and its margin
  // use the store file's przpub (3).
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  EXPECT_EQ(s->giacew->text(), "12,50");
  EXPECT_EQ(s->offew->text(), "0");
  EXPECT_EQ(s->margw->text(), "31,50");      // (2,00 - 1,37) / 2,00
  EXPECT_EQ(s->margconsw->text(), "54,33");  // (3 - 1,37) / 3
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  EXPECT_EQ(Modulo1.artsel, 4711);
  // After the scan eansel is back to 13 blanks, while artsel holds the article found.
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_TRUE(s->esistenzaw->isHidden());
}

// Cost is przart plus the VAT of ivart. 10 gives 1,25 × 1,10 = 1,375, shown 1,37; 4 gives 2,08; 22
// on 1000 gives 1.220,00 with a thousands dot. Codes 50 and 74 and an empty code add nothing.
TEST_F(OrderEntry, CostWithVatFollowsTheVatCode) {
  struct Case {
    const char* ivart;
    double przart;
    const char* cost;
  } cases[] = {{"10", 1.25, "1,37"}, {"4", 2.00, "2,08"}, {"22", 1000.0, "1.220,00"}, {"50", 1.25, "1,25"},
               {"74", 1.25, "1,25"}, {"", 1.25, "1,25"}};
  velto02* s = nullptr;
  qlonglong code = 1;
  for (const Case& c : cases) {
    const QString ean = QString::number(8000000000000 + code);
    article(code, ean, "ART", c.przart, c.ivart, 5.0);
    // The screen is opened once, after the first article exists, and reused for every later scan.
    if (!s) s = open();
    ASSERT_TRUE(s);
    type(s->eanw, ean);
    EXPECT_EQ(s->costow->text(), c.cost) << "ivart " << c.ivart;
    ++code;
  }
}

TEST_F(OrderEntry, MarginOnThePriceOrOnTheRunningOffer) {
  // Cost with VAT 1,50 (a code of 50 adds nothing), selling price 2,00.
  article(1, "8000000000011", "NO OFFER", 1.5, "50", 2.0);
  article(2, "8000000000028", "OFFER", 1.5, "50", 2.0);
  // Article 2 gets an offer price of 1,80 running from yesterday to today, so it is current;
  // article 1 has none.
  data()->execute("UPDATE listi01 SET przsal = 1.8, data1 = ?, data2 = ? WHERE codart = 2",
                  {db::Value(iso(QDate::currentDate().addDays(-1))), db::Value(iso(QDate::currentDate()))});
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  EXPECT_EQ(s->offew->text(), "0");
  EXPECT_EQ(s->margw->text(), "25,00");
  type(s->eanw, "8000000000028");
  EXPECT_EQ(s->offew->text(), "1,80");
  EXPECT_EQ(s->margw->text(), "27,78");  // (2,00 - 1,50) / 1,80
}

TEST_F(OrderEntry, AnOfferShowsOnlyBetweenItsDaysWithAPrice) {
  const QDate today = QDate::currentDate();
  // The cases show the rule: the offer price shows only when both dates are set, today lies
  // between them with both ends included, and przsal is not zero. Otherwise offew shows 0.
  struct Case {
    QString data1, data2;
    double przsal;
    const char* shown;
  } cases[] = {
      {iso(today.addDays(-5)), iso(today), 1.8, "1,80"},               // last day today
      {iso(today), iso(today.addDays(5)), 1.7, "1,70"},                // first day today
      {iso(today.addDays(-5)), iso(today.addDays(-1)), 1.8, "0"},      // over yesterday
      {iso(today.addDays(1)), iso(today.addDays(5)), 1.8, "0"},        // starts tomorrow
      {QString(), iso(today.addDays(5)), 1.8, "0"},                    // no first day
      {iso(today.addDays(-5)), QString(), 1.8, "0"},                   // no last day
      {iso(today.addDays(-5)), iso(today.addDays(5)), 0.0, "0"},       // no price
  };
  velto02* s = nullptr;
  qlonglong code = 1;
  for (const Case& c : cases) {
    const QString ean = QString::number(8000000000000 + code);
    article(code, ean, "ART", 1.0, "50", 2.0);
    // An empty date string is written as SQL NULL, not as empty text, so the two missing-day cases
    // test NULL bounds.
    data()->execute("UPDATE listi01 SET przsal = ?, data1 = ?, data2 = ? WHERE codart = ?",
                    {db::Value(c.przsal), c.data1.isEmpty() ? db::Value() : db::Value(c.data1),
                     c.data2.isEmpty() ? db::Value() : db::Value(c.data2), db::Value(code)});
    if (!s) s = open();
    ASSERT_TRUE(s);
    type(s->eanw, ean);
    EXPECT_EQ(s->offew->text(), c.shown) << "case " << code;
    ++code;
  }
}

// With przpub 3 in the store file the consumer margin is (3 − 1,50) / 3 = 50,00. Without it, both
// the consumer price and its margin stay empty.
TEST_F(OrderEntry, ConsumerMarginNeedsAConsumerPrice) {
  article(1, "8000000000011", "WITH", 1.5, "50", 2.0);
  order()->execute("UPDATE articolo SET przpub = 3 WHERE codart = 1");
  article(2, "8000000000028", "WITHOUT", 1.5, "50", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  EXPECT_EQ(s->margconsw->text(), "50,00");
  type(s->eanw, "8000000000028");
  EXPECT_EQ(s->przconw->text(), "");
  EXPECT_EQ(s->margconsw->text(), "");
}

TEST_F(OrderEntry, TheCostPlusStoreSellsAtCostPlus35PerCent) {
  // With fatcli at this value the price is cost plus 35 per cent: a cost of 10,00 gives 13,50, and
  // margw shows the 3,50 difference. This holds both for an article with a price-list row and for
  // one without.
  Modulo1.fatcli = 718253;
  article(1, "8000000000011", "KNOWN", 10.0, "50", 99.0);
  // Known to the store's file only: the price list has no row for it.
  order()->insert("articolo", {{"codart", 2}, {"desart", "STORE ONLY"}, {"przart", 10.0}, {"ivart", "74"}});
  order()->insert("codean", {{"eanare", "8000000000028"}, {"codare", 2}});
  velto02* s = open();
  ASSERT_TRUE(s);
  for (const char* ean : {"8000000000011", "8000000000028"}) {
    type(s->eanw, ean);
    EXPECT_EQ(s->costow->text(), "10,00") << ean;
    EXPECT_EQ(s->Prezzow->text(), "13,50") << ean;
    EXPECT_EQ(s->margw->text(), "3,50") << ean;
  }
}

TEST_F(OrderEntry, AnUnknownCodeSaysSoAndKeepsTheFocusInTheEanBox) {
  velto02* s = open();
  ASSERT_TRUE(s);
  // Text that is no EAN becomes thirteen zeros in the box, the missing marker goes into the
  // description, and no message box appears.
  type(s->eanw, "ABC");
  EXPECT_EQ(s->eanw->text(), "0000000000000");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);  // chiaro ran
  EXPECT_EQ(drive.msg.count(), 0u);
}

// Article 1 fills every box, including its offer and last order. Article 2 exists only in the
// store file, so its scan must empty the price-list and last-order boxes instead of keeping
// article 1's values.
TEST_F(OrderEntry, AFailedLookupLeavesNothingOfThePreviousArticle) {
  article(1, "8000000000011", "FIRST", 1.5, "10", 2.0);
  order()->execute("UPDATE articolo SET przpub = 3, colliuo = 4, quantiuo = 24, datauo = '2024-01-02', "
                   "orauo = '09:00:00' WHERE codart = 1");
  data()->execute("UPDATE listi01 SET przsal = 1.8, data1 = ?, data2 = ? WHERE codart = 1",
                  {db::Value(iso(QDate::currentDate())), db::Value(iso(QDate::currentDate()))});
  // In the store's file but not in the price list.
  order()->insert("articolo", {{"codart", 2}, {"desart", "SECOND"}, {"przart", 0.5}, {"ivart", "74"}});
  order()->insert("codean", {{"eanare", "8000000000028"}, {"codare", 2}});
  velto02* s = open();
  ASSERT_TRUE(s);

  type(s->eanw, "8000000000011");
  ASSERT_EQ(s->offew->text(), "1,80");
  type(s->eanw, "8000000000028");
  EXPECT_EQ(s->descrw->text(), "SECOND");
  EXPECT_EQ(s->costow->text(), "0,50");
  for (auto* b : {s->Prezzow, s->giacew, s->offew, s->margw, s->przconw, s->margconsw, s->cimpw, s->dtorprw,
                  s->oraw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();

  type(s->eanw, "8000000000011");
  // A scan that finds nothing, coming after a found article, must also empty the code, cost and
  // pack boxes.
  type(s->eanw, "8000000000035");  // no such EAN
  EXPECT_EQ(s->descrw->text(), kMissing);
  for (auto* b : {s->codcasaw, s->costow, s->Prezzow, s->giacew, s->offew, s->margw, s->imballow, s->przconw,
                  s->margconsw, s->cimpw, s->dtorprw, s->oraw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();

  // Confirmed anyway, the row carries nothing of the first article.
  type(s->quanw, "2");
  // Confirming the unknown EAN still writes a row, but with code 0 and price 0 rather than article
  // 1's.
  db::Recordset r = row("8000000000035");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 0);
  EXPECT_EQ(r["prezzo"].toDouble(), 0.0);
}

TEST_F(OrderEntry, AScanShowsThePackagesAlreadyOrderedWithoutChangingTheQuantity) {
  article(1, "8000000000011", "LISTED", 1.0, "10", 2.0);
  article(2, "8000000000028", "NOT LISTED", 1.0, "10", 2.0);
  listRow("8000000000011", 5, "M");  // another department's row counts too
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  // The label sums ordine rows of every department for the EAN, here 5, while quanw keeps the
  // proposed 1.
  EXPECT_FALSE(s->esistenzaw->isHidden());
  EXPECT_EQ(s->esistenzaw->text(), "Q.tà ordinata in corso =  5");
  EXPECT_EQ(s->quanw->text(), "1");
  type(s->eanw, "8000000000028");
  EXPECT_TRUE(s->esistenzaw->isHidden());
  type(s->eanw, "8000000000011");
  click(s->Command13);  // Annulla hides it
  EXPECT_TRUE(s->esistenzaw->isHidden());
}

// Typing 1234567890 must find article 123456789 and replace the box with that article's EAN.
TEST_F(OrderEntry, TenDigitsFindTheArticleByItsInternalCode) {
  article(123456789, "8000000000011", "INTERNAL", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "1234567890");
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), "INTERNAL");
}

// ---- other ways to the article ----------------------------------------------

TEST_F(OrderEntry, TheCodeBoxShowsTheArticlesEanAndProposesThePackagesListed) {
  article(77, "8000000000011", "BY CODE", 1.0, "10", 2.0);
  // A second EAN for code 77 exists only in the order side's codean; the code lookup must still
  // show 8000000000011.
  order()->insert("codean", {{"eanare", "8000000000028"}, {"codare", 77}});
  listRow("8000000000011", 7, "T");
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->codcasaw, "77");
  EXPECT_EQ(s->eanw->text(), "8000000000011");  // the article's first EAN
  EXPECT_EQ(s->descrw->text(), "BY CODE");
  EXPECT_EQ(s->codcasaw->text(), "77");
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  // Reached by its code, the article proposes the 7 packages already listed for its EAN;
  // confirming 3 overwrites that row instead of adding one.
  EXPECT_EQ(s->quanw->text(), "7");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);

  type(s->quanw, "3");
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), 3.0);
}

TEST_F(OrderEntry, WithoutAnEanNoRowCanBeWritten) {
  // Article 88 has no EAN in either table. The code lookup leaves the EAN box blank, and the
  // confirmation is refused with kBadEntry, putting the focus back in eanw.
  order()->insert("articolo", {{"codart", 88}, {"desart", "NO EAN"}, {"przart", 1.0}, {"ivart", "10"}});
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->codcasaw, "88");
  EXPECT_EQ(s->descrw->text(), "NO EAN");
  EXPECT_TRUE(s->eanw->text().trimmed().isEmpty());
  type(s->quanw, "2");
  EXPECT_EQ(drive.msg.lastText(), kBadEntry);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);

  // An empty code box finds nothing, and Enter refuses the same way.
  type(s->codcasaw, "");
  EXPECT_EQ(s->descrw->text(), kMissing);
  drive.msg.clear();
  type(s->quanw, "2");
  EXPECT_EQ(drive.msg.lastText(), kBadEntry);
  EXPECT_EQ(rows(), 0);
}

// An eansel set before opening makes the load look up that EAN and propose the 4 packages it
// already has listed.
TEST_F(OrderEntry, OpensOnTheEanTheListHandsOver) {
  article(5, "8000000000011", "FROM THE LIST", 1.0, "10", 2.0);
  listRow("8000000000011", 4, "T");
  Modulo1.eansel = "8000000000011";
  velto02* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), "FROM THE LIST");
  EXPECT_EQ(s->quanw->text(), "4");
  EXPECT_EQ(s->Prezzow->text(), "2,00");
}

TEST_F(OrderEntry, AnEanTheBackOfficeDoesNotKnowIsFoundByTheSuppliersCodeInIt) {
  // Characters 4 to 12 of the EAN are the supplier's article code.
  article(9, "8000000000097", "BY SUPPLIER CODE", 1.0, "10", 2.0);
  // The supplier code is stored with blanks around it; the lookup must still match the 123456789
  // cut from 8001234567895.
  data()->execute("UPDATE listi01 SET codafo = ' 123456789 ' WHERE codart = 9");
  Modulo1.eansel = "8001234567895";
  velto02* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->text(), "8001234567895");
  EXPECT_EQ(s->descrw->text(), "BY SUPPLIER CODE");
  EXPECT_EQ(s->codcasaw->text(), "9");
  EXPECT_EQ(Modulo1.artsel, 9);
}

// ---- the letter keyboard, the search and its grid ------------------------------

TEST_F(OrderEntry, KeyboardSearchListsWhatContainsTheLettersInDescriptionOrder) {
  // A search for SP must list ASPARAGI, aspro and SPINACI, whatever the case or position of the
  // letters, but not S PIZZA, whose S and P are apart.
  article(1, "8000000000011", "ASPARAGI", 1.0, "10", 2.0);
  article(2, "8000000000028", "aspro", 1.0, "10", 2.0);
  article(3, "8000000000035", "SPINACI", 1.0, "10", 2.0);
  article(4, "8000000000042", "S PIZZA", 1.0, "10", 2.0);
  listRow("8000000000011", 3, "T");
  // clisel is set to 1 so the search can be checked to reset it to 0.
  Modulo1.clisel = 1;
  velto02* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->totqw->text(), "3");
  click(s->descrw);
  ASSERT_FALSE(s->tastiera2->isHidden());
  click(s->Command25);  // S
  click(s->Command22);  // P
  EXPECT_EQ(s->descrw->text(), "SP");
  // Command35 runs the search. The keyboard hides, and the grid shows a header row plus one row
  // per match in description order, with the code column at width 0.
  click(s->Command35);
  EXPECT_TRUE(s->tastiera2->isHidden());
  EXPECT_FALSE(s->Frame2->isHidden());
  ASSERT_EQ(s->flex1->rows(), 4);
  EXPECT_EQ(s->flex1->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(s->flex1->textMatrix(1, 2), "ASPARAGI");
  EXPECT_EQ(s->flex1->textMatrix(2, 2), "aspro");
  EXPECT_EQ(s->flex1->textMatrix(3, 2), "SPINACI");
  EXPECT_EQ(s->flex1->colWidth(1), 0);
  EXPECT_EQ(s->flex1->colWidth(2), 8500);
  // While the grid is shown, the total box reads 0 and rigtot holds the number of matches.
  EXPECT_EQ(s->totqw->text(), "0");
  EXPECT_EQ(Modulo1.rigtot, 3);
  EXPECT_EQ(Modulo1.clisel, 0);
  EXPECT_EQ(s->descrw->backColor(), 0xFFFFu);

  // A pick fills the panel through the article's EAN and closes the grid.
  s->flex1->clickCell(3, 2);
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_EQ(s->eanw->text(), "8000000000035");
  EXPECT_EQ(s->descrw->text(), "SPINACI");
  EXPECT_EQ(s->Prezzow->text(), "2,00");
}

TEST_F(OrderEntry, KeyboardKeysTypeAndEditTheDescription) {
  velto02* s = open();
  ASSERT_TRUE(s);
  s->eanw->setText("8000000000011");
  s->codcasaw->setText("12");
  // Tapping descrw empties eanw and codcasaw and opens the keyboard. Its keys append letters,
  // space and punctuation; Command34 removes the last character and does nothing on an empty box.
  click(s->descrw);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->codcasaw->text(), "");
  click(s->Command34);  // backspace on an empty box
  EXPECT_EQ(s->descrw->text(), "");
  for (auto* k : {s->Command23, s->Command30, s->Command33, s->Command50, s->Command51, s->Command43})
    click(k);
  EXPECT_EQ(s->descrw->text(), "QW ,.M");
  click(s->Command34);
  EXPECT_EQ(s->descrw->text(), "QW ,.");
  // Typed on a physical keyboard the box takes 35 characters.
  QTest::keyClicks(s->descrw, QString(40, 'A'));
  // The 5 characters already present plus 30 A's reach the 35-character limit; the other 10 are
  // dropped.
  EXPECT_EQ(s->descrw->text(), "QW ,." + QString(30, 'A'));
  // A second tap closes the keyboard and starts again with empty boxes.
  click(s->descrw);
  EXPECT_TRUE(s->tastiera2->isHidden());
  EXPECT_EQ(s->descrw->text(), "");
}

TEST_F(OrderEntry, KeysAnswerAFingerAsTheyAnswerTheMouse) {
  velto02* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  // A touch press and release at each key's centre, mapped into the form's coordinates, must type
  // A then W, just as clicks do.
  QPointingDevice* screen = QTest::createTouchDevice();
  for (auto* k : {s->Command40, s->Command30}) {
    const QPoint p = k->mapTo(s, k->rect().center());
    QTest::touchEvent(s, screen).press(0, p);
    QTest::touchEvent(s, screen).release(0, p);
  }
  EXPECT_EQ(s->descrw->text(), "AW");
}

// A frame shown over the panel hides every control it overlaps, whole.
TEST_F(OrderEntry, TheKeyboardAndTheGridCoverWhatLiesUnderThem) {
  velto02* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  ASSERT_TRUE(s->tastiera2->isVisible());
  click(s->Command35);
  ASSERT_TRUE(s->Frame2->isVisible());
  // Only direct children visible in the form are checked; any that meets a frame's rectangle must
  // lie wholly inside it.
  for (forms::Frame* f : {s->tastiera2, s->Frame2}) {
    for (QWidget* w : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w == s->tastiera2 || w == s->Frame2 || !w->isVisibleTo(s)) continue;
      if (f->geometry().intersects(w->geometry())) {
        EXPECT_TRUE(f->geometry().contains(w->geometry()))
            << f->objectName().toStdString() << " shows part of " << w->objectName().toStdString();
      }
    }
  }
}

TEST_F(OrderEntry, SearchesMatchTheTypedTextLiterallyWithoutRegardToCase) {
  // Names hold a quote, double quotes, %, _ and *, each next to a near twin (500G, AXB, STELLAS).
  // Under SQL LIKE wildcard rules the twin would match too, so each search must list only the
  // literal match, ignoring case.
  const char* names[] = {"TONNO ALL'OLIO", "PIZZA \"NAPOLI\"", "SCONTO 50%", "SCONTO 500G", "A_B", "AXB",
                         "STELLA*", "STELLAS", "tonno all'olio light"};
  qlonglong code = 1;
  for (const char* n : names) {
    order()->insert("articolo", {{"codart", code}, {"desart", n}});
    ++code;
  }
  velto02* s = open();
  ASSERT_TRUE(s);
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {
      {"ALL'O", {"TONNO ALL'OLIO", "tonno all'olio light"}},
      {"\"NAPOLI\"", {"PIZZA \"NAPOLI\""}},
      {"50%", {"SCONTO 50%"}},
      {"A_B", {"A_B"}},
      {"LA*", {"STELLA*"}},
  };
  // Each text is searched twice, by the keyboard's button and by Enter in descrw, and both must
  // list the same names.
  for (const Case& c : cases) {
    // The keyboard's search...
    s->descrw->setText(c.typed);
    click(s->Command35);
    EXPECT_EQ(listed(s), c.found) << c.typed;
    // ...and Enter in the box, which lists every field of the article file.
    type(s->descrw, c.typed);
    EXPECT_EQ(listed(s), c.found) << c.typed;
  }
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(OrderEntry, EnterOnAnEmptyDescriptionListsEveryArticle) {
  order()->insert("articolo", {{"codart", 2}, {"desart", "B"}});
  order()->insert("articolo", {{"codart", 1}, {"desart", "A"}});
  // Article 3 has no description. Enter on an empty box lists all three articles, with code 3 in
  // the first data row, while the keyboard search lists only the two that have a description.
  order()->insert("articolo", {{"codart", 3}});
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->descrw, "");
  EXPECT_EQ(s->flex1->rows(), 4);
  EXPECT_EQ(s->flex1->textMatrix(1, 1), "3");  // the article code comes first
  // The keyboard's search with no text lists those with a description.
  click(s->Command35);
  EXPECT_EQ(s->flex1->rows(), 3);
}

// With five matches, Command47 moves the first row to the end (ART 2 first, ART 1 last) and
// Command46 turns back. Five turns restore the first order and a sixth still turns, leaving rigpos
// at 6. A seventh is ignored, and one turn back leaves rigpos at 5.
TEST_F(OrderEntry, PageButtonsTurnTheRowsAndCountFromWhereTheyLeftOff) {
  for (qlonglong c = 1; c <= 5; ++c) order()->insert("articolo", {{"codart", c}, {"desart", QString("ART %1").arg(c)}});
  velto02* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  for (auto* k : {s->Command40, s->Command24, s->Command26}) click(k);  // "ART"
  click(s->Command35);
  ASSERT_EQ(Modulo1.rigtot, 5);
  auto first = [s] { return s->flex1->textMatrix(1, 2); };
  click(s->Command46);  // nothing to go back to yet
  EXPECT_EQ(first(), "ART 1");
  click(s->Command47);
  EXPECT_EQ(first(), "ART 2");
  EXPECT_EQ(s->flex1->textMatrix(5, 2), "ART 1");
  for (int i = 0; i < 4; ++i) click(s->Command47);
  EXPECT_EQ(first(), "ART 1");  // five turns: back to the first order
  click(s->Command47);
  EXPECT_EQ(first(), "ART 2");  // the sixth still turns
  EXPECT_EQ(Modulo1.rigpos, 6);
  click(s->Command47);
  EXPECT_EQ(first(), "ART 2");  // the seventh does not
  click(s->Command46);
  EXPECT_EQ(first(), "ART 1");
  EXPECT_EQ(Modulo1.rigpos, 5);
}

// ---- quantity and unit ------------------------------------------------------

TEST_F(OrderEntry, PlusAndMinusOne) {
  // Minus never goes below 1: 1, 0 and empty all give 1. Plus on an empty box gives 2, text that
  // is no number is left as it is, and 2,5 plus one shows 3.
  struct Case {
    const char* before;
    bool plus;
    const char* after;
  } cases[] = {{"", true, "2"},  {"1", true, "2"},   {"", false, "1"},   {"1", false, "1"},
               {"3", false, "2"}, {"0", false, "1"}, {"abc", true, "abc"}, {"2,5", true, "3"}};
  velto02* s = open();
  ASSERT_TRUE(s);
  for (const Case& c : cases) {
    s->quanw->setText(c.before);
    click(c.plus ? s->Command2 : s->Command3);
    EXPECT_EQ(s->quanw->text(), c.after) << c.before << (c.plus ? " +1" : " -1");
  }
  click(s->quanw);  // a tap empties the box
  EXPECT_EQ(s->quanw->text(), "");
}

// Each double click moves the unit from CT to BS, PZ, PD and back to CT; a unit outside these
// four, such as KG, stays unchanged.
TEST_F(OrderEntry, DoubleClickCyclesTheFourUnits) {
  velto02* s = open();
  ASSERT_TRUE(s);
  QStringList seen;
  for (int i = 0; i < 4; ++i) {
    QTest::mouseDClick(s->umw, Qt::LeftButton);
    seen << s->umw->text();
  }
  EXPECT_EQ(seen, (QStringList{"BS", "PZ", "PD", "CT"}));
  s->umw->setText("KG");
  QTest::mouseDClick(s->umw, Qt::LeftButton);
  EXPECT_EQ(s->umw->text(), "KG");
}

// The focused box takes colour 0xFFFF, and the box it leaves returns to 0x80000005. descrw is the
// exception: it keeps 0xFFFF after the focus moves on.
TEST_F(OrderEntry, TheFocusedBoxIsYellowAndTheDescriptionStaysSo) {
  velto02* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
  s->descrw->setFocus();
  EXPECT_EQ(s->descrw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);
  s->quanw->setFocus();
  EXPECT_EQ(s->quanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->descrw->backColor(), 0xFFFFu);
  s->codcasaw->setFocus();
  EXPECT_EQ(s->quanw->backColor(), 0x80000005u);
  EXPECT_EQ(s->codcasaw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->descrw->backColor(), 0xFFFFu);
}

// ---- writing the row ----------------------------------------------------------

TEST_F(OrderEntry, EnterWritesTheRowOfTheDepartmentAndClearsThePanel) {
  // The 43-character description is cut to its first 35 in the row. The price stored is the
  // VAT-inclusive cost 1,37, and quantita is packages times the pack of 6: 2 × 6 = 12.
  article(4711, "8000000000011", "PASSATA DI POMODORO EXTRA FINE IN BOTTIGLIA", 1.25, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  ASSERT_EQ(QApplication::focusWidget(), s->quanw);
  testing_support::typeAtFocus("2");  // over the "1" proposed

  db::Recordset r = row("8000000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 4711);
  EXPECT_EQ(r["eanrig"].toString(), "8000000000011");
  EXPECT_EQ(r["descrizione"].toString(), "PASSATA DI POMODORO EXTRA FINE IN B");
  EXPECT_EQ(r["unitam"].toString(), "PZ");
  EXPECT_DOUBLE_EQ(r["prezzo"].toDouble(), 1.37);
  EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 2);
  EXPECT_DOUBLE_EQ(r["imballo"].toDouble(), 6);
  EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 12);
  EXPECT_EQ(r["iva"].toString(), "10");
  EXPECT_EQ(r["desfor"].toString(), ".");
  EXPECT_EQ(r["desgru"].toString(), ".");
  EXPECT_EQ(r["tipord"].toString(), "T");
  // codrep stays NULL, while desfor and desgru get "." because this article has no supplier or
  // group.
  EXPECT_TRUE(r["codrep"].isNull());

  EXPECT_EQ(s->totqw->text(), "2");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->eanw->text(), "");
  for (auto* b : {s->descrw, s->codcasaw, s->imballow, s->costow, s->Prezzow, s->margw, s->offew, s->umw,
                  s->przconw, s->margconsw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->giacew->text(), "12,00");  // the stock stays
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

// The packages proposed (1, or those already listed) give way to the first
// key typed; Enter alone orders them.
TEST_F(OrderEntry, TypingAfterTheProposedPackagesReplacesThem) {
  article(77, "8000000000011", "ART", 1.0, "10", 2.0);
  const struct {
    bool byCode;  // reached by its article code, with 7 packages listed
    const char* typed;
    double colli;
  } cases[] = {{false, "", 1}, {false, "4", 4}, {true, "", 7}, {true, "3", 3}};
  velto02* s = open();
  ASSERT_TRUE(s);
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("by code %1, typed '%2'").arg(c.byCode).arg(c.typed).toStdString());
    // Each case starts from an empty ordine, so the row read back belongs to this case.
    order()->execute("DELETE FROM ordine");
    if (c.byCode) {
      listRow("8000000000011", 7, "T");
      type(s->codcasaw, "77");
    } else {
      type(s->eanw, "8000000000011");
    }
    ASSERT_EQ(QApplication::focusWidget(), s->quanw);
    // With nothing typed, the proposed value is ordered: 1 when reached by EAN, 7 when reached by
    // code.
    testing_support::typeAtFocus(c.typed);
    EXPECT_DOUBLE_EQ(row("8000000000011")["colli"].toDouble(), c.colli);
  }
}

TEST_F(OrderEntry, QuantityLimitsOfEnter) {
  article(1, "8000000000011", "ART", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);

  type(s->eanw, "8000000000011");
  // 9999 packages is accepted. 10000 is refused as excessive: the earlier row is kept, the EAN
  // stays in its box, the description is emptied and quanw returns to 1.
  type(s->quanw, "9999");
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), 9999.0);
  EXPECT_EQ(drive.msg.count(), 0u);

  type(s->eanw, "8000000000011");
  type(s->quanw, "10000");
  EXPECT_EQ(drive.msg.lastText(), kExcessive);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), 9999.0);
  EXPECT_EQ(s->eanw->text(), "8000000000011");  // kept after the refusal
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");

  // Each refused text stays in quanw (an empty box shows 0) and the focus goes to eanw; at the end
  // only the 9999 row exists.
  for (const char* bad : {"999999", "0", "", "abc"}) {
    drive.msg.clear();
    type(s->quanw, bad);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity) << bad;
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    EXPECT_EQ(s->quanw->text(), QString(*bad ? bad : "0"));
    EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  }
  EXPECT_EQ(rows(), 1);
}

// Negative packages pass both Enter and Conferma, and the department total sums them to −6.
TEST_F(OrderEntry, NegativeQuantitiesAreWrittenByEnterAndByConferma) {
  article(1, "8000000000011", "ONE", 1.0, "10", 2.0);
  article(2, "8000000000028", "TWO", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  type(s->quanw, "-3");
  type(s->eanw, "8000000000028");
  s->quanw->setText("-3");
  click(s->Command5);
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), -3.0);
  EXPECT_EQ(row("8000000000028")["colli"].toDouble(), -3.0);
  EXPECT_EQ(s->totqw->text(), "-6");
}

TEST_F(OrderEntry, ASecondConfirmationOverwritesAndMovesTheRowToTheDepartment) {
  article(1, "8000000000011", "ART", 1.0, "10", 2.0);
  // An M row for another EAN gives that department a total of 20 before the move.
  listRow("8000000000099", 20, "M");
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  type(s->quanw, "10");
  type(s->eanw, "8000000000011");
  type(s->quanw, "4");
  // A second confirmation of the same EAN overwrites colli instead of adding a row, so two rows
  // remain and the T total is 4.
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), 4.0);
  EXPECT_EQ(s->totqw->text(), "4");

  // The same EAN confirmed on the fresh food department.
  s->unload();
  Modulo1.repsel = "M";
  s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totqw->text(), "20");
  type(s->eanw, "8000000000011");
  type(s->quanw, "6");
  // Confirming on M moves the existing row there. There are still two rows, with tipord M and code
  // 1, and the M total becomes 20 + 6 = 26.
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(row("8000000000011")["tipord"].toString(), "M");
  EXPECT_EQ(row("8000000000011")["colli"].toDouble(), 6.0);
  EXPECT_EQ(row("8000000000011")["codcasa"].toLongLong(), 1);
  EXPECT_EQ(s->totqw->text(), "26");
}

TEST_F(OrderEntry, EmptyBoxesBecomeDefaultsInTheRow) {
  velto02* s = open();
  ASSERT_TRUE(s);
  s->umw->clear();
  // With no lookup, the row gets defaults: "." as description, CT for the emptied unit, and zero
  // price, pack and quantita.
  s->eanw->setText("8000000000011");  // typed, never looked up
  s->quanw->setText("4");
  click(s->Command5);
  db::Recordset r = row("8000000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["descrizione"].toString(), ".");
  EXPECT_EQ(r["unitam"].toString(), "CT");
  EXPECT_EQ(r["prezzo"].toDouble(), 0.0);
  EXPECT_EQ(r["imballo"].toDouble(), 0.0);
  EXPECT_EQ(r["quantita"].toDouble(), 0.0);
  EXPECT_EQ(r["colli"].toDouble(), 4.0);
}

TEST_F(OrderEntry, ConfermaRefusesAZeroQuantityOrABlankEan) {
  article(1, "8000000000011", "ART", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  struct Case {
    const char* ean;
    const char* qty;
  } cases[] = {{"8000000000011", "0"}, {"8000000000011", "abc"}, {"   ", "3"}, {"", "3"}};
  for (const Case& c : cases) {
    drive.msg.clear();
    s->eanw->setText(c.ean);
    s->quanw->setText(c.qty);
    click(s->Command5);
    EXPECT_EQ(drive.msg.lastText(), kBadEntry) << c.ean << "/" << c.qty;
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    EXPECT_EQ(s->quanw->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  }
  // A leading number that is not the whole text is no quantity Enter would take.
  drive.msg.clear();
  s->eanw->setText("8000000000011");
  s->quanw->setText("5abc");
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE ! Inserire la Q.tà corretta");
  // Here, unlike the cases above, the box is emptied rather than reset to 1.
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  EXPECT_EQ(rows(), 0);
}

TEST_F(OrderEntry, TheTotalCountsTheDepartmentOnlyWithThousandsGrouped) {
  // Of the 1200 T and 500 M packages only T counts, shown with a thousands dot; adding 34 gives
  // 1.234.
  listRow("8000000000011", 1200, "T");
  listRow("8000000000028", 500, "M");
  article(3, "8000000000035", "ART", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totqw->text(), "1.200");
  type(s->eanw, "8000000000035");
  type(s->quanw, "34");
  EXPECT_EQ(s->totqw->text(), "1.234");
}

TEST_F(OrderEntry, EliminaDeletesTheEansRowOfAnyDepartment) {
  article(1, "8000000000011", "ART", 1.0, "10", 2.0);
  // The EAN's row is listed under M while the screen works on T, yet Elimina deletes it. Writing 2
  // afterwards brings the T total to 3 + 2 = 5.
  listRow("8000000000011", 5, "M");
  listRow("8000000000028", 3, "T");
  velto02* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->totqw->text(), "3");
  type(s->eanw, "8000000000011");
  click(s->Command12);
  EXPECT_TRUE(row("8000000000011").eof());
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");  // until the next row is written
  for (auto* b : {s->eanw, s->quanw, s->descrw, s->codcasaw, s->imballow, s->cimpw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->Prezzow->text(), "2,00");  // the rest of the panel stays
  EXPECT_TRUE(s->esistenzaw->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(drive.msg.count(), 0u);

  // An EAN without a row: nothing deleted, nothing said.
  s->eanw->setText("8000000000035");
  click(s->Command12);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(drive.msg.count(), 0u);

  type(s->eanw, "8000000000011");
  type(s->quanw, "2");
  EXPECT_EQ(s->totqw->text(), "5");
}

TEST_F(OrderEntry, AnnullaClearsTheEntryWithoutTouchingTheList) {
  article(1, "8000000000011", "ART", 1.0, "10", 2.0);
  velto02* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  // Annulla empties every box except the stock, resets eansel to blanks and writes nothing.
  click(s->Command13);
  for (auto* b : {s->eanw, s->quanw, s->descrw, s->codcasaw, s->imballow, s->costow, s->Prezzow, s->margw,
                  s->offew, s->umw, s->przconw, s->margconsw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->giacew->text(), "12,00");
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(rows(), 0);
}

TEST_F(OrderEntry, UscitaClearsTheEanAndUnloads) {
  velto02* s = open();
  ASSERT_TRUE(s);
  Modulo1.eansel = "8000000000011";
  // Command1 resets eansel to 13 blanks and unloads the screen.
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto02>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

}  // namespace
