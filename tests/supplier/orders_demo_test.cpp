#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "shell/veltom.h"
#include "supplier/menus.h"
#include "supplier/norb09.h"
#include "supplier/openorders.h"
#include "support/cupsserver.h"

using namespace orders_testing;
using testing_support::CupsServer;

namespace {

// On the demo drive: "ALTRI" resumes the first supplier, whose orders under
// way are listed; one is opened, a delivered article scanned, its line
// confirmed, and the order's labels printed.
TEST(SupplierOrdersDemo, ReceiveAnOrderLineAndPrintItsLabels) {
  TestDrive drive;
  drive.fillWithDemo();
  CupsServer cups;
  ASSERT_TRUE(cups.running()) << cups.error().toStdString();
  ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
  auto data = drive.data();

  veltom* main = forms::show<veltom>();
  ASSERT_NE(main, nullptr);
  click(main->Command6);
  veltof* menu = forms::loaded<veltof>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command12);
  ASSERT_NE(forms::loaded<norb07>(), nullptr);
  click(forms::loaded<norb07>()->Command13);
  norb08* list = forms::loaded<norb08>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // This year's open orders and the one of last year; not the closed one,
  // nor the second supplier's.
  EXPECT_EQ(gridColumn(list->ord, 1), QStringList({"3", "4", "27"}));

  list->ord->clickCell(1, 2);
  click(list->Command5);
  norb10* order = forms::loaded<norb10>();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(gridColumn(order->ord, 5), QStringList({"", "", "", "C", "E"}));

  // The goods of the first unchecked line arrive: two packs, lot on the box.
  const QString ean = order->ord->textMatrix(1, 2);
  const qlonglong bns = order->ord->textMatrix(1, 1).toLongLong();
  typeEnter(order->eanw, ean);
  norb09* check = forms::loaded<norb09>();
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  const double imballo = check->imbw->text().replace(',', '.').toDouble();
  check->lottofw->setText("L0912");
  typeEnter(check->collicw, "2");
  click(check->Command5);
  db::Recordset line =
      data->query("SELECT * FROM ordini WHERE bnumer = 3 AND bannoc = ? AND bns = ?", {kYear, bns});
  ASSERT_FALSE(line.eof());
  EXPECT_EQ(line["bflag1"].toString(), "C");
  EXPECT_EQ(line["collic"].toDouble(), 2);
  EXPECT_EQ(line["quanci"].toDouble(), 2 * imballo);
  EXPECT_EQ(line["lotto"].toString(), "L0912");

  order = forms::loaded<norb10>();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(gridColumn(order->ord, 5), QStringList({"", "", "C", "C", "E"}));
  click(order->Command3);
  EXPECT_EQ(drive.msg.lastText(), "Le etichette sono state stampate ....");

  // One job per line in the list's order; the confirmed line's two packs
  // give two labels of its code and the article's description.
  const std::vector<QByteArray> jobs = cups.jobs("ETICHETTE");
  ASSERT_EQ(jobs.size(), 5u);
  const int row = int(gridColumn(order->ord, 1).indexOf(QString::number(bns)));
  ASSERT_GE(row, 0);
  const qlonglong article = line["articoli"].toLongLong();
  const QString desart = data->scalar("SELECT desart FROM articoli WHERE codart = ?", {article}).toString();
  const QByteArray barcode = ean.toLatin1() + "0003" + QByteArray::number(bns).rightJustified(3, '0') + "0000000";
  EXPECT_EQ(jobs[size_t(row)], expectedLabel(barcode, desart.toLatin1(), QByteArray::number(article)).repeated(2));
  for (const QByteArray& job : jobs) EXPECT_TRUE(job.endsWith("P1\r\n"));
}

}  // namespace
