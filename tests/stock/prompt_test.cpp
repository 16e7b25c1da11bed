#include <gtest/gtest.h>

#include <QDate>
#include <QTest>

#include "stock/velto05.h"
#include "stock/velto05er.h"
#include "stock_fixture.h"
#include "support/posting_rows.h"

using namespace stock_testing;

namespace {

class MissingArticle : public StockTest {
 protected:
  velto05* entry() { return forms::loaded<velto05>(); }
  velto05er* prompt() { return forms::loaded<velto05er>(); }
  velto05* open() {
    velto05* s = testing_support::openScreen<velto05>();
    EXPECT_TRUE(s);
    return s;
  }
};

TEST_F(MissingArticle, ThePromptAsksInItsOwnWords) {
  Modulo1.artsel = 12;
  Modulo1.listino = "01";
  velto05er* p = forms::show<velto05er>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->windowTitle(), "Immissione Ordine");
  const QString text = p->Label15->text();
  EXPECT_EQ(text.size(), 181);
  EXPECT_EQ(text, QString(7, ' ') + "ATTENZIONE ! ! !" + QString(58, ' ') + "Codice articolo non presente in archivio" +
                      QString(42, ' ') + "Lo vuoi inserire ?");
  EXPECT_TRUE(p->Label15->font().bold());
  EXPECT_EQ(p->Label16->text(), "     SI");
  EXPECT_EQ(p->Label17->text(), "     NO");
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.listino.str(), "  ");
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
}

// A confirmation of a code missing from the EAN table.
TEST_F(MissingArticle, NoGoesBackToAnEmptyCodeBoxAndWritesNothing) {
  velto05* s = open();
  type(s->eanw, "8000000000998");
  type(s->quanw, "3");
  EXPECT_EQ(entry(), nullptr);
  ASSERT_NE(prompt(), nullptr);
  EXPECT_EQ(rows(), 0);

  click(prompt()->Label17);
  EXPECT_EQ(prompt(), nullptr);
  ASSERT_NE(entry(), nullptr);
  s = entry();
  for (auto* b : {s->eanw, s->quanw, s->descrw, s->codcasaw, s->qinvw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->focusWidget(), s->eanw);
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(Modulo1.eanins.trimmed(), "");
  // Nothing waits to be filed by the next confirmation.
  s->carica();
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(MissingArticle, SiFilesTheCountUnderItsCodeOnceAndAsksNoMore) {
  counted("8000000000011", 1, 1, 2);
  velto05* s = open();
  type(s->eanw, "8000000000998");
  type(s->quanw, "3");
  ASSERT_NE(prompt(), nullptr);
  click(prompt()->Label16);

  EXPECT_EQ(prompt(), nullptr);
  ASSERT_NE(entry(), nullptr);
  db::Recordset r = rowsOf("8000000000998");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 0);
  EXPECT_EQ(r["oper"].toLongLong(), 1);
  EXPECT_EQ(r["colli"].toDouble(), 3.0);
  EXPECT_EQ(r["quantita"].toDouble(), 3.0);
  EXPECT_EQ(r["descrizione"].toString(), kMissing);
  EXPECT_EQ(entry()->totqw->text(), "5");
  EXPECT_EQ(entry()->eanw->text(), "");
  EXPECT_EQ(entry()->focusWidget(), entry()->eanw);

  // Counted again: asked again, and the count adds to the same row.
  type(entry()->eanw, "8000000000998");
  type(entry()->quanw, "1,5");
  ASSERT_NE(prompt(), nullptr);
  click(prompt()->Label16);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(rowsOf("8000000000998")["colli"].toDouble(), 4.5);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// The EAN table knows the code but the price list has no such article: the
// scan itself asks, before there is a quantity.
TEST_F(MissingArticle, SiAfterAScanLetsTheCodeInForTheQuantityToCome) {
  ean("8000000000011", 55);
  velto05* s = open();
  type(s->eanw, "8000000000011");
  EXPECT_EQ(entry(), nullptr);
  ASSERT_NE(prompt(), nullptr);
  EXPECT_EQ(Modulo1.eansel.trimmed(), "");
  click(prompt()->Label16);
  s = entry();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(prompt(), nullptr);  // the lookup that asked does not run again
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(s->focusWidget(), s->quanw);

  type(s->quanw, "4");
  EXPECT_EQ(prompt(), nullptr);
  db::Recordset r = rowsOf("8000000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 55);
  EXPECT_EQ(r["colli"].toDouble(), 4.0);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->totqw->text(), "4");

  // The next time it is scanned, it is asked about again.
  type(s->eanw, "8000000000011");
  EXPECT_NE(prompt(), nullptr);
}

TEST_F(MissingArticle, NoAfterAScanComesBackWithoutLookingTheCodeUpAgain) {
  ean("8000000000011", 55);
  velto05* s = open();
  type(s->eanw, "8000000000011");
  ASSERT_NE(prompt(), nullptr);
  click(prompt()->Label17);
  s = entry();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->focusWidget(), s->eanw);
  EXPECT_EQ(rows(), 0);
}

// The list hands over a code whose article has gone from the price list.
TEST_F(MissingArticle, OpeningOnSuchACodeAsksOnceAndStaysOpenAfterTheAnswer) {
  ean("8000000000011", 55);
  counted("8000000000011", 55, 1, 2);
  Modulo1.eansel = "8000000000011";
  forms::show<velto05>();
  EXPECT_EQ(entry(), nullptr);
  ASSERT_NE(prompt(), nullptr);
  click(prompt()->Label17);
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(entry()->totqw->text(), "2");
}

TEST_F(MissingArticle, AConfirmationThatFindsTheArticleGoneFilesTheQuantityOnSi) {
  // A weighed code whose article is in the EAN table but not in the price list.
  ean("2123456000000", 500);
  velto05* s = open();
  type(s->eanw, "2123456006458");
  EXPECT_EQ(s->focusWidget(), s->eanw);
  s->quanw->setText("0,5");
  click(s->Command5);
  ASSERT_NE(prompt(), nullptr);
  EXPECT_EQ(Modulo1.quanins, "0,5");
  click(prompt()->Label16);
  db::Recordset r = rowsOf("2123456006458");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 500);
  EXPECT_EQ(r["quantita"].toDouble(), 0.5);
}

