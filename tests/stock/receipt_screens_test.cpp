/*
 * Drives the goods-receiving screens through their widgets: the menu velto01b, the entry velto05b
 * that writes pending rows to carico, the list velto06b and the posting screen cnfordc. Each test
 * sets the Modulo1 globals, opens a screen with openScreen, then clicks or types. It then checks
 * the messages recorded by drive.msg, which forms are loaded, and the rows left in the database.
 * Messages are compared as whole strings, spacing included. Forms are unloaded between cases so
 * each one starts from a newly opened screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>

#include "stock/cnfordc.h"
#include "stock/inventory_support.h"
#include "stock/velto01b.h"
#include "stock/velto05b.h"
#include "stock/velto06b.h"
#include "support/posting_rows.h"

using namespace inventory_support;
using testing_support::click;
using testing_support::typeEnter;

namespace {

// Each constant must match the shown message text exactly, including its leading and inner spaces.
const QString kNoOperator = "Attenzione! Inserire il numero operatore 1,2,3 ecc..";
const QString kNothing = " Attenzione !!     Non ci sono carichi da confermare";
const QString kNoDate = " Attenzione !!     Devi Inserire la data dell' Ordine ";
const QString kNoArticle = "ATTENZIONE !!!! Articolo inesistente ...";
const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kEanA = "8001234567890";

// Goods receiving is reached after the supplier login: one file for all.
class ReceiptScreens : public ::testing::Test, public InventoryData {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbconf = Modulo1.dbdati;
    Modulo1.forsel = 12;
    Modulo1.nomfor = "GRANDI MOLINI";
    // numope 0 means no operator has been chosen until a test sets one.
    Modulo1.numope = 0;
  }
  void TearDown() override {
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void biscuits() {
    // Article 100 comes 12 to a pack; that rate is what turns proposed packs into units.
    article(100, kEanA,
            {{"desart", "BISCOTTI"}, {"imbart", 12.0}, {"przart", 1.5}, {"ivart", "10"}, {"umart", "PZ"},
             {"desgru", "DOLCI"}, {"qinv", 10.0}, {"qacq", 0.0}, {"qres", 0.0}, {"qven", 4.0}, {"cosmp", 1.0}});
    // A second EAN for the same article, reached by typing the 8-digit 12345678.
    d->insert("codean", {{"eanare", "0000012345678"}, {"codare", 100}});
  }
  void received(int oper, const QString& ean, double colli, double quantita, const QString& desfor = "MOLINI") {
    d->insert("carico", {{"codcasa", 100}, {"eanrig", ean}, {"colli", colli}, {"quantita", quantita},
                         {"desfor", desfor}, {"codfor", 12}, {"oper", oper}});
  }
  // rowid order is insertion order, so rows come back in the order they were written.
  db::Recordset caricoRows() { return d->query("SELECT * FROM carico ORDER BY rowid"); }
};

// ---- the menu ----------------------------------------------------------------------------

TEST_F(ReceiptScreens, MenuTakesOnlyAWholeNumberFromOneAsTheOperator) {
  received(3, kEanA, 1, 12);
  // Eighteen nines, far past the accepted range.
  const QString nines(18, u'9');
  const struct {
    QString typed;
    int oper;  // 0: refused
  } cases[] = {{"3", 3},       {"1", 1},      {" 7 ", 7},        {"32767", 32767}, {"2.6", 0},
               {"2,5", 0},     {"-1", 0},     {"-5", 0},         {"-1,99", 0},     {"12,5,3", 0},
               {"1e308", 0},   {"0", 0},      {"abc", 0},        {"", 0},          {"32768", 0},
               {nines, 0},     {"3x", 0},       {"+5", 0},     {QString(5000, u'7'), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.left(20).toStdString());
    // numope is set to 9 before each case, so a refusal can be seen to leave it untouched.
    Modulo1.numope = 9;
    drive.msg.clear();
    const auto before = testing_support::snapshot(*d);
    auto* m = testing_support::openScreen<velto01b>();
    m->operw->setText(c.typed);
    click(m->Command12);
    if (c.oper == 0) {
      EXPECT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(), kNoOperator);
      EXPECT_EQ(Modulo1.numope, 9);
      EXPECT_FALSE(forms::loaded<velto05b>());
      EXPECT_EQ(testing_support::snapshot(*d), before);
    } else {
      EXPECT_EQ(Modulo1.numope, c.oper);
      ASSERT_TRUE(forms::loaded<velto05b>());
      // The entry screen shows the accepted operator number.
      EXPECT_EQ(forms::show<velto05b>()->operw->text(), QString::number(c.oper));
    }
    // Unloading here lets the next case open a fresh menu.
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The question names the supplier whose rows go: those of every operator,
// and no other supplier's.
TEST_F(ReceiptScreens, MenuEmptiesEveryOperatorsReceiptOnlyOnYes) {
  const struct {
    const char* nomfor;
    QString question;
  } cases[] = {
      {"GRANDI MOLINI",
       "Attenzione !!  Sei sicuro di voler cancellare tutto il carico del fornitore 12 (GRANDI MOLINI), di tutti "
       "gli operatori ?"},
      {"", "Attenzione !!  Sei sicuro di voler cancellare tutto il carico del fornitore 12, di tutti gli operatori ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nomfor);
    Modulo1.nomfor = c.nomfor;
    received(1, kEanA, 1, 12);
    received(2, kEanA, 1, 12);
    // A row for supplier 13 must survive the emptying.
    d->insert("carico", {{"codcasa", 100}, {"eanrig", kEanA}, {"colli", 1.0}, {"codfor", 13}, {"oper", 1}});
    auto* m = testing_support::openScreen<velto01b>();
    m->operw->setText("1");
    drive.msg.clear();
    click(m->Command3);  // answered No
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), c.question);
    EXPECT_EQ(drive.msg.calls().back().title, "Cancella carico");
    // The style is compared as recorded and is not decoded here.
    EXPECT_EQ(drive.msg.lastStyle(), 276);
    // After the No answer all three rows remain.
    EXPECT_EQ(TestDrive::count(d, "carico"), 3);
    drive.msg.answer(forms::vbYes);
    // With Yes, the rows of supplier 12 are deleted for both operators, and supplier 13's row
    // remains.
    click(m->Command3);
    EXPECT_EQ(TestDrive::count(d, "carico", "codfor = 12"), 0);
    EXPECT_EQ(TestDrive::count(d, "carico", "codfor = 13"), 1);
    // carico is emptied so the next case starts from the same three rows.
    d->execute("DELETE FROM carico");
    testing_support::unloadAllForms();
  }
}

TEST_F(ReceiptScreens, MenuOpensListAndPostingWithoutAnOperator) {
  auto* m = testing_support::openScreen<velto01b>();
  // Neither the list nor the posting screen needs an operator, since numope is still 0.
  click(m->Command13);
  EXPECT_TRUE(forms::loaded<velto06b>());
  click(m->Command2);
  EXPECT_TRUE(forms::loaded<cnfordc>());
  // With carico empty, the posting screen reports that there is nothing to confirm.
  EXPECT_EQ(drive.msg.lastText(), kNothing);
}

// ---- the posting screen -----------------------------------------------------------------

TEST_F(ReceiptScreens, PostingProposesTheNextNumberAndSwitchesButtons) {
  biscuits();
  received(1, kEanA, 3, 36, "MOLINI DEL SUD");
  d->insert("testaof", {{"anno", year}, {"numero", 57}});
  d->insert("testaof", {{"anno", year}, {"numero", 12}});
  // Only this year's headers count: the highest is 57, so 58 is proposed, and the 400 of last year
  // is ignored.
  d->insert("testaof", {{"anno", year - 1}, {"numero", 400}});
  auto* s = testing_support::openScreen<cnfordc>();
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->numerow->text(), "58");
  EXPECT_EQ(s->numulw->text(), "57");
  EXPECT_EQ(s->annow->text(), QString::number(year));
  EXPECT_EQ(Modulo1.numdoc, 58);
  // The supplier name is taken from the pending row and padded to 45.
  EXPECT_EQ(Modulo1.nomfor.str(), pad("MOLINI DEL SUD", 45));
  EXPECT_TRUE(s->Check2->isChecked());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->Command2->isVisible());

  // "Ultimo ordine" while "Primo Libero" is ticked: both end unticked.
  s->Check1->click();
  EXPECT_FALSE(s->Check1->isChecked());
  EXPECT_FALSE(s->Check2->isChecked());
  EXPECT_EQ(Modulo1.numdoc, 57);
  EXPECT_FALSE(s->Command1->isVisible());
  EXPECT_TRUE(s->Command2->isVisible());
  // Ticking Check2 again returns to 58 and to Command1.
  s->Check2->click();
  EXPECT_TRUE(s->Check2->isChecked());
  EXPECT_EQ(Modulo1.numdoc, 58);
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->Command2->isVisible());
}

TEST_F(ReceiptScreens, PostingRefusesABadDateAndWritesNothing) {
  biscuits();
  received(1, kEanA, 3, 36);
  auto* s = testing_support::openScreen<cnfordc>();
  // An impossible day, a word and an empty box are all refused. No header is written and the
  // pending row stays.
  for (const char* date : {"31/02/2024", "oggi", ""}) {
    SCOPED_TRACE(date);
    s->datorw->setText(date);
    click(s->Command1);
    EXPECT_EQ(drive.msg.lastText(), kNoDate);
    EXPECT_EQ(TestDrive::count(d, "testaof"), 0);
    EXPECT_EQ(TestDrive::count(d, "carico"), 1);
  }
}

TEST_F(ReceiptScreens, NewReceiptIsWrittenEvenWithPrimoLiberoUnticked) {
  biscuits();
  received(1, kEanA, 3, 36);
  auto* s = testing_support::openScreen<cnfordc>();
  s->datorw->setText("15/01/" + QString::number(year));
  // Unticking Check2 keeps Command1 offered.
  s->Check2->click();  // unticks it; the new receipt is still offered
  EXPECT_FALSE(s->Check2->isChecked());
  ASSERT_TRUE(s->Command1->isVisible());
  click(s->Command1);
  // A successful posting closes the screen through a deferred delete.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(forms::loaded<cnfordc>());
  auto h = d->query("SELECT * FROM testaof");
  ASSERT_FALSE(h.eof());
  expectFields(h, {{"numero", 1}, {"anno", year}, {"dataor", QString::number(year) + "-01-15"},
                   {"codfor", 12}, {"dscfornitore", pad("MOLINI", 35)}});
  EXPECT_EQ(TestDrive::count(d, "ordinif"), 1);
  EXPECT_EQ(TestDrive::count(d, "carico"), 0);
  // qacq 0 + 36 = 36 and qgia 10 + 36 - 0 - 4 = 42.
  expectFields(d->query("SELECT * FROM listi01 WHERE codart = 100"), {{"qacq", 36.0}, {"qgia", 42.0}});
}

TEST_F(ReceiptScreens, LastReceiptGetsTheRowsAddedAsFurtherLines) {
  biscuits();
  d->insert("testaof", {{"anno", year}, {"numero", 4}});
  d->insert("ordinif", {{"bannoc", year}, {"bnumer", 4}, {"bns", 1}});
  received(1, kEanA, 1, 12);
  auto* s = testing_support::openScreen<cnfordc>();
  s->Check1->click();
  ASSERT_TRUE(s->Command2->isVisible());
  click(s->Command2);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(forms::loaded<cnfordc>());
  EXPECT_EQ(TestDrive::count(d, "testaof"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordinif", "bnumer = 4 AND bns = 2"), 1);
}

// ---- the entry ------------------------------------------------------------------------------

TEST_F(ReceiptScreens, EntryProposesUnitsFromPacksAndAddsUpPerCode) {
  biscuits();
  Modulo1.numope = 3;
  auto* e = testing_support::openScreen<velto05b>();
  // The 8-digit code resolves to the padded EAN, shows its description and moves the focus to the
  // packs box.
  typeEnter(e->eanw, "12345678");
  EXPECT_EQ(Modulo1.eansel.str(), "0000012345678");
  EXPECT_EQ(e->descrw->text(), "BISCOTTI");
  EXPECT_EQ(QApplication::focusWidget(), e->colliw);
  typeEnter(e->colliw, "3");
  // 3 packs × 12 per pack proposes 36 units, and Return accepts them.
  EXPECT_EQ(e->quanw->text(), "36");
  QTest::keyClick(e->quanw, Qt::Key_Return);
  auto r = caricoRows();
  ASSERT_FALSE(r.eof());
  expectFields(r, {{"codcasa", 100}, {"eanrig", "0000012345678"}, {"descrizione", "BISCOTTI"}, {"colli", 3.0},
                   {"quantita", 36.0}, {"imballo", 12.0}, {"codfor", 12}, {"desfor", pad("GRANDI MOLINI", 35)},
                   {"desgru", "DOLCI"}, {"oper", 3}});
  // totqw shows the packs entered so far.
  EXPECT_EQ(e->totqw->text(), "3");

  typeEnter(e->eanw, "12345678");
  typeEnter(e->colliw, "2");
  typeEnter(e->quanw, "24");
  r = caricoRows();
  // The same code again adds to its row: 3 + 2 = 5 packs and 36 + 24 = 60 units.
  expectFields(r, {{"colli", 5.0}, {"quantita", 60.0}});
  r.moveNext();
  EXPECT_TRUE(r.eof());

  // A second EAN of the article makes a second row.
  typeEnter(e->eanw, kEanA);
  typeEnter(e->colliw, "1");
  typeEnter(e->quanw, "12");
  EXPECT_EQ(TestDrive::count(d, "carico"), 2);
}

// The packs kept from the last article, and the units proposed from the
// packs, are selected when the focus comes to them: Enter keeps them, the
// first key typed replaces them, after a tap on the box too; a second tap
// places the caret to edit them. Packs with decimals propose their units.
TEST_F(ReceiptScreens, EntryTypingAfterAProposalReplacesIt) {
  biscuits();  // 12 to a pack
  Modulo1.numope = 3;
  const struct {
    const char* packs;  // typed after the scan
    const char* units;  // typed after the packs
    double colli, quantita;
    int taps = 0;        // on the packs before typing (in the middle of the box, before its text)
    bool right = false;  // then the right arrow
  } cases[] = {{"", "", 12, 144},         {"2", "", 2, 24},          {"1,5", "", 1.5, 18},
               {"2", "20", 2, 20},        {"", "30", 12, 30},        {"2", "", 2, 24, 1},
               {"", "", 12, 144, 1},      {"5", "", 512, 6144, 2},   {"5", "", 152, 1824, 2, true}};
  auto* e = testing_support::openScreen<velto05b>();
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("packs '%1', units '%2', taps %3%4")
                     .arg(c.packs, c.units)
                     .arg(c.taps)
                     .arg(c.right ? ", right" : "")
                     .toStdString());
    // Each case starts with an empty carico, so only that case's row is found.
    d->execute("DELETE FROM carico");
    // The article before: 12 packs, which the packs box keeps.
    typeEnter(e->eanw, kEanA);
    typeEnter(e->colliw, "12");
    // Entering 12 packs for the article before leaves 12 in the packs box, ready to be proposed.
    typeEnter(e->quanw, "144");
    ASSERT_EQ(e->colliw->text(), "12");

    typeEnter(e->eanw, "12345678");
    ASSERT_EQ(QApplication::focusWidget(), e->colliw);
    for (int i = 0; i < c.taps; ++i) click(e->colliw);
    if (c.right) QTest::keyClick(e->colliw, Qt::Key_Right);
    testing_support::typeAtFocus(c.packs);
    ASSERT_EQ(QApplication::focusWidget(), e->quanw);
    testing_support::typeAtFocus(c.units);
    const db::Recordset r =
        d->query("SELECT colli, quantita FROM carico WHERE eanrig = ?", {db::Value(QStringLiteral("0000012345678"))});
    ASSERT_FALSE(r.eof());
    EXPECT_DOUBLE_EQ(r["colli"].toDouble(), c.colli);
    EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), c.quantita);
  }
}

TEST_F(ReceiptScreens, EntryWritesOnlyForACodeLookedUpJustNow) {
  biscuits();
  Modulo1.numope = 1;
  auto* e = testing_support::openScreen<velto05b>();
  typeEnter(e->eanw, kEanA);
  typeEnter(e->colliw, "1");
  typeEnter(e->quanw, "12");
  ASSERT_EQ(TestDrive::count(d, "carico"), 1);

  // Right after the write: nothing is current any more.
  drive.msg.clear();
  // Once a row is written no code is current, so a quantity on its own is refused.
  typeEnter(e->quanw, "5");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  // A code missing from the EAN table never files under the article before.
  typeEnter(e->eanw, "8000000000001");
  EXPECT_EQ(e->descrw->text(), "???? Articolo non esiste ...");
  // The unknown code is not filed under the article looked up before it.
  typeEnter(e->quanw, "5");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  expectFields(caricoRows(), {{"quantita", 12.0}});
  EXPECT_EQ(TestDrive::count(d, "carico"), 1);
}

TEST_F(ReceiptScreens, EntryQuantityChecks) {
  biscuits();
  Modulo1.numope = 1;
  auto* e = testing_support::openScreen<velto05b>();
  const struct {
    const char* typed;
    bool enterAccepts, buttonAccepts;
  } cases[] = {{"0,5", true, false}, {"999999", false, true}, {"999998", true, true}, {"-3", true, true},
               {"0", false, false}, {"tre", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case is tried once through Return and once through Command5, each time from an empty
    // carico.
    for (bool button : {false, true}) {
      d->execute("DELETE FROM carico");
      drive.msg.clear();
      typeEnter(e->eanw, kEanA);
      e->quanw->setText(c.typed);
      if (button)
        click(e->Command5);
      else
        QTest::keyClick(e->quanw, Qt::Key_Return);
      const bool accepted = button ? c.buttonAccepts : c.enterAccepts;
      EXPECT_EQ(TestDrive::count(d, "carico"), accepted ? 1 : 0) << (button ? "button" : "Enter");
      if (!accepted) {
        EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
      }
    }
  }
}

// ---- the list -------------------------------------------------------------------------------

TEST_F(ReceiptScreens, ListShowsTheOperatorsPacks) {
  received(1, kEanA, 3, 36);
  received(2, "8009999999991", 5, 5);
  received(1, "8007777777772", 2, 2);
  Modulo1.numope = 1;
  auto* l = testing_support::openScreen<velto06b>();
  // Only operator 1's rows are listed: column 1 holds the EANs and column 3 the packs, which total
  // 3 + 2 = 5.
  EXPECT_EQ(testing_support::gridColumn(l->ord, 1), (QStringList{kEanA, "8007777777772"}));
  EXPECT_EQ(testing_support::gridColumn(l->ord, 3), (QStringList{"3", "2"}));
  EXPECT_EQ(l->totqw->text(), "5");
  EXPECT_EQ(l->Label4->text(), "Tot.Carico");
}

// A receipt row is read whole: its EAN, description and packs each fit their
// column, as on the inventory list.
TEST_F(ReceiptScreens, ListShowsEachCellWhole) {
  d->insert("carico", {{"codcasa", 100}, {"eanrig", "8052170000011"}, {"descrizione", "PASTA SPAGHETTI N.5 500G"},
                       {"colli", 321.5}, {"codfor", 12}, {"oper", 1}});
  Modulo1.numope = 1;
  auto* l = testing_support::openScreen<velto06b>();
  // Two rows: the one data row sits at index 1, which is where the cells are read from.
  ASSERT_EQ(l->ord->rows(), 2);
  // The padding allows the focus frame margin plus one pixel on each side of the text.
  const int padding = 2 * (l->ord->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l->ord) + 1);
  for (int c = 1; c <= 3; ++c) {
    const QString cell = l->ord->textMatrix(1, c);
    // Each cell's text, plus that padding, must fit within its column's width.
    EXPECT_LE(l->ord->fontMetrics().horizontalAdvance(cell) + padding, l->ord->columnWidth(c)) << cell.toStdString();
  }
}

}  // namespace
