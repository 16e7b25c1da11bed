/*
 * Drives the velto06 inventory list over four count rows seeded in SetUp, two for each of two
 * operators. Each test checks what the grid, the total box and the shared Modulo1 fields show
 * after opening, header clicks, typing in the search and EAN boxes, the down arrow or the Vedo
 * articolo button. Opening lists only the current operator's rows, while sorting, search and EAN
 * typing list the rows of every operator. The column helper starts at grid row 1 because row 0
 * holds the headers.
 */
#include <gtest/gtest.h>

#include <QDate>

#include <vector>

#include "stock/velto05.h"
#include "stock/velto06.h"
#include "stock_fixture.h"

using namespace stock_testing;

namespace {

using Texts = std::vector<QString>;

class InventoryList : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    // Two operators, inserted out of EAN and description order.
    counted("8000000000103", 3, 1, 2, "LATTE");
    counted("8000000000101", 1, 2, 5, "PASTA");
    counted("8000000000104", 4, 1, 1.5, "yogurt");
    counted("8000000000102", 2, 2, 7, "BISCOTTI");
  }
  velto06* open() {
    velto06* s = testing_support::openScreen<velto06>();
    EXPECT_TRUE(s);
    return s;
  }
  static Texts column(velto06* s, int col) {
    Texts out;
    for (int r = 1; r < s->ord->rows(); ++r) out.push_back(s->ord->textMatrix(r, col));
    return out;
  }
};

TEST_F(InventoryList, ListsTheOperatorsRowsAndTheirTotal) {
  velto06* s = open();
  EXPECT_EQ(s->windowTitle(), "Consultazione Inventario");
  ASSERT_NE(s->Label4, nullptr);
  EXPECT_EQ(s->Label4->text(), "Tot.Inven.");
  EXPECT_EQ(s->Label1->text(), "Codice Ean");
  EXPECT_EQ(s->inventario->objectName(), "inventario");
  EXPECT_EQ(s->Command2->toolTip(), "Crea file testo INVE1.dat");
  EXPECT_EQ(s->Command5->toolTip(), "Vedo articolo");
  EXPECT_EQ(s->Command1->toolTip(), "Uscita programma");
  EXPECT_EQ(s->ord->textMatrix(0, 1), "Ean");
  EXPECT_EQ(s->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(s->ord->textMatrix(0, 3), "Qta");
  EXPECT_EQ(column(s, 1), (Texts{"8000000000103", "8000000000104"}));
  EXPECT_EQ(column(s, 3), (Texts{"2", "1,5"}));
  EXPECT_EQ(s->totqw->text(), "3,5");
  // Column 0 is kept with width 0, so it is never seen.
  EXPECT_EQ(s->ord->colWidth(0), 0);
  EXPECT_EQ(s->ord->colWidth(1), 2500);
  EXPECT_EQ(s->ord->colWidth(2), 5000);
  EXPECT_EQ(s->ord->colWidth(3), 800);
  // Opening clears the selected article and sets the document year to the current one.
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto06>(), nullptr);
}

TEST_F(InventoryList, AnOperatorWithoutRowsSeesOnlyTheHeaderAndZero) {
  // No count row belongs to operator 3, so only the header row stays and the total shows 0.
  Modulo1.numope = 3;
  velto06* s = open();
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");
}

TEST_F(InventoryList, WithoutTheDataDatabaseTheLoadSaysSoAndTheEanBoxDoesNothing) {
  Modulo1.dbdati.clear();
  velto06* s = open();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->ord->rows(), 1);
  // Without the data database, neither typing nor the down arrow adds a message; the export button
  // repeats kNoArchive and the screen stays loaded.
  QTest::keyClicks(s->eanw, "80");
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(drive.msg.count(), 1u);
  click(s->Command2);
  EXPECT_EQ(drive.msg.count(), 2u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_NE(forms::loaded<velto06>(), nullptr);
}

struct SortCase {
  const char* name;
  const char* versoBefore;  // left by another list screen; "" for never set
  // The description column expected after each successive click on its header.
  std::vector<Texts> afterEachClick;
};

class HeaderSort : public InventoryList, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeaderSort, TheDescriptionHeaderTogglesTheOrderOverEveryOperator) {
  // An empty versoBefore leaves Modulo1.verso as the fixture set it.
  if (*GetParam().versoBefore) Modulo1.verso = GetParam().versoBefore;
  velto06* s = open();
  for (const Texts& expected : GetParam().afterEachClick) {
    s->ord->clickCell(0, 2);
    EXPECT_EQ(column(s, 2), expected);
    EXPECT_EQ(s->totqw->text(), "3,5");
  }
  const Texts before = column(s, 2);
  // A click on the EAN header keeps the order that the last description click gave.
  s->ord->clickCell(0, 1);
  EXPECT_EQ(column(s, 2), before);
}

// In these orders the lowercase yogurt sorts after every capitalised description, as in a byte
// comparison.
const Texts kDesc{"yogurt", "PASTA", "LATTE", "BISCOTTI"};
const Texts kAsc{"BISCOTTI", "LATTE", "PASTA", "yogurt"};