TEST_F(MissingArticle, ClosingThePromptWithoutAnAnswerDropsTheCount) {
  velto05* s = open();
  type(s->eanw, "8000000000998");
  type(s->quanw, "3");
  ASSERT_NE(prompt(), nullptr);
  prompt()->close();
  EXPECT_EQ(Modulo1.eanins.trimmed(), "");
  s = open();
  s->carica();  // an empty code box: nothing to write, nothing to ask
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(prompt(), nullptr);
}

TEST_F(MissingArticle, AnEntryOpenedWhileThePromptWaitsDoesNotTakeItsCount) {
  article({1, "8000000000011", "ACQUA"});
  velto05* s = open();
  type(s->eanw, "8000000000998");
  type(s->quanw, "3");
  ASSERT_NE(prompt(), nullptr);
  s = open();
  type(s->eanw, "8000000000011");
  type(s->quanw, "2");
  EXPECT_EQ(rowOf(1)["colli"].toDouble(), 2.0);
  EXPECT_EQ(rowsOf("8000000000998").eof(), true);
  click(prompt()->Label16);
  EXPECT_EQ(rowsOf("8000000000998")["colli"].toDouble(), 3.0);
  EXPECT_EQ(rowOf(1)["colli"].toDouble(), 2.0);
}

// The zero fill of a text that is no code names nothing a count could be
// filed under: no prompt, nothing written, by either confirmation.
TEST_F(MissingArticle, ACodeThatIsNoCodeIsNeverOfferedForInsertion) {
  for (const QString code : {"0", "000", "-5", "-1,99"}) {
    for (bool button : {false, true}) {
      SCOPED_TRACE(code.toStdString() + (button ? " Conferma" : " Enter"));
      velto05* s = open();
      const auto before = testing_support::snapshot(*data());
      type(s->eanw, code);
      s->quanw->setText("3");
      if (button) click(s->Command5);
      else QTest::keyClick(s->quanw, Qt::Key_Return);
      EXPECT_EQ(prompt(), nullptr);
      ASSERT_NE(entry(), nullptr);
      EXPECT_EQ(entry()->descrw->text(), kMissing);
      EXPECT_EQ(testing_support::snapshot(*data()), before);
      EXPECT_TRUE(Modulo1.eanins.trimmed().isEmpty());
      testing_support::unloadAllForms();
    }
  }
}

// An exponent form is a code of letters, as typed; never the digits it spells.
TEST_F(MissingArticle, AnExponentFormIsFiledAsTyped) {
  velto05* s = open();
  type(s->eanw, "1e12");
  type(s->quanw, "3");
  ASSERT_NE(prompt(), nullptr);
  click(prompt()->Label16);
  EXPECT_EQ(rowsOf("1e12")["colli"].toDouble(), 3.0);
  EXPECT_EQ(rows(), 1);
}

}  // namespace
