/*
 * Tests the screen that lists the `codean` rows marked for labels. velto10 reads the marked rows
 * into its grid `ord`, with row 0 as the headers, and shows the sum of their label counts in
 * `totqw`. The fixture's SetUp fills the price list and the marks through LabelTest, and each test
 * opens the screen and reads the grid back one column at a time. State shared with the screen
 * lives in Modulo1: `dbord` must be set for anything to be read, `verso` steers the header sort,
 * and `eansel` follows the browsing.
 */
#include <QApplication>
#include <QTest>

#include "data/modulo1.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels/velto10.h"
#include "labels_fixture.h"

namespace {

using labels_test::marked;
using testing_support::click;
using testing_support::TestDrive;
using Texts = std::vector<QString>;

class MarkedList : public labels_test::LabelTest {
 protected:
  void SetUp() override {
    // Out of description order, marked and unmarked rows mixed.
    article(1, "PASTA", {"8000000000011", "8000000000028"});
    article(2, "BISCOTTI", {"8000000000035"});
    article(3, "yogurt", {"8000000000042"});
    article(4, "LATTE", {"8000000000059"});
    // The taglia numbers run 1, 3, 2 in EAN order, so a grid ordered by taglia would not give the
    // EAN order the tests expect.
    setMark("8000000000028", marked(1, 1));
    setMark("8000000000042", marked(3, 2));
    setMark("8000000000035", marked(2, 3));
    // LATTE keeps a count of 5 and sta_eti "S" but an empty flagean, so it must stay out of the
    // grid and the total; the expected total 6 is 1 + 2 + 3.
    setMark("8000000000059", {"", "S", 5.0, 4});
  }
  velto10* open() { return testing_support::openScreen<velto10>(); }
  // Reads one column below the header row; a grid with only the header gives an empty list.
  static Texts column(velto10* s, int col) {
    Texts out;
    for (int r = 1; r < s->ord->rows(); ++r) out.push_back(s->ord->textMatrix(r, col));
    return out;
  }
};

TEST_F(MarkedList, ListsTheMarkedRowsAndTheTotalOfLabels) {
  velto10* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), "Consultazione Ordine");
  EXPECT_EQ(s->ord->textMatrix(0, 1), "Ean");
  EXPECT_EQ(s->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(s->ord->textMatrix(0, 3), "Qta");
  EXPECT_EQ(column(s, 1), (Texts{"8000000000028", "8000000000035", "8000000000042"}));
  EXPECT_EQ(column(s, 2), (Texts{"PASTA", "BISCOTTI", "yogurt"}));
  EXPECT_EQ(column(s, 3), (Texts{"1", "2", "3"}));
  EXPECT_EQ(s->totqw->text(), "6");
  // Column 0 has zero width, so only the EAN, description and count columns can be seen.
  EXPECT_EQ(s->ord->colWidth(0), 0);
  EXPECT_EQ(s->ord->colWidth(1), 2700);
  EXPECT_EQ(s->ord->colWidth(2), 5000);
  EXPECT_EQ(s->ord->colWidth(3), 800);
  EXPECT_EQ(s->Label3->text(), "Tot.Etichette");
  EXPECT_FALSE(s->Label2->isVisibleTo(s));
  EXPECT_EQ(s->findChild<QWidget*>("Command5"), nullptr);
  EXPECT_EQ(s->Command1->text(), "USCITA");
  EXPECT_EQ(s->Command1->backColor(), 0x8080FFu);
  EXPECT_EQ(drive.msg.count(), 0u);
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto10>(), nullptr);
}

TEST_F(MarkedList, WithNoMarkedRowTheGridIsEmptyAndTheTotalZero) {
  data()->execute("UPDATE codean SET flagean = ''");
  velto10* s = open();
  // A row count of 1 means the header row alone.
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");
}

TEST_F(MarkedList, ARowWithoutACountShowsAnEmptyCellAndAddsNothing) {
  setMark("8000000000059", {"S", "S", db::Value(), db::Value()});
  velto10* s = open();
  // The LATTE row now counts as marked, but its null count shows as an empty fourth cell and adds
  // nothing to 6.
  EXPECT_EQ(column(s, 3), (Texts{"1", "2", "3", ""}));
  EXPECT_EQ(s->totqw->text(), "6");
}

TEST_F(MarkedList, WithoutTheOrderDatabasePathItSaysSoAndReadsNothing) {
  Modulo1.dbord.clear();
  velto10* s = open();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->ord->rows(), 1);
  // The total stays empty, not "0", because the screen stopped before reading; that is how this
  // case differs from one with no marked rows.
  EXPECT_EQ(s->totqw->text(), "");
}