// With DESC already shared, the first click gives ascending order, so the toggle continues from
// the stored direction.
INSTANTIATE_TEST_SUITE_P(Velto06, HeaderSort,
                         ::testing::Values(SortCase{"first_click_descending", "", {kDesc, kAsc, kDesc}},
                                           SortCase{"continues_from_shared_direction", "DESC", {kAsc, kDesc}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryList, SearchListsEveryOperatorFromTheTypedTextOnward) {
  counted("8000000000105", 5, 2, 1, "D'ORO");
  velto06* s = open();
  // Typing M lists the descriptions from M onward for every operator: PASTA of operator 2 and
  // yogurt of operator 1. The total keeps the opening's 3,5.
  QTest::keyClicks(s->ricw, "M");
  EXPECT_EQ(column(s, 2), (Texts{"PASTA", "yogurt"}));
  EXPECT_EQ(s->totqw->text(), "3,5");
  EXPECT_EQ(s->ricw->backColor(), 0xFFFFu);
  // The apostrophe raises no message. D'ORO sorts after D'O and comes first, while BISCOTTI sorts
  // before it and drops out.
  s->ricw->setText("D'O");
  EXPECT_EQ(column(s, 2), (Texts{"D'ORO", "LATTE", "PASTA", "yogurt"}));
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(InventoryList, TypingAnEanListsEveryOperatorsRowsAfterIt) {
  velto06* s = open();
  // A full EAN lists only the EANs after it, 103 and 104, not 102 itself, and the EAN is kept in
  // eansel.
  QTest::keyClicks(s->eanw, "8000000000102");
  EXPECT_EQ(column(s, 1), (Texts{"8000000000103", "8000000000104"}));
  EXPECT_EQ(s->ord->cols(), 4);
  EXPECT_EQ(Modulo1.eansel.str(), "8000000000102");
  // The typed digits padded with blanks: the EANs that begin with them come in.
  s->eanw->setText("80000000001");
  // Padded to "80000000001" plus two blanks, the key sorts before all four EANs, so all four rows
  // show.
  EXPECT_EQ(column(s, 1).size(), 4u);
  // Deleting the last digit: every row with an EAN.
  s->eanw->setText("8");
  QTest::keyClick(s->eanw, Qt::Key_Backspace);
  // The emptied box becomes 13 blanks in eansel, which sort before every EAN.
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(column(s, 1).size(), 4u);
  EXPECT_EQ(s->totqw->text(), "3,5");
}

TEST_F(InventoryList, DownArrowShowsEveryFieldAndVedoArticoloTakesTheFirst) {
  velto06* s = open();
  s->eanw->setText("8000000000102");
  Modulo1.artsel = 7;
  // The down arrow lists every column of the rows after eansel, 103 and 104, and leaves artsel as
  // it was.
  QTest::keyClick(s->eanw, Qt::Key_Down);
  ASSERT_EQ(s->ord->rows(), 3);
  EXPECT_EQ(s->ord->textMatrix(0, 1), "codcasa");
  EXPECT_EQ(s->ord->textMatrix(0, 2), "eanrig");
  EXPECT_EQ(s->ord->cols(), 13);
  EXPECT_EQ(s->ord->colWidth(3), 800);
  EXPECT_EQ(Modulo1.eansel.str(), "8000000000102");
  EXPECT_EQ(Modulo1.artsel, 7);
  // Row 2 holds 8000000000104. The button copies its column 1 into eansel and opens velto05.
  s->ord->clickCell(2, 2);
  click(s->Command5);
  EXPECT_EQ(Modulo1.eansel.trimmed(), "4");  // the article code in column 1
  EXPECT_NE(forms::loaded<velto05>(), nullptr);
}

TEST_F(InventoryList, VedoArticoloClosesTheListAndOpensTheCountEntryOnTheRow) {
  article({4, "8000000000104", "YOGURT MAGRO"});
  velto06* s = open();
  // One descending click puts yogurt in row 1. The entry then shows the article's registered
  // description and the row's 1,5.
  s->ord->clickCell(0, 2);  // descending: yogurt first
  s->ord->clickCell(1, 3);
  click(s->Command5);
  EXPECT_EQ(forms::loaded<velto06>(), nullptr);
  velto05* e = forms::loaded<velto05>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->eanw->text(), "8000000000104");
  EXPECT_EQ(e->descrw->text(), "YOGURT MAGRO");
  EXPECT_EQ(e->qinvw->text(), "1,5");
}

TEST_F(InventoryList, VedoArticoloWithoutADataRowOpensNothingAndBlanksTheEan) {
  Modulo1.numope = 3;
  Modulo1.eansel = "8000000000103";
  velto06* s = open();
  // Operator 3 has no row, so the button opens nothing and blanks the eansel that was set
  // beforehand.
  click(s->Command5);
  EXPECT_EQ(forms::loaded<velto05>(), nullptr);
  EXPECT_EQ(forms::loaded<velto06>(), s);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

TEST_F(InventoryList, TheEanBoxKeepsTheTextBeforeEachKeyAndAClickForgetsTheArticle) {
  velto06* s = open();
  Modulo1.artsel = 4;
  // Clicking the box forgets the selected article by setting artsel to 0.
  click(s->eanw);
  EXPECT_EQ(Modulo1.artsel, 0);
  s->eanw->setText("800");
  // Return stores the box's text padded to 13: "800" followed by ten blanks.
  QTest::keyClick(s->eanw, Qt::Key_Return);
  EXPECT_EQ(Modulo1.eansel.str(), "800          ");
}

}  // namespace
