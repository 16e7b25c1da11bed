/*
 * Checks that drive-letter paths map into per-drive test folders, that the current drive follows
 * its setting, that FixedText pads and cuts to its width, and that textfile writes through the
 * same mapping.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/drives.h"
#include "base/fixedtext.h"
#include "platform/textfile.h"
#include "support/printers.h"

namespace {

class DrivesTest : public ::testing::Test {
 protected:
  // Overrides are reset first and last, so no test inherits another's mapping; only c/Dorn exists,
  // so that an existing folder's spelling wins.
  void SetUp() override {
    drives::resetOverrides();
    drives::setDriveFolder('C', dir.path() + "/c");
    drives::setDriveFolder('D', dir.path() + "/d");
    QDir().mkpath(dir.path() + "/c/Dorn");
  }
  void TearDown() override { drives::resetOverrides(); }
  QTemporaryDir dir;
};

// Folder names match an existing folder whatever their case, trailing blanks are dropped, a
// leading backslash takes the current drive, and a path without a drive passes unchanged.
TEST_F(DrivesTest, PathsMapIntoTheDriveFolder) {
  struct Case {
    const char* program;
    QString local;
  } cases[] = {
      {"C:\\dorn\\vimbo.mdb", dir.path() + "/c/Dorn/vimbo.mdb"},   // existing folder, other case
      {"c:\\DORN \\vimbo.mdb  ", dir.path() + "/c/Dorn/vimbo.mdb"}, // trailing blanks ignored
      {"\\dorn\\x.mdb", dir.path() + "/c/Dorn/x.mdb"},             // current drive
      {"d:\\vimbo\\dati.mdb", dir.path() + "/d/vimbo/dati.mdb"},
      {"/tmp/plain.db", "/tmp/plain.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(drives::localPath(c.program), c.local) << c.program;
}

TEST_F(DrivesTest, CurrentDriveFollowsTheSetting) {
  drives::setCurrentDrive("d:");
  EXPECT_EQ(drives::currentDrive(), "d:");
  EXPECT_EQ(drives::localPath("\\vimbo\\dati.mdb"), dir.path() + "/d/vimbo/dati.mdb");
  // With no setting and no SHOPFLOOR_DRIVE variable, the drive falls back to c:.
  drives::setCurrentDrive("");
  qunsetenv("SHOPFLOOR_DRIVE");
  EXPECT_EQ(drives::currentDrive(), "c:");
}

TEST(FixedText, NullsBeforeAssignmentPaddingAndCutting) {
  // A FixedText not yet assigned holds its full width of characters that are neither blanks nor an
  // empty text, yet shows as empty; clear() blanks it.
  FixedText<13> e;
  EXPECT_EQ(e.str().size(), 13);
  EXPECT_NE(e.str(), QString());
  EXPECT_NE(e.str(), QString(13, ' '));
  EXPECT_EQ(e.shown(), QString());
  e.clear();
  EXPECT_EQ(e.str(), QString(13, ' '));
  FixedText<45> n;
  // Longer text is cut to the width; shorter text is padded with blanks.
  n = QString(60, 'A');
  EXPECT_EQ(n.str(), QString(45, 'A'));
  n = "ACME";
  EXPECT_EQ(n.str(), "ACME" + QString(41, ' '));
}

// The writer creates the folders under the C folder, ends lines with CR LF and writes è as one
// byte; readLines() turns it back into the same text.
TEST_F(DrivesTest, TextFileWritesCrLfSingleByteAndCreatesFolders) {
  const QString path = "c:\\users\\user\\desktop\\inventario.txt";
  {
    textfile::Writer w(path);
    w.line("8001234567890" "00003");
    w.line("caffè");
    w.close();
  }
  QFile f(drives::localPath(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("800123456789000003\r\ncaff\xe8\r\n"));
  EXPECT_EQ(textfile::readLines(path), (QStringList{"800123456789000003", "caffè"}));
  textfile::remove(path);
  EXPECT_FALSE(textfile::exists(path));
}

}  // namespace
