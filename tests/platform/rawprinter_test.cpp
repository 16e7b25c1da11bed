#include "platform/rawprinter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/cupsserver.h"
#include "support/printers.h"

using testing_support::CupsServer;

namespace {

TEST(RawPrinter, FirstPrinterByNameTakesTheBytesUnchanged) {
  CupsServer cups;
  ASSERT_TRUE(cups.running()) << cups.error().toStdString();
  ASSERT_TRUE(cups.addQueue("ZETA")) << cups.error().toStdString();
  ASSERT_TRUE(cups.addQueue("ALFA")) << cups.error().toStdString();
  QString error;
  EXPECT_EQ(rawprinter::destinations(&error), QStringList({"ALFA", "ZETA"}));
  EXPECT_EQ(error, "");

  // Line ends, an 8-bit character and a quote reach the device as sent.
  const QByteArray first("N\r\nA1,1,0,2,1,1,N,\"CAFF\x8A \\\"A\\\"\"\r\nP1\r\n");
  const QByteArray second("N\r\nP2\r\n");
  ASSERT_TRUE(rawprinter::sendRaw("ALFA", "uno", first, &error)) << error.toStdString();
  ASSERT_TRUE(rawprinter::sendRaw("ALFA", "due", second, &error)) << error.toStdString();
  EXPECT_EQ(cups.jobs("ALFA"), (std::vector<QByteArray>{first, second}));
  EXPECT_TRUE(cups.jobs("ZETA").empty());
}

TEST(RawPrinter, NoPrinterAndNoServiceAreTold) {
  {
    CupsServer cups;
    ASSERT_TRUE(cups.running()) << cups.error().toStdString();
    QString error;
    EXPECT_TRUE(rawprinter::destinations(&error).isEmpty());
    EXPECT_EQ(error, "");
    EXPECT_FALSE(rawprinter::sendRaw("ETICHETTE", "x", "N\r\n", &error));
    EXPECT_NE(error, "");
  }
  QTemporaryDir nowhere;
  CupsServer::pointAtNothing(nowhere.path());
  QString error;
  EXPECT_TRUE(rawprinter::destinations(&error).isEmpty());
  EXPECT_NE(error, "");
  error.clear();
  EXPECT_FALSE(rawprinter::sendRaw("ETICHETTE", "x", "N\r\n", &error));
  EXPECT_NE(error, "");
}

}  // namespace
