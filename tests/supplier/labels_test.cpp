#include <gtest/gtest.h>

#include <QProcess>

#include "orders_fixture.h"
#include "supplier/openorders.h"
#include "supplier/orderlabels.h"
#include "support/cupsserver.h"

using namespace orders_testing;
using testing_support::CupsServer;

namespace {

const QString kPrinted = "Le etichette sono state stampate ....";

TEST(OrderLabels, OneLabelCarriesTheLinesCodeDescriptionAndArticle) {
  EXPECT_EQ(orderlabels::label("8001234567890", 12, 5, "PASTA DI SEMOLA", 4711),
            expectedLabel("800123456789000120050000000", "PASTA DI SEMOLA", "4711"));
  // A short EAN is padded inside the code; long numbers take more digits.
  EXPECT_EQ(orderlabels::label("80012", 12345, 7, "", 9),
            expectedLabel("80012        123450070000000", "", "9"));
  // A longer code is cut to its first 13 characters.
  EXPECT_EQ(orderlabels::label("80012345678901", 12, 5, "PASTA", 4711),
            expectedLabel("800123456789000120050000000", "PASTA", "4711"));
  // A quote or a backslash can't end the field early; accents in the
  // printer's code page.
  EXPECT_EQ(orderlabels::label("8001234567890", 1, 1, "BISCOTTI \"ORO\" 1\\2 CAFFÈ", 1),
            expectedLabel("800123456789000010010000000", "BISCOTTI \\\"ORO\\\" 1\\\\2 CAFF\xD4", "1"));
}

TEST(OrderLabels, CopiesFollowTheDeliveredPacks) {
  struct Case {
    std::vector<db::Value> collic;
    std::vector<int> copies;
  } cases[] = {
      {{3.0, 0.0}, {3, 1}},
      {{db::Value(), 2.0, db::Value()}, {1, 2, 2}},
      {{0.0, db::Value()}, {1, 1}},
      {{-2.0, db::Value(), 1.0}, {0, 0, 1}},
      {{2.7, 0.5}, {2, 0}},
      // Never more than the most packs a line can be confirmed with, whatever reached the field.
      {{1e308, 999998.5, db::Value(), 12.0}, {999998, 999998, 999998, 12}},
      {{"1e308", 5e8}, {999998, 999998}},
  };
  for (const Case& c : cases) {
    orderlabels::Copies copies;
    std::vector<int> got;
    for (const db::Value& v : c.collic) got.push_back(copies.next(v));
    EXPECT_EQ(got, c.copies);
  }
}

// Order 12 with three lines listed in this order: 3 packs delivered, 0 packs,
// and an article the labels don't know.
class PrintedLabels : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    ASSERT_TRUE(cups.running()) << cups.error().toStdString();
    currentOrder(12);
    line(12, kYear, {.bns = 5, .ean = "8001234567890", .desc = "A PASTA", .article = 4711, .collic = 3.0});
    line(12, kYear, {.bns = 2, .ean = "80099", .desc = "B BISCOTTI", .article = 4712, .collic = 0.0});
    line(12, kYear, {.bns = 7, .ean = "8001000000011", .desc = "C IGNOTO", .article = 9999, .collic = 2.0});
    article(4711, "PASTA DI SEMOLA");
    article(4712, "BISCOTTI \"ORO\"");
  }
  std::vector<QByteArray> expectedJobs() {
    return {expectedLabel("800123456789000120050000000", "PASTA DI SEMOLA", "4711").repeated(3),
            expectedLabel("80099        00120020000000", "BISCOTTI \\\"ORO\\\"", "4712")};
  }
  CupsServer cups;
};

TEST_F(PrintedLabels, EachLineIsOneJobOnTheFirstPrinter) {
  ASSERT_TRUE(cups.addQueue("ZETA")) << cups.error().toStdString();
  ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
  norb10* s = openScreen<norb10>();
  ASSERT_NE(s, nullptr);
  click(s->Command3);
  EXPECT_EQ(drive.msg.lastText(), kPrinted);
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_EQ(cups.jobs("ETICHETTE"), expectedJobs());
  EXPECT_TRUE(cups.jobs("ZETA").empty());
  EXPECT_EQ(Modulo1.artsel, 9999);
  EXPECT_EQ(Modulo1.eansel.str(), "8001000000011");

  // A second press prints nothing and says nothing until the lines are listed again.
  drive.msg.clear();
  click(s->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(cups.jobs("ETICHETTE").size(), 2u);

  // Deleting right after printing deletes.
  drive.msg.answer(forms::vbYes);
  click(s->Command4);
  EXPECT_EQ(rows("testao"), 0);
  EXPECT_EQ(rows("ordini"), 0);
}

TEST_F(PrintedLabels, NoPrinterIsToldAndAnInstalledOneThenPrints) {
  norb10* s = openScreen<norb10>();
  ASSERT_NE(s, nullptr);
  click(s->Command3);
  EXPECT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Nessuna stampante installata: etichette non stampate.");
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(rows("ordini", "bflag1 IS NULL"), 3);
  EXPECT_EQ(rows("testao"), 1);

  // Nothing was printed, so the same screen prints once there is a printer.
  ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
  click(s->Command3);
  EXPECT_EQ(drive.msg.lastText(), kPrinted);
  EXPECT_EQ(cups.jobs("ETICHETTE"), expectedJobs());
}

TEST_F(PrintedLabels, AQueueRefusingJobsAndNoServiceAreTold) {
  ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
  QProcess reject;
  reject.start("/usr/sbin/cupsreject", {"-r", "carta finita", "ETICHETTE"});
  ASSERT_TRUE(reject.waitForFinished(-1));
  ASSERT_EQ(reject.exitCode(), 0) << reject.readAllStandardError().toStdString();
  norb10* s = openScreen<norb10>();
  ASSERT_NE(s, nullptr);
  // Staff read a sentence of their own; the service's words go to standard error.
  testing::internal::CaptureStderr();
  click(s->Command3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ETICHETTE"), std::string::npos);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. La stampante ETICHETTE non accetta le etichette: "
                                  "etichette non stampate dalla riga 5 in poi.");
  EXPECT_TRUE(cups.jobs("ETICHETTE").empty());
  EXPECT_EQ(rows("ordini"), 3);

  drive.msg.clear();
  CupsServer::pointAtNothing(drive.folder());
  testing::internal::CaptureStderr();
  click(s->Command3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no-such-socket"), std::string::npos);
  EXPECT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Il servizio di stampa non risponde: etichette non stampate.");
  EXPECT_NE(forms::loaded<norb10>(), nullptr);
}

TEST_F(PrintedLabels, AnOrderWithoutLinesPrintsNothingAndSaysNothing) {
  ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
  Modulo1.numdoc = 13;
  norb10* s = openScreen<norb10>();
  ASSERT_NE(s, nullptr);
  click(s->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_TRUE(cups.jobs("ETICHETTE").empty());
}

}  // namespace
