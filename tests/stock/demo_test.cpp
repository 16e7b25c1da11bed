/*
 * Builds the demo data on a test drive and counts three articles as operator 1 on the entry
 * screen. It then reads the running total back on the list screen and exports every operator's
 * rows to the inventory file, checking its fixed-width records. The screens are opened in the
 * order entry, then list, because the list's total and row count come from the rows the entry
 * screen wrote.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

#include "base/drives.h"
#include "base/numfmt.h"
#include "demo/demo.h"
#include "stock/inventoryexport.h"
#include "stock/velto05.h"
#include "stock/velto06.h"
#include "stock_fixture.h"

using namespace stock_testing;

namespace {

// Operator 1 counts two articles and a weighed one on the demo drive, looks at
// the list and exports every operator's count.
TEST(StockDemo, CountListAndExportOnTheDemoDrive) {
  TestDrive drive;
  // The demo database is built under the drive's folder before data() is taken, so the queries
  // below see its articles.
  demo::build(drive.folder() + "/c", 300, 0, true);
  auto data = drive.data();
  // Two articles nobody counted yet, and a weighed article with its price.
  std::vector<QString> eans;
  {
    // Codes beginning with 2 are left out because the entry screen may read them as weighed codes.
    // The NOT IN keeps out articles anyone has counted, so each confirmation below creates a new
    // row.
    auto rs = data->query(
        "SELECT c.eanare FROM codean c JOIN listi01 l ON l.codart = c.codare WHERE c.eanare NOT LIKE '2%' "
        "AND l.codart NOT IN (SELECT codcasa FROM inventario) ORDER BY c.rowid LIMIT 2");
    for (const auto& r : rs.rows()) eans.push_back(r[0].toString());
  }
  ASSERT_EQ(eans.size(), 2u);
  auto w = data->query(
      "SELECT c.eanare, l.przpub, l.codart FROM codean c JOIN listi01 l ON l.codart = c.codare "
      "WHERE c.eanare LIKE '2%' AND l.przpub > 0 AND l.codart NOT IN (SELECT codcasa FROM inventario) "
      "ORDER BY c.rowid LIMIT 1");
  ASSERT_FALSE(w.eof());
  // The weighed code keeps the article EAN's first seven digits; digits 8 to 12, 01234, are the
  // amount 12,34 in cents.
  const QString weighedCode = w["eanare"].toString().left(7) + "012347";  // 12,34 of it
  // The expected weight is the amount divided by the selling price, rounded to grams with halves
  // to even, as the screen does; a price of 24,68 would give 0,5.
  const double weight = num::roundEven(12.34 / w["przpub"].toDouble(), 3);
  const qlonglong weighedArticle = w["codart"].toLongLong();
  // total() yields 0.0 when operator 1 has no rows, so the box is still compared against a number.
  const double before = data->scalar("SELECT total(colli) FROM inventario WHERE oper = 1").toDouble();

  // The operator is set before opening, since the screen totals that operator's rows when it
  // loads.
  Modulo1.numope = 1;
  velto05* entry = testing_support::openScreen<velto05>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->totqw->text(), num::plain(before));
  const char* counts[] = {"3", "1,5"};
  for (int i = 0; i < 2; ++i) {
    testing_support::typeEnter(entry->eanw, eans[size_t(i)]);
    EXPECT_FALSE(entry->descrw->text().startsWith("????")) << eans[size_t(i)].toStdString();
    testing_support::typeEnter(entry->quanw, counts[i]);
  }
  testing_support::typeEnter(entry->eanw, weighedCode);
  // The screen proposes the weight in the quantity box, and Command5 confirms it as it stands.
  EXPECT_EQ(entry->quanw->text(), num::plain(weight));
  testing_support::click(entry->Command5);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  const double total = before + 3 + 1.5 + weight;
  EXPECT_EQ(entry->totqw->text(), num::plain(total));
  // The weighed article gets exactly one row, stored under the scanned code, price digits
  // included.
  EXPECT_EQ(TestDrive::count(data, "inventario", "oper = 1 AND codcasa = ? AND eanrig = ?",
                             {weighedArticle, weighedCode}),
            1);
  // Command1 closes the entry screen before the list is opened.
  testing_support::click(entry->Command1);

  velto06* list = testing_support::openScreen<velto06>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->totqw->text(), num::plain(total));
  const int operatorRows = TestDrive::count(data, "inventario", "oper = 1");
  // The grid has one row more than operator 1's rows in inventario.
  EXPECT_EQ(list->ord->rows(), operatorRows + 1);

  // Command2 exports and closes the list, which the next two checks confirm.
  testing_support::click(list->Command2);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(forms::loaded<velto06>(), nullptr);
  QFile f(drives::localPath(stock::kInventoryFile));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file ends with a newline, so splitting on it leaves an empty last element; that is the +1
  // below.
  const QList<QByteArray> records = f.readAll().split('\n');
  // Every operator's rows, one 19-byte record each.
  ASSERT_EQ(records.size(), TestDrive::count(data, "inventario") + 1);
  EXPECT_TRUE(records.last().isEmpty());
  QStringList found;
  for (qsizetype i = 0; i + 1 < records.size(); ++i) {
    // Each record holds a 13-character code and a 4-digit count, then '\r'.
    EXPECT_EQ(records[i].size(), 18) << i;
    EXPECT_TRUE(records[i].endsWith('\r')) << i;
    found << QString::fromLatin1(records[i].left(17));
  }
  EXPECT_TRUE(found.contains(eans[0] + "0003"));
  EXPECT_TRUE(found.contains(eans[1] + "0002"));  // 1,5 rounded away from zero
  // The weighed record is its full code followed by the weight in the same four-digit format.
  EXPECT_TRUE(found.contains(weighedCode + num::format(weight, "0000")));
}

}  // namespace