// Marking an EAN after a lookup by code also writes the article's first EAN row, so both PASTA
// rows carry 4 labels and the total is 4 + 4.
TEST_F(MarkedList, AnArticleMarkedThroughAnotherEanShowsBothRows) {
  data()->execute("UPDATE codean SET flagean = ''");
  velto08* e = testing_support::openScreen<velto08>();
  // The article looked up by its code, then its second EAN typed.
  testing_support::typeEnter(e->codcasaw, "1");
  e->eanw->clear();
  QTest::keyClicks(e->eanw, "8000000000028");
  click(e->quanw);
  QTest::keyClicks(e->quanw, "4");
  QTest::keyClick(e->quanw, Qt::Key_Return);
  velto10* s = open();
  EXPECT_EQ(column(s, 1), (Texts{"8000000000011", "8000000000028"}));
  EXPECT_EQ(column(s, 3), (Texts{"4", "4"}));
  EXPECT_EQ(s->totqw->text(), "8");
}

TEST_F(MarkedList, AnOpenListKeepsWhatItReadUntilItIsOpenedAgain) {
  velto10* s = open();
  velto07* menu = testing_support::openScreen<velto07>();
  click(menu->Command3);
  ASSERT_EQ(markedRows(), 0);
  click(menu->Command13);
  // The menu button brings back the open instance without reading again, so it still shows three
  // rows and 6 after the marks were cleared; only a fresh opening after USCITA reads the empty
  // table.
  ASSERT_EQ(forms::loaded<velto10>(), s);
  EXPECT_EQ(s->ord->rows(), 4);
  EXPECT_EQ(s->totqw->text(), "6");
  click(s->Command1);
  click(menu->Command13);
  s = forms::loaded<velto10>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");
}

TEST_F(MarkedList, AClickOnARowOrOnTheEanHeaderChangesNothing) {
  velto10* s = open();
  const Texts before = column(s, 1);
  s->ord->clickCell(2, 2);
  EXPECT_EQ(column(s, 1), before);
  s->ord->clickCell(0, 1);
  EXPECT_EQ(column(s, 1), before);
  EXPECT_EQ(forms::loadedForms().size(), 1u);
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(MarkedList, TheDescriptionHeaderSortsTheMarkedRowsEitherWay) {
  Modulo1.verso = "ASC ";
  velto10* s = open();
  s->ord->clickCell(0, 2);
  // With verso at "ASC " the first header click sorts descending and the second ascending, and
  // after the two clicks verso reads "ASC " again.
  EXPECT_EQ(column(s, 2), (Texts{"yogurt", "PASTA", "BISCOTTI"}));
  s->ord->clickCell(0, 2);
  EXPECT_EQ(column(s, 2), (Texts{"BISCOTTI", "PASTA", "yogurt"}));
  EXPECT_EQ(s->totqw->text(), "6");
  EXPECT_EQ(Modulo1.verso.str(), "ASC ");
}

TEST_F(MarkedList, TheSearchShowsTheMarkedRowsFromTheTypedDescriptionOnward) {
  velto10* s = open();
  QTest::keyClicks(s->ricw, "l");
  // PASTA passes the lower-case "l" even though it starts with a capital, so letter case does not
  // decide here; BISCOTTI falls before it.
  EXPECT_EQ(column(s, 2), (Texts{"PASTA", "yogurt"}));  // LATTE is not marked
  EXPECT_EQ(s->ricw->backColor(), 0xFFFFu);
  // The quotes are searched as plain text: no message appears, nothing sorts at or after it, and
  // the total of 6 still covers every marked row, not only the rows shown.
  s->ricw->setText("Z' OR '1'='1");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "6");
}

TEST_F(MarkedList, TheDownArrowBrowsesTheMarkedEansAfterTheTypedOne) {
  velto10* s = open();
  QTest::keyClicks(s->eanw, "8000000000030");
  QTest::keyClick(s->eanw, Qt::Key_Down);
  // Down lists the marked EANs after 8000000000030, leaves out the unmarked 8000000000059, and
  // leaves eansel on the last EAN listed.
  EXPECT_EQ(column(s, 1), (Texts{"8000000000035", "8000000000042"}));
  EXPECT_EQ(Modulo1.eansel.str(), "8000000000042");
  EXPECT_EQ(drive.msg.count(), 0u);
}

// The list only reads: whatever is typed into its boxes, searched, browsed
// or entered, the marks stay as they were.
TEST_F(MarkedList, HostileTextsInItsBoxesWriteNothing) {
  const QString values[] = {"-5", "-1,99", "0", QString(18, '9'), "1e308", "abc", QString(5000, '9')};
  const auto before = allMarks();
  velto10* s = open();
  ASSERT_NE(s, nullptr);
  for (const QString& v : values) {
    SCOPED_TRACE(v.left(20).toStdString());
    s->ricw->setText(v);
    s->eanw->setText(v);
    QTest::keyClick(s->eanw, Qt::Key_Down);
    QTest::keyClick(s->eanw, Qt::Key_Return);
    // After each value has gone through both boxes with Down and Return, the whole table is
    // compared with the snapshot.
    EXPECT_EQ(allMarks(), before);
    EXPECT_EQ(s->totqw->text(), "6");
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
}

}  // namespace
