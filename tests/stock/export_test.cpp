#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/drives.h"
#include "stock/inventoryexport.h"
#include "stock/velto06.h"
#include "stock_fixture.h"

using namespace stock_testing;

namespace {

const QString kNoData = "ATTENZIONE !!!. Non ci sono dati ";

class InventoryExport : public StockTest {
 protected:
  QString file() const { return drives::localPath(stock::kInventoryFile); }
  QString folder() const { return drive.folder() + "/c/fosmar"; }
  QByteArray written() const {
    QFile f(file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void oldFile(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile f(folder() + "/inve1.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Opens the list and presses the export button.
  velto06* exportNow() {
    velto06* s = testing_support::openScreen<velto06>();
    EXPECT_TRUE(s);
    if (s) click(s->Command2);
    return s;
  }
  void row(const QString& eanrig, const db::Value& quantita, int oper = 1) {
    data()->insert("inventario", {{"codcasa", 1}, {"eanrig", eanrig}, {"descrizione", "ART"},
                                             {"colli", quantita}, {"quantita", quantita}, {"oper", oper}});
  }
};

TEST_F(InventoryExport, EveryOperatorsRowsOneFixedRecordEachThenTheListCloses) {
  row("8001234567890", 7.0);
  row("80012345", 12.5, 2);        // eight characters: five blanks follow
  row("8001234567890", 0.4, 2);    // the same EAN of another operator: its own record
  row("800123456789012", 2.5);     // cut after 13; a half goes up
  row(QString::fromUtf8("È1"), 9999.4);  // the back office's code page
  exportNow();
  EXPECT_EQ(written(), QByteArray("80012345678900007\r\n"
                                  "80012345     0013\r\n"
                                  "80012345678900000\r\n"
                                  "80012345678900003\r\n"
                                  "\xC8"
                                  "1           9999\r\n"));
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(forms::loaded<velto06>(), nullptr);
  // Nothing is left beside the file.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"inve1.dat"});
  // The rows stay for the posting.
  EXPECT_EQ(rows(), 5);
}

TEST_F(InventoryExport, TheFileIsTheQuantityNotThePackagesShown) {
  data()->insert("inventario",
                    {{"codcasa", 1}, {"eanrig", "8001234567890"}, {"colli", 2.0}, {"quantita", 24.0}, {"oper", 1}});
  exportNow();
  EXPECT_EQ(written(), QByteArray("80012345678900024\r\n"));
}

TEST_F(InventoryExport, ASecondExportWritesTheFileAfresh) {
  oldFile("99999999999999999\r\n99999999999999999\r\n");
  row("8001234567890", 7.0);
  exportNow();
  EXPECT_EQ(written(), QByteArray("80012345678900007\r\n"));
  data()->execute("UPDATE inventario SET quantita = 8");
  exportNow();
  EXPECT_EQ(written(), QByteArray("80012345678900008\r\n"));
}

TEST_F(InventoryExport, AnEmptyListEmptiesTheFileSaysSoAndTheListStays) {
  oldFile("80012345678900007\r\n");
  velto06* s = exportNow();
  EXPECT_EQ(written(), QByteArray());
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoData);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(forms::loaded<velto06>(), s);
  EXPECT_EQ(s->ord->rows(), 1);
}

struct UnfitCase {
  const char* name;
  db::Value quantity;
  const char* shown;  // as the message gives it
};

class Unfit : public InventoryExport, public ::testing::WithParamInterface<UnfitCase> {};

// A quantity with no room in four digits refuses the whole export: the back
// office's file stays as it was, and the message names the first such EAN.
TEST_P(Unfit, RefusesTheExportNamingTheEan) {
  oldFile("80012345678900007\r\n");
  row("8000000000011", 3.0, 2);
  row("8000000000028", GetParam().quantity);
  row("8000000000035", -1.0);
  velto06* s = exportNow();
  EXPECT_EQ(written(), QByteArray("80012345678900007\r\n"));
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().contains("8000000000028")) << drive.msg.lastText().toStdString();
  EXPECT_TRUE(drive.msg.lastText().contains(GetParam().shown)) << drive.msg.lastText().toStdString();
  EXPECT_FALSE(drive.msg.lastText().contains("8000000000035"));
  EXPECT_EQ(forms::loaded<velto06>(), s);
  // Meanwhile the grid shows every field of every inventory row.
  EXPECT_EQ(s->ord->rows(), 4);
  EXPECT_EQ(s->ord->textMatrix(0, 1), "codcasa");
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"inve1.dat"});
}

INSTANTIATE_TEST_SUITE_P(Quantities, Unfit,
                         ::testing::Values(UnfitCase{"negative", db::Value(-3.0), "-3"},
                                           UnfitCase{"five_digits", db::Value(12345.0), "12345"},
                                           UnfitCase{"rounds_to_five_digits", db::Value(9999.5), "9999,5"},
                                           UnfitCase{"empty", db::Value(), "vuota"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryExport, WhereTheFileCannotBeWrittenItSaysSoAndTheOldFileStays) {
  row("8001234567890", 7.0);
  // The folder's name is taken by a file.
  ASSERT_TRUE(QDir().mkpath(drive.folder() + "/c"));
  {
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  velto06* s = exportNow();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().startsWith("ATTENZIONE !!! Il file C:\\fosmar\\inve1.dat non è stato scritto"))
      << drive.msg.lastText().toStdString();
  EXPECT_EQ(forms::loaded<velto06>(), s);

  // A folder that isn't there yet is made.
  ASSERT_TRUE(QFile::remove(folder()));
  drive.msg.clear();
  exportNow();
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(written(), QByteArray("80012345678900007\r\n"));
}

TEST_F(InventoryExport, AFailedReplaceLeavesNothingHalfWritten) {
  row("8001234567890", 7.0);
  // The file's name is taken by a folder: the records are written aside
  // and can't take its place.
  ASSERT_TRUE(QDir().mkpath(file()));
  ASSERT_TRUE(QFile(file() + "/keep").open(QIODevice::WriteOnly));
  velto06* s = exportNow();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_EQ(forms::loaded<velto06>(), s);
  EXPECT_TRUE(QFileInfo(file()).isDir());
  EXPECT_TRUE(QFileInfo::exists(file() + "/keep"));
  EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"inve1.dat"});
}

}  // namespace
