/*
 * Drives the open-orders list screen (norb08) over headers the fixture writes to testao, and
 * checks which orders it lists, how the name search and the header sort refill the grid, and when
 * picking a row and pressing Command5 opens the order detail (norb10) or is refused. Each test
 * reads back grid columns, Modulo1's shared fields, header fields in the database and the messages
 * the drive recorded. Refusals are compared with the two texts below character for character.
 */
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "screens/look.h"
#include "supplier/menus.h"
#include "supplier/norb09.h"
#include "supplier/openorders.h"

using namespace orders_testing;

namespace {

// Shown when the picked order's header has gone from testao since the list was filled.
const QString kNotOnFile = "ATTENZIONE !!!. Ordine non presente in archivio";
const QString kClosed = "ATTENZIONE !!!. L'Ordine è chiuso e non può essere modificato";

// Supplier 7 gets open order 3, last year's order 1 in state A with clerk 5, closed order 2 in
// state E and order 5 with no state; suppliers 8 and 9 get one open order each. The supplier list
// keeps 1 and 3 only, so E and a null state are left out while A is kept.
class OpenOrders : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    header(3, kYear, 7, "PASTIFICIO ROSSI", " ", 0);
    header(1, kYear - 1, 7, "PASTIFICIO ROSSI", "A", 5, "2025-11-30");
    header(2, kYear, 7, "PASTIFICIO ROSSI", "E", 0);
    header(4, kYear, 8, "MOLINO BIANCHI", " ", 0);
    header(6, kYear, 9, "CASEIFICIO VERDI", " ", 0);
    // A header without a state is no order under way.
    header(5, kYear, 7, "PASTIFICIO ROSSI", db::Value(), 0);
  }
  // Picks data row `r` of the list as a click does.
  void pick(norb08* s, int r) { s->ord->clickCell(r, 3); }
};

// Columns: 1 number, 2 supplier name, 3 date as dd/MM/yyyy, 4 state, 5 year; rows follow the
// number, so last year's order 1 comes before this year's 3.
TEST_F(OpenOrders, SupplierMenuListsTheChosenSuppliersOrdersUnderWay) {
  norb07* menu = openScreen<norb07>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command13);
  norb08* s = forms::loaded<norb08>();
  ASSERT_NE(s, nullptr);
  // Every year's, by number; closed ones and other suppliers' left out.
  EXPECT_EQ(gridColumn(s->ord, 1), QStringList({"1", "3"}));
  EXPECT_EQ(gridColumn(s->ord, 5), QStringList({QString::number(kYear - 1), QString::number(kYear)}));
  EXPECT_EQ(gridColumn(s->ord, 3), QStringList({"30/11/2025", "09/03/2026"}));
  EXPECT_EQ(gridColumn(s->ord, 4), QStringList({"A", " "}));
  EXPECT_EQ(s->ord->textMatrix(0, 2), "Fornitore");
  EXPECT_EQ(s->totqw->text(), "0");
  EXPECT_EQ(s->windowTitle(), "Elenco ordini Fornitori");
  // A listed clerk of 0 is stored without a value; nothing else changes.
  EXPECT_TRUE(headerField(3, kYear, "commesso").isNull());
  // Only listed headers with clerk 0 are rewritten: order 1 keeps 5, and the unlisted 2, 4 and 5
  // keep 0.
  EXPECT_EQ(headerField(1, kYear - 1, "commesso").toLongLong(), 5);
  EXPECT_EQ(headerField(2, kYear, "commesso").toLongLong(), 0);
  EXPECT_EQ(headerField(4, kYear, "commesso").toLongLong(), 0);
  EXPECT_EQ(headerField(5, kYear, "commesso").toLongLong(), 0);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// Supplier 99 has no headers, so the grid keeps only its title row; Command5 with no row picked
