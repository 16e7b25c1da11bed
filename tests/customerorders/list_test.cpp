/*
 * Checks the customer order list screen velto03b. It fills the ord grid from the ordine rows of
 * the data database, totals their packs, sorts on header clicks, searches from typed text and
 * hands the chosen row to the entry screen velto02b. SetUp seeds three customer rows with mixed
 * tipord and codrep, plus one row in the order database that must never appear.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "customerorders/velto02b.h"
#include "customerorders/velto03b.h"
#include "data/modulo1.h"
#include "support/fixture.h"

using testing_support::TestDrive;
using testing_support::click;

namespace {

class CustomerList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from T lets a failed load show that it leaves repsel alone, while a successful one
    // sets C.
    Modulo1.repsel = "T";
    // Whatever department or codes a row holds, it belongs to the customer order.
    row("8000000000103", "LATTE", 3, "M", 1);
    // A row with a null tipord must still be listed.
    row("8000000000101", "PASTA", 5, nullptr, 2);
    row("8000000000104", "yogurt", 1.5, "T", 3);
    // The store's department list, in the other database.
    drive.order()->insert("ordine",
                          {{"eanrig", "8000000000999"}, {"descrizione", "ALTRO"}, {"colli", 8.0}, {"tipord", "T"}});
  }

  // A tipord of nullptr writes a SQL null.
  void row(const QString& ean, const QString& descr, double colli, const char* tipord, int codrep) {
    drive.data()->insert("ordine",
                         {{"eanrig", ean}, {"descrizione", descr}, {"colli", colli},
                          {"tipord", tipord ? db::Value(tipord) : db::Value()}, {"codrep", codrep}});
  }

  static QStringList column(velto03b* s, int col) { return testing_support::gridColumn(s->ord, col); }

  TestDrive drive;
};

TEST_F(CustomerList, LoadListsEveryRowOfTheDataDatabaseAndSetsRepselToC) {
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowTitle(), "Consultazione Ordine");
  // On load the rows keep their insertion order, not EAN order.
  EXPECT_EQ(column(s, 1), QStringList({"8000000000103", "8000000000101", "8000000000104"}));
  EXPECT_EQ(s->ord->textMatrix(0, 3), "Qta");
  // 3 + 5 + 1,5 = 9,5; the 8 packs in the order database are not counted.
  EXPECT_EQ(s->totqw->text(), "9,5");
  EXPECT_EQ(s->ord->colWidth(1), 2500);
  EXPECT_EQ(s->ord->colWidth(2), 5000);
  EXPECT_EQ(s->ord->colWidth(3), 800);
  EXPECT_EQ(Modulo1.repsel.str(), "C");
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(CustomerList, WithoutADataDatabaseItSaysSoAndLeavesRepsel) {
  Modulo1.dbdati.clear();
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(Modulo1.repsel.str(), "T");
}

TEST_F(CustomerList, HeaderClicksSortTheDataDatabasesRowsBothWaysWithoutRecounting) {
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  // The first header click sorts descending with case ignored, and the second ascending; neither
  // changes the total.
  s->ord->clickCell(0, 2);
  EXPECT_EQ(column(s, 2), QStringList({"yogurt", "PASTA", "LATTE"}));
  s->ord->clickCell(0, 2);
  EXPECT_EQ(column(s, 2), QStringList({"LATTE", "PASTA", "yogurt"}));
  EXPECT_EQ(s->totqw->text(), "9,5");
}

TEST_F(CustomerList, SearchAndBrowseReadTheCustomerOrder) {
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  // Typing M lists the rows from M onward, so LATTE, which sorts before it, drops out.
  QTest::keyClicks(s->ricw, "M");
  EXPECT_EQ(column(s, 2), QStringList({"PASTA", "yogurt"}));

  s->eanw->setText("8000000000101");
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(column(s, 1), QStringList({"8000000000103", "8000000000104"}));
}

TEST_F(CustomerList, SearchAndSortTakeAccentedCapitalsAsTheirLowerCase) {
  row("8000000000201", "CAFFÈ", 1, "T", 1);
  row("8000000000202", "èclair", 1, "T", 1);
  row("8000000000203", "PERÙ", 1, "T", 1);
  row("8000000000204", "caffè latte", 1, "T", 1);
  row("8000000000205", "ÈCLAIR GRANDE", 1, "T", 1);
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  // The list goes on from the typed text, whatever its case.
  testing_support::typeKeys(s->ricw, QString::fromUtf8("caffè"));
  // The rows from caffè onward, in lowercase order. è sorts after every plain letter, so èclair
  // and ÈCLAIR GRANDE come last.
  EXPECT_EQ(column(s, 2), QStringList({"CAFFÈ", "caffè latte", "LATTE", "PASTA", "PERÙ", "yogurt", "èclair",
                                       "ÈCLAIR GRANDE"}));
  s->ricw->clear();
  testing_support::typeKeys(s->ricw, QString::fromUtf8("perù"));
  // From perù onward only yogurt and the è rows follow PERÙ.
  EXPECT_EQ(column(s, 2), QStringList({"PERÙ", "yogurt", "èclair", "ÈCLAIR GRANDE"}));

  s->ord->clickCell(0, 2);
  // Descending reverses the same lowercase order, so the È rows lead.
  EXPECT_EQ(column(s, 2), QStringList({"ÈCLAIR GRANDE", "èclair", "yogurt", "PERÙ", "PASTA", "LATTE", "caffè latte",
                                       "CAFFÈ"}));
  s->ord->clickCell(0, 2);
  EXPECT_EQ(column(s, 2), QStringList({"CAFFÈ", "caffè latte", "LATTE", "PASTA", "PERÙ", "yogurt", "èclair",
                                       "ÈCLAIR GRANDE"}));
}

TEST_F(CustomerList, VedoArticoloOpensTheCustomerEntryOnTheRow) {
  drive.data()->insert("listi01", {{"codart", 7}, {"desart", "PASTA CORTA"}, {"przpub", 2.0}});
  drive.data()->insert("codean", {{"eanare", "8000000000101"}, {"codare", 7}});
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  // Row 2 is PASTA, EAN ...101 with 5 packs, which the entry then proposes.
  s->ord->clickCell(2, 2);
  click(s->Command5);
  velto02b* e = forms::loaded<velto02b>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->eanw->text(), "8000000000101");
  EXPECT_EQ(e->descrw->text(), "PASTA CORTA");
  EXPECT_EQ(e->quanw->text(), "5");
}

TEST_F(CustomerList, VedoArticoloWithoutRowsOpensNothing) {
  drive.data()->execute("DELETE FROM ordine");
  velto03b* s = forms::show<velto03b>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totqw->text(), "0");
  Modulo1.eansel = "8000000000101";
  // With no rows, Vedo Articolo blanks eansel and opens no entry screen.
  click(s->Command5);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(forms::loaded<velto02b>(), nullptr);
}

}  // namespace
