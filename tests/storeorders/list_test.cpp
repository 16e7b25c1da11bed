/*
 * Tests the velto03 order list against a TestDrive order database. The fixture puts the department
 * letter "M" in the shared Modulo1 state and stores four "ordine" rows: two for "M" and two for
 * "T". Each test opens the screen with forms::show and then reads its grid, its total box and the
 * Modulo1 fields. The screen reads Modulo1 when it loads, so any field a test needs must be set
 * before open(). The tests cover the load, sorting by header, the search box, browsing by EAN,
 * opening velto02 on a chosen row, and the colours of the focused boxes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTest>

#include <vector>

#include "data/modulo1.h"
#include "storeorders/velto02.h"
#include "storeorders/velto03.h"
#include "support/fixture.h"

using testing_support::TestDrive;
using testing_support::click;

namespace {

// The load raises this message once when Modulo1.dbord is empty.
const QString kNoArchive = "ATTENZIONE !!!. Non è stato selezionato l'archivio dati";

using Texts = QStringList;

class ListTest : public ::testing::Test {
 protected:
  // With "M" chosen, only LATTE and yogurt are listed on load. PASTA and BISCOTTI are "T" rows and
  // show up only when a header sort or a search lists every department.
  void SetUp() override {
    Modulo1.repsel = "M";
    // Inserted out of EAN and description order: the load lists them as stored.
    row("8000000000103", "LATTE", 3, "M");
    row("8000000000101", "PASTA", 5, "T");
    row("8000000000104", "yogurt", 1.5, "M");
    row("8000000000102", "BISCOTTI", 2, "T");
  }

  // Every row has unit "CT" and a pack of 6. colli is the package count that the screen adds into
  // totqw for the chosen department: 3 + 1.5 gives "4,5".
  void row(const QString& ean, const QString& descr, double colli, const char* tipord) {
    drive.order()->insert("ordine", {{"eanrig", ean}, {"descrizione", descr}, {"colli", colli},
                                                    {"unitam", "CT"}, {"imballo", 6.0}, {"tipord", tipord}});
  }

  // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that
  // return void. Callers go on to use the pointer.
  velto03* open() {
    velto03* s = forms::show<velto03>();
    EXPECT_NE(s, nullptr);
    return s;
  }

  // The grid's row 0 holds the headers ("Ean", "Descrizione", "Qta"), and the expected lists leave
  // it out. An empty grid therefore has rows() == 1 and an empty column.
  static Texts column(velto03* s, int col) { return testing_support::gridColumn(s->ord, col); }

  TestDrive drive;
};

TEST_F(ListTest, LoadListsTheDepartmentsRowsAndTheirTotal) {
  velto03* s = open();
  EXPECT_EQ(s->windowTitle(), "Consultazione Ordine");
  EXPECT_EQ(s->ord->textMatrix(0, 1), "Ean");
  EXPECT_EQ(s->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(s->ord->textMatrix(0, 3), "Qta");
  EXPECT_EQ(column(s, 1), (Texts{"8000000000103", "8000000000104"}));
  // Quantities are shown with a comma as the decimal separator, and a whole number has no
  // decimals.
  EXPECT_EQ(column(s, 3), (Texts{"3", "1,5"}));
  EXPECT_EQ(s->totqw->text(), "4,5");
  // A width of 0 keeps column 0 out of sight.
  EXPECT_EQ(s->ord->colWidth(0), 0);
  EXPECT_EQ(s->ord->colWidth(1), 2500);
  EXPECT_EQ(s->ord->colWidth(2), 5000);
  EXPECT_EQ(s->ord->colWidth(3), 800);
  EXPECT_EQ(drive.msg.count(), 0u);
  // Command1 unloads the form and leaves the chosen department as it was.
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto03>(), nullptr);
  EXPECT_EQ(Modulo1.repsel.str(), "M");
}

// No row has department "S": the grid keeps only its header row and the total reads "0".
TEST_F(ListTest, EmptyListShowsZero) {
  Modulo1.repsel = "S";
  velto03* s = open();
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");
}

// Even when the load fails, it resets listino to two spaces and sets annodoc to the current year.
TEST_F(ListTest, WithoutTheOrderDatabaseTheLoadSaysSoOnceAndListsNothing) {
  Modulo1.dbord.clear();
  Modulo1.listino = "01";
  velto03* s = open();
  // ASSERT is used here because the checks that follow read the last message.
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(Modulo1.listino.str(), "  ");
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
}

struct SortCase {
  const char* name;
  const char* versoBefore;  // left by another list screen; "" for never set
  // Expected Descrizione column after each successive click on that header.
  std::vector<Texts> afterEachClick;
};

class HeaderSort : public ListTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeaderSort, DescriptionHeaderTogglesTheOrderOverEveryDepartment) {
  // An empty versoBefore leaves Modulo1.verso untouched, so the case starts from whatever
  // direction the drive left.
  if (*GetParam().versoBefore) Modulo1.verso = GetParam().versoBefore;
  velto03* s = open();
  for (const Texts& expected : GetParam().afterEachClick) {
    // Clicking header cell (0, 2) sorts the rows of every department, not only the chosen one.
    s->ord->clickCell(0, 2);
    EXPECT_EQ(column(s, 2), expected);
    // The total still counts only the "M" rows, even though all four rows are now shown.
    EXPECT_EQ(s->totqw->text(), "4,5");  // not recomputed
  }
  // The EAN header does nothing.
  Texts before = column(s, 2);
  s->ord->clickCell(0, 1);
  EXPECT_EQ(column(s, 2), before);
}

const Texts kDesc{"yogurt", "PASTA", "LATTE", "BISCOTTI"};
const Texts kAsc{"BISCOTTI", "LATTE", "PASTA", "yogurt"};

// The direction alternates with each click and starts from Modulo1.verso. When it was never set,
// the first click gives descending order. After "DESC" the first click gives ascending order.
// After "ASC " (with the trailing space) it gives descending order.
INSTANTIATE_TEST_SUITE_P(Velto03, HeaderSort,
                         ::testing::Values(SortCase{"first_click_descending", "", {kDesc, kAsc, kDesc}},
                                           SortCase{"continues_from_shared_direction", "DESC", {kAsc, kDesc}},
                                           SortCase{"after_ascending", "ASC ", {kDesc}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, ClickOnARowDoesNotSort) {
  velto03* s = open();
  // A click on a data row moves the current row to 2 and leaves the rows in load order.
  s->ord->clickCell(2, 2);
  EXPECT_EQ(column(s, 2), (Texts{"LATTE", "yogurt"}));
  EXPECT_EQ(s->ord->row(), 2);
}

TEST_F(ListTest, SearchListsEveryDepartmentFromTheTypedTextOnward) {
  velto03* s = open();
  // The result shows that the comparison ignores case. A byte-wise comparison would put "PASTA"
  // before "m", since 'P' < 'm'. Here LATTE and BISCOTTI fall before "m", and PASTA and yogurt
  // fall at or after it.
  QTest::keyClicks(s->ricw, "m");
  EXPECT_EQ(column(s, 2), (Texts{"PASTA", "yogurt"}));
  // Typing gives ricw the focus, so it takes the colour that the focus test expects on the focused
  // box.
  EXPECT_EQ(s->ricw->backColor(), 0xFFFFu);
  // Once the text is empty, all four rows are listed in ascending order and the total is left as
  // it was.
  QTest::keyClick(s->ricw, Qt::Key_Backspace);
  EXPECT_EQ(column(s, 2), kAsc);
  EXPECT_EQ(s->totqw->text(), "4,5");
}

TEST_F(ListTest, SearchTextIsMatchedLiterally) {
  row("8000000000105", "D'ORO", 1, "M");
  row("8000000000106", "DADO", 1, "M");
  velto03* s = open();
  // The apostrophe is compared as a character and raises no message. "D'ORO" comes before "DADO"
  // because ' sorts before A.
  QTest::keyClicks(s->ricw, "D'O");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(column(s, 2), (Texts{"D'ORO", "DADO", "LATTE", "PASTA", "yogurt"}));
  // Quotes and words in this text are compared as plain text too. No description sorts at or after
  // it ("yogurt" is before "z"), so only the header row is left.
  s->ricw->setText("Z' OR '1'='1");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(s->ord->rows(), 1);
}

TEST_F(ListTest, EanBoxKeepsTheTextBeforeEachKey) {
  velto03* s = open();
  QTest::keyClicks(s->eanw, "8001234567890");
  // Each key stores the text as it was before that key. After 13 digits, eansel holds the first 12
  // digits padded with a space to 13 characters. Return then stores all 13 digits.
  EXPECT_EQ(Modulo1.eansel.str(), "800123456789 ");
  QTest::keyClick(s->eanw, Qt::Key_Return);
  EXPECT_EQ(Modulo1.eansel.str(), "8001234567890");
  click(s->Command1);
  EXPECT_EQ(Modulo1.eansel.str(), "8001234567890");
}

struct BrowseCase {
  const char* name;
  const char* typed;
  Texts eans;       // the grid after the down arrow
  const char* eansel;
};

class Browse : public ListTest, public ::testing::WithParamInterface<BrowseCase> {};

// artsel starts at 12 so that the down arrow can be seen to reset it to 0. The text in eanw stays
// as typed.
TEST_P(Browse, DownArrowListsTheEansAfterTheTypedOne) {
  velto03* s = open();
  Modulo1.artsel = 12;
  QTest::keyClicks(s->eanw, GetParam().typed);
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(column(s, 1), GetParam().eans);
  EXPECT_EQ(Modulo1.eansel.trimmed(), GetParam().eansel);
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(s->eanw->text(), GetParam().typed);
}

// The grid lists the EANs that sort after the typed one. With one row, eansel keeps the typed EAN.
// With no rows, eansel keeps the text as typed ("9"). The trailing quote in "...102'" makes that
// text sort after "...102", so the rows start from "...103".
INSTANTIATE_TEST_SUITE_P(
    Velto03, Browse,
    ::testing::Values(
        // In EAN order; with two or more rows the second one's EAN is taken.
        BrowseCase{"several", "8000000000101", {"8000000000102", "8000000000103", "8000000000104"}, "8000000000103"},
        BrowseCase{"exactly_one", "8000000000103", {"8000000000104"}, "8000000000103"},
        BrowseCase{"none", "9", {}, "9"},
        BrowseCase{"quote_in_text", "8000000000102'",
                   {"8000000000103", "8000000000104"}, "8000000000104"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, VedoArticoloOpensTheEntryOnTheChosenRow) {
  // The article and its codean link go into the order database, and the link also goes into the
  // data database, so velto02 can find the EAN in either.
  drive.order()->insert("articolo", {{"codart", 55}, {"desart", "YOGURT MAGRO"}, {"imbart", 6.0}});
  drive.order()->insert("codean", {{"eanare", "8000000000104"}, {"codare", 55}});
  drive.data()->insert("codean", {{"eanare", "8000000000104"}, {"codare", 55}});
  velto03* s = open();
  // Row 2 holds yogurt. velto02 opens with its EAN, the article's description, and the 1,5
  // packages already on the list.
  s->ord->clickCell(2, 2);
  click(s->Command5);
  velto02* e = forms::loaded<velto02>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->eanw->text().trimmed(), "8000000000104");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(e->quanw->text(), "1,5");  // the packages already on the list
  EXPECT_TRUE(e->descrw->text().contains("YOGURT MAGRO")) << e->descrw->text().toStdString();
}

TEST_F(ListTest, VedoArticoloAfterABrowseTakesTheEanColumn) {
  velto03* s = open();
  QTest::keyClicks(s->eanw, "8000000000103");
  QTest::keyClick(s->eanw, Qt::Key_Down);
  // After browsing from "...103" only "...104" is left in the grid. Clicking the Qta column of
  // that row still takes the EAN from column 1.
  s->ord->clickCell(1, 3);
  click(s->Command5);
  ASSERT_NE(forms::loaded<velto02>(), nullptr);
  EXPECT_EQ(forms::loaded<velto02>()->eanw->text().trimmed(), "8000000000104");
}

TEST_F(ListTest, VedoArticoloWithoutRowsOpensNothingAndBlanksTheEan) {
  Modulo1.repsel = "O";
  // Setting a non-blank eansel shows that Command5 blanks it to 13 spaces when there is no row to
  // open.
  Modulo1.eansel = "8000000000103";
  velto03* s = open();
  click(s->Command5);
  EXPECT_EQ(forms::loaded<velto02>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

TEST_F(ListTest, VedoArticoloAfterASearchFindingNothingOpensNothingAndBlanksTheEan) {
  velto03* s = open();
  // A row picked before the search does not carry over once the search empties the grid.
  s->ord->clickCell(1, 1);
  QTest::keyClicks(s->ricw, "ZZZ");
  ASSERT_EQ(s->ord->rows(), 1);
  Modulo1.eansel = "8000000000103";
  click(s->Command5);
  EXPECT_EQ(forms::loaded<velto02>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

TEST_F(ListTest, FocusedBoxIsYellowAndTheOtherIsPaintedBack) {
  velto03* s = open();
  // Focus changes are only delivered to an active window. processEvents runs each change before
  // its colours are read.
  s->activateWindow();
  QApplication::setActiveWindow(s);
  s->eanw->setFocus();
  QApplication::processEvents();
  s->ricw->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->ricw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);
  EXPECT_EQ(s->Command5->backColor(), 0x8000000Au);
  s->eanw->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->ricw->backColor(), 0x80000005u);
}

}  // namespace