// blanks eansel to 13 spaces and leaves the list open.
TEST_F(OpenOrders, SupplierWithoutOrdersAndNoArchive) {
  Modulo1.forsel = 99;
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(s->totqw->text(), "0");
  Modulo1.eansel = "8001";
  click(s->Command5);
  EXPECT_EQ(Modulo1.eansel.str(), pad("", 13));
  EXPECT_NE(forms::loaded<norb08>(), nullptr);
  s->unload();

  // With the orders path cleared, opening warns once with style 64; the search and sort that
  // follow add no message.
  Modulo1.dbord.clear();
  s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(drive.msg.lastText(), screens::kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_EQ(s->ord->rows(), 1);
  // The search and the sort have no archive to read either.
  s->ricw->setText("M");
  s->sort2();
  EXPECT_EQ(s->ord->rows(), 1);
  EXPECT_EQ(drive.msg.count(), 1u);
}

// The search spans all suppliers and lists open orders whose name sorts at or after the text, by
// name: "M" drops CASEIFICIO VERDI and starts at MOLINO BIANCHI, order 4.
TEST_F(OpenOrders, SearchListsEverySuppliersOpenOrdersFromTheName) {
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  s->ricw->setText("M");
  EXPECT_EQ(gridColumn(s->ord, 2), QStringList({"MOLINO BIANCHI", "PASTIFICIO ROSSI", "PASTIFICIO ROSSI"}));
  EXPECT_EQ(gridColumn(s->ord, 1).mid(0, 1), QStringList({"4"}));
  // The text is a value: a quote in it finds by name, breaks nothing.
  s->ricw->setText("PASTIFICIO' OR 'A'='A");
  EXPECT_EQ(gridColumn(s->ord, 2), QStringList());
  s->ricw->setText("");
  EXPECT_EQ(s->ord->rows(), 5);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// Both names match only if Ù is taken as ù, and caffè before FOOD shows the whole name is compared
// without case.
TEST_F(OpenOrders, SearchByNameTakesAccentedCapitalsAsTheirLowerCase) {
  header(7, kYear, 10, "PERÙ FOOD", " ", 0);
  header(8, kYear, 11, "perù caffè", " ", 0);
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  s->ricw->setText(QString::fromUtf8("perù"));
  EXPECT_EQ(gridColumn(s->ord, 2), QStringList({"perù caffè", "PERÙ FOOD"}));
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(OpenOrders, HeaderSortListsEveryHeaderAndAClosedOneIsRefused) {
  // Any direction other than DESC makes the first click on the name header sort descending; the
  // next stores the padded "ASC " and sorts ascending.
  Modulo1.verso = QString("XXXX");
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  s->ord->clickCell(0, 2);
  EXPECT_EQ(Modulo1.verso.str(), "DESC");
  QStringList names = gridColumn(s->ord, 2);
  EXPECT_EQ(names.size(), 6);
  EXPECT_EQ(names.first(), "PASTIFICIO ROSSI");
  EXPECT_EQ(names.last(), "CASEIFICIO VERDI");
  s->ord->clickCell(0, 2);
  EXPECT_EQ(Modulo1.verso.str(), "ASC ");
  EXPECT_EQ(gridColumn(s->ord, 2).first(), "CASEIFICIO VERDI");
  // A click on the number's header does nothing.
  s->ord->clickCell(0, 1);
  EXPECT_EQ(gridColumn(s->ord, 2).first(), "CASEIFICIO VERDI");

  // Closed order 2's place depends on the sort, so its row is found by number; indexOf counts from
  // 0 and data rows start at 1 below the title row.
  const int closed = int(gridColumn(s->ord, 1).indexOf("2")) + 1;
  ASSERT_GT(closed, 0);
  pick(s, closed);
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), kClosed);
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_NE(forms::loaded<norb08>(), nullptr);
  EXPECT_EQ(forms::loaded<norb10>(), nullptr);
}

// Lines are matched by year as well as number, so last year's order 1 shows only its own line.
TEST_F(OpenOrders, AnOrderOfAnEarlierYearOpensWithItsOwnLines) {
  line(1, kYear - 1, {.bns = 1, .ean = "8001000000011", .desc = "PASTA VECCHIA", .article = 101});
  // Same number this year: not this order's line.
  line(1, kYear, {.bns = 1, .ean = "8001000000028", .desc = "PASTA NUOVA", .article = 102});
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  pick(s, 1);
  click(s->Command5);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(forms::loaded<norb08>(), nullptr);
  norb10* d = forms::loaded<norb10>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Modulo1.numdoc, 1);
  EXPECT_EQ(Modulo1.annodoc, kYear - 1);
  EXPECT_EQ(Modulo1.nomcli.str(), pad("PASTIFICIO ROSSI", 35));
  EXPECT_EQ(d->numerow->text(), "1");
  EXPECT_EQ(d->descliw->text(), pad("PASTIFICIO ROSSI", 35));
  EXPECT_EQ(gridColumn(d->ord, 3), QStringList({"PASTA VECCHIA"}));
}

// Opening checks the database, not the grid: order 3 deleted after listing gives kNotOnFile, and
// order 1 closed meanwhile gives kClosed; neither loads the detail.
TEST_F(OpenOrders, AnOrderGoneSinceTheListIsNotOpened) {
  norb08* s = openScreen<norb08>();
  ASSERT_NE(s, nullptr);
  data()->execute("DELETE FROM testao WHERE numero = 3");
  pick(s, 2);
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), kNotOnFile);
  EXPECT_EQ(forms::loaded<norb10>(), nullptr);
  // Closed by another terminal meanwhile.
  data()->execute("UPDATE testao SET fl1ts = 'E' WHERE numero = 1");
  pick(s, 1);
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), kClosed);
  EXPECT_EQ(forms::loaded<norb10>(), nullptr);
}

}  // namespace
