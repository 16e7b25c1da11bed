/*
 * Checks the scale ticket reader: parse turns one fixed-column line into a scale code and an
 * amount, and pathOf maps an EAN to a ticket file in the scales' folder. read parses a whole file,
 * succeeding only if every line parses, and present tells whether a ticket is a regular file
 * inside that folder. Lines are built with the fixture's ticketLine, and files are written with
 * writeTicket.
 */
#include "tills/scaleticket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tills_fixture.h"

using namespace tills_testing;

namespace {

// One line and the amount it should give.
struct LineCase {
  const char* what;
  QByteArray line;
  std::optional<double> amount;  // nullopt: the line can't be read
};

// Amounts carry two implied decimals, so "00001250" reads as 12.50. A quantity of "00000" or a '-'
// sign picks the second column, which is still read as positive. "10000" is a nonzero quantity, so
// the first column is used. A line cut after the quantity (37 characters) still parses when the
// first column is chosen, but one cut at 40 with zero quantity does not.
const LineCase kLines[] = {
    {"amount in the first column", ticketLine("000123", "00001250", "00001"), 12.50},
    {"zero quantity: the second column", ticketLine("000123", "00001250", "00000", ' ', "00000990"), 9.90},
    {"a minus selects the second column, still positive",
     ticketLine("000123", "00001250", "00001", '-', "00000450"), 4.50},
    {"zero quantity and minus", ticketLine("000123", "00001250", "00000", '-', "00000450"), 4.50},
    // Every digit of each column counts.
    {"no leading zeros in the first column", ticketLine("000123", "12345678", "00001"), 123456.78},
    {"no leading zeros in the second column", ticketLine("000123", "00001250", "00000", ' ', "87654321"),
     876543.21},
    {"a quantity with only its first digit set", ticketLine("000123", "00001250", "10000", ' ', "00000990"),
     12.50},
    // The second column is read only when chosen.
    {"line ending after the quantity", ticketLine("000123", "00000399", "00002").left(37), 3.99},
    {"zero quantity but no second column", ticketLine("000123", "00001250", "00000").left(40),
     std::nullopt},
    {"letters in the amount", ticketLine("000123", "0000I250", "00001"), std::nullopt},
    {"blank amount", ticketLine("000123", "        ", "00001"), std::nullopt},
    {"letters in the quantity", ticketLine("000123", "00001250", "000O1"), std::nullopt},
    {"letters in the chosen second column",
     ticketLine("000123", "00001250", "00001", '-', "0000045O"), std::nullopt},
    {"line ending inside the scale code", QByteArray(20, 'x'), std::nullopt},
};

// Presence is compared first; the code and amount are checked only for lines that parse.
TEST(ScaleTicket, LinesAreReadByTheirColumns) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.what);
    const std::optional<scaleticket::Line> l = scaleticket::parse(QString::fromLatin1(c.line));
    ASSERT_EQ(l.has_value(), c.amount.has_value());
    if (!l) continue;
    EXPECT_EQ(l->scaleCode, "000123");
    EXPECT_DOUBLE_EQ(l->amount, *c.amount);
  }
}

// The code is not checked for digits: blanks and letters are kept as they are.
TEST(ScaleTicket, TheScaleCodeIsTakenAsWritten) {
  const auto l = scaleticket::parse(QString::fromLatin1(ticketLine("00 7A1", "00000100", "00001")));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->scaleCode, "00 7A1");
}

// Characters 4 to 7 of the code name the file. In "9900420000008" they are "0420", which gives
// sco10420.dat, and blanks, letters or dots there give no file.
TEST(ScaleTicket, OnlyFourDigitsInTheCodeNameAFile) {
  const struct {
    const char* code;
    const char* path;  // empty: no file
  } cases[] = {
      {"9900420000008", "c:\\program files\\vimbo\\bilance\\sco10420.dat"},
      {"9909999123456", "c:\\program files\\vimbo\\bilance\\sco19999.dat"},
      {"99004", ""},          // the missing characters are blanks
      {"9900..\\000000", ""},  // never a way out of the folder
      {"990A420000008", ""},
      {"990 420000008", ""},
      {"", ""},
  };
  // An empty path means pathOf refused the code.
  for (const auto& c : cases) EXPECT_EQ(scaleticket::pathOf(c.code), QString(c.path)) << c.code;
}

class TicketFile : public TillsTest {};

// A CRLF, a lone CR, a blank line and an unterminated last line together still give exactly three
// lines, in file order.
TEST_F(TicketFile, EveryLineInFileOrderWhateverEndsIt) {
  const QByteArray a = ticketLine("000001", "00000100", "00001");
  const QByteArray b = ticketLine("000002", "00000200", "00000", ' ', "00000250");
  const QByteArray c = ticketLine("000003", "00000300", "00001", '-', "00000350");
  writeTicket("sco10001.dat", a + "\r\n" + b + "\r" + "\r\n" + c);  // a CR alone, a blank line, no last end
  const auto lines = scaleticket::read(scaleticket::pathOf("9900001000000"));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0].scaleCode, "000001");
  EXPECT_DOUBLE_EQ((*lines)[0].amount, 1.00);
  EXPECT_EQ((*lines)[1].scaleCode, "000002");
  EXPECT_DOUBLE_EQ((*lines)[1].amount, 2.50);
  EXPECT_EQ((*lines)[2].scaleCode, "000003");
  EXPECT_DOUBLE_EQ((*lines)[2].amount, 3.50);
}

// A single bad amount makes read fail as a whole, and the file is left on disk.
TEST_F(TicketFile, OneBadLineMakesTheWholeTicketUnreadable) {
  writeTicket("sco10001.dat",
              ticketLine("000001", "00000100", "00001") + "\r\n" + ticketLine("000002", "0000X200", "00001") + "\r\n");
  EXPECT_FALSE(scaleticket::read(scaleticket::pathOf("9900001000000")));
  EXPECT_TRUE(QFile::exists(ticketFile("sco10001.dat")));
}

// An empty file reads as an empty list, unlike a failure, which is nullopt.
TEST_F(TicketFile, AnEmptyTicketHasNoLines) {
  writeTicket("sco10001.dat", "");
  const auto lines = scaleticket::read(scaleticket::pathOf("9900001000000"));
  ASSERT_TRUE(lines);
  EXPECT_TRUE(lines->empty());
}

// present is false before the file exists and true after it is written, including when the name's
// case changes. It is false for a directory or a link that bears the ticket's name.
TEST_F(TicketFile, OnlyARegularFileInTheFolderIsATicket) {
  const QString path = scaleticket::pathOf("9900001000000");
  EXPECT_FALSE(scaleticket::present(path));
  writeTicket("sco10001.dat", "");
  EXPECT_TRUE(scaleticket::present(path));
  // The name is matched ignoring case, as the scales' disk does.
  ASSERT_TRUE(QFile::rename(ticketFile("sco10001.dat"), ticketFile("SCO10001.DAT")));
  EXPECT_TRUE(scaleticket::present(path));

  // A directory named like the ticket 0002.
  QDir().mkpath(ticketFile("sco10002.dat"));
  EXPECT_FALSE(scaleticket::present(scaleticket::pathOf("9900002000000")));

  // A link pointing out of the folder is neither read nor deleted.
  const QString outside = drive.folder() + "/precious.txt";
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ticketLine("000001", "00000100", "00001"));
  }
  // A symbolic link in the folder that points at a file outside it.
  ASSERT_TRUE(QFile::link(outside, ticketFile("sco10003.dat")));
  EXPECT_FALSE(scaleticket::present(scaleticket::pathOf("9900003000000")));
}

}  // namespace
