/*
 * Tests the raw printing calls against a CUPS server started for the test, and queues added to it.
 * `destinations` lists the queues by name, and `sendRaw` sends bytes to a queue as a job with a
 * title. Both calls report through a `Failure` out-parameter: None, Refused, or NoService when no
 * service can be reached. On failure they write the service's text to standard error.
 */
#include "platform/rawprinter.h"

#include <gtest/gtest.h>

#include <QProcess>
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
  // Starts as Refused, so the check below shows that `destinations` itself sets None.
  rawprinter::Failure failure = rawprinter::Failure::Refused;
  // The names come back sorted: ALFA is listed first though it was added after ZETA.
  EXPECT_EQ(rawprinter::destinations(&failure), QStringList({"ALFA", "ZETA"}));
  EXPECT_EQ(failure, rawprinter::Failure::None);

  // Line ends, an 8-bit character and a quote reach the device as sent.
  const QByteArray first("N\r\nA1,1,0,2,1,1,N,\"CAFF\x8A \\\"A\\\"\"\r\nP1\r\n");
  // The server keeps each job, so a second job checks order and separation.
  const QByteArray second("N\r\nP2\r\n");
  ASSERT_TRUE(rawprinter::sendRaw("ALFA", "uno", first, &failure));
  ASSERT_TRUE(rawprinter::sendRaw("ALFA", "due", second, &failure));
  EXPECT_EQ(failure, rawprinter::Failure::None);
  // The jobs are stored byte for byte and in the order sent.
  EXPECT_EQ(cups.jobs("ALFA"), (std::vector<QByteArray>{first, second}));
  EXPECT_TRUE(cups.jobs("ZETA").empty());
}

// What each failure is called, and the service's own words on standard error.
TEST(RawPrinter, FailuresAreToldApartAndTheServicesTextGoesToStandardError) {
  using rawprinter::Failure;
  {
    CupsServer cups;
    ASSERT_TRUE(cups.running()) << cups.error().toStdString();
    Failure failure = Failure::Refused;
    testing::internal::CaptureStderr();
    // No queues gives an empty list, nothing on standard error, and Failure::None.
    EXPECT_TRUE(rawprinter::destinations(&failure).isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(failure, Failure::None);  // a service without printers is no failure

    testing::internal::CaptureStderr();
    // The queue does not exist yet. The job's title and the queue's name must appear in what is
    // written to standard error.
    EXPECT_FALSE(rawprinter::sendRaw("ETICHETTE", "Ordine 1 riga 1", "N\r\n", &failure));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure, Failure::Refused) << told;
    EXPECT_NE(told.find("Ordine 1 riga 1"), std::string::npos) << told;
    EXPECT_NE(told.find("ETICHETTE"), std::string::npos) << told;

    // A queue that takes no jobs.
    ASSERT_TRUE(cups.addQueue("ETICHETTE")) << cups.error().toStdString();
    QProcess reject;
    // `cupsreject -r` gives a reason and makes the queue refuse new jobs.
    reject.start("/usr/sbin/cupsreject", {"-r", "carta finita", "ETICHETTE"});
    ASSERT_TRUE(reject.waitForFinished(-1));
    ASSERT_EQ(reject.exitCode(), 0) << reject.readAllStandardError().toStdString();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rawprinter::sendRaw("ETICHETTE", "x", "N\r\n", &failure));
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure, Failure::Refused) << refused;
    // Messages written by the program carry this prefix.
    EXPECT_NE(refused.find("shopfloor: "), std::string::npos);
    EXPECT_TRUE(cups.jobs("ETICHETTE").empty());
  }
  // Here the server scope has closed, and the client is pointed at a folder with no service in it.
  QTemporaryDir nowhere;
  CupsServer::pointAtNothing(nowhere.path());
  Failure failure = Failure::None;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(rawprinter::destinations(&failure).isEmpty());
  const std::string listing = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, Failure::NoService) << listing;
  // Support reads where the program looked for the service.
  EXPECT_NE(listing.find("no-such-socket"), std::string::npos) << listing;
  // Reset so the check below sees what `sendRaw` itself sets.
  failure = Failure::None;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(rawprinter::sendRaw("ETICHETTE", "x", "N\r\n", &failure));
  const std::string sending = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, Failure::NoService) << sending;
  EXPECT_NE(sending, "");
}

}  // namespace
