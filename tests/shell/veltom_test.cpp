/*
 * Tests how `veltom` starts up and logs in. Start-up requires the current drive to be "c:" or
 * "C:". It reads the data path from row 1 of `società` and the order path, which is also the
 * configuration path, from row 5. Problems appear in message boxes rather than stopping the
 * screen. `Command3` logs in store 1 from `clienti` in the order database. It either shows the
 * five menu buttons or opens `velto01` directly when the store has a group. `Command4` loads only
 * the name, and `Command5` unloads the screen. `StartUp` leaves the paths for start-up to find,
 * while `Login` starts from a main menu already shown.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <functional>
#include <vector>

#include "data/modulo1.h"
#include "base/drives.h"
#include "shell/veltom.h"
#include "customerorders/MainDoc.h"
#include "stock/velto04.h"
#include "storeorders/MainOrd.h"
#include "storeorders/velto01.h"
#include "support/fixture.h"
#include "support/mainmenu.h"

using testing_support::TestDrive;

namespace {

// The information message that both login buttons give when no order database path is set.
const QString kNoArchive = QStringLiteral("ATTENZIONE !!!. Non è stato selezionato l'archivio dati");

// The five buttons that only a store login reveals. `visibleMenuButtons` counts those visible
// relative to `m`.
std::vector<forms::CommandButton*> menuButtons(veltom* m) {
  return {m->Command12, m->Command13, m->Command2, m->Command10, m->Command7};
}

int visibleMenuButtons(veltom* m) {
  int n = 0;
  for (auto* b : menuButtons(m)) n += b->isVisibleTo(m) ? 1 : 0;
  return n;
}

using testing_support::click;

// ---- start-up ---------------------------------------------------------------

class StartUp : public ::testing::Test {
 protected:
  // The databases and the configuration rows exist; the paths are left for
  // the start-up to find.
  TestDrive drive{true, false};

  // Writes the `database` column of one `società` row. Row 1 feeds the data path.
  void setRow(int codute, const db::Value& path) {
    drive.config()->execute("UPDATE società SET database = ? WHERE codute = ?", {path, codute});
  }
};

// Both letter cases pass the drive check, and `unita` keeps the case it was given. The panel sits
// at `px(7200)` with no menu buttons.
TEST_F(StartUp, ReadsThePathsFromTheConfiguration) {
  for (const char* letter : {"c:", "C:"}) {
    testing_support::unloadAllForms();
    Modulo1 = Modulo1State{};
    drives::setCurrentDrive(letter);
    auto* m = forms::show<veltom>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(drive.msg.count(), 0u) << letter;
    EXPECT_EQ(Modulo1.utente, 1);
    EXPECT_EQ(Modulo1.unita, letter);
    EXPECT_EQ(Modulo1.dbdati, TestDrive::dataPath);
    EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath);
    EXPECT_EQ(Modulo1.dbconf, TestDrive::orderPath);
    EXPECT_TRUE(m->selfor0->isVisibleTo(m));
    EXPECT_EQ(m->selfor0->pos(), QPoint(0, forms::px(7200)));
    EXPECT_FALSE(m->pippa->isVisibleTo(m));
    EXPECT_TRUE(m->Image1->isVisibleTo(m));
    EXPECT_EQ(visibleMenuButtons(m), 0);
  }
}

// The refusal is one critical message titled with the app title. All three paths stay empty, so a
// later "ACCEDI" can only report `kNoArchive`.
TEST_F(StartUp, OtherDriveIsRefusedAndNoPathIsSet) {
  drives::setCurrentDrive("d:");
  auto* m = forms::show<veltom>();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "attenzione il disco fisso deve essere C:");
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_EQ(drive.msg.calls().back().title, forms::appTitle());
  EXPECT_EQ(Modulo1.utente, 1);
  EXPECT_EQ(Modulo1.unita, "d:");
  EXPECT_TRUE(Modulo1.dbdati.isEmpty());
  EXPECT_TRUE(Modulo1.dbord.isEmpty());
  EXPECT_TRUE(Modulo1.dbconf.isEmpty());
  // The login panel where the load put it, the supplier frame as designed.
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
  EXPECT_EQ(m->selfor0->pos(), QPoint(0, forms::px(7200)));
  EXPECT_TRUE(m->pippa->isVisibleTo(m));

  // The login has no order database to read.
  click(m->Command3);
  ASSERT_EQ(drive.msg.count(), 2u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(visibleMenuButtons(m), 0);
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
}

// A blank or Null stored path falls back to "c:\vimbo\dati.mdb". Any other value is kept as
// stored, trailing blanks included. The order path is not affected.
TEST_F(StartUp, DataDatabasePathAsStoredOrTheDefault) {
  struct Case {
    const char* what;
    db::Value stored;
    QString expected;
  } cases[] = {
      {"blanks only", "   ", "c:\\vimbo\\dati.mdb"},
      {"Null", db::Value(), "c:\\vimbo\\dati.mdb"},
      {"trailing blanks kept", "C:\\altro\\dati.mdb  ", "C:\\altro\\dati.mdb  "},
  };
  for (const auto& c : cases) {
    testing_support::unloadAllForms();
    Modulo1 = Modulo1State{};
    setRow(1, c.stored);
    forms::show<veltom>();
    EXPECT_EQ(Modulo1.dbdati, c.expected) << c.what;
    EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath) << c.what;
  }
}

TEST_F(StartUp, NoRowOneGivesTheDefaultPath) {
  drive.config()->execute("DELETE FROM società WHERE codute = 1");
  forms::show<veltom>();
  EXPECT_EQ(Modulo1.dbdati, "c:\\vimbo\\dati.mdb");
  EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath);
}

// Without row 5, start-up shows no message and leaves the order and configuration paths empty.
// Both login buttons then refuse with `kNoArchive`, leave `clisel` at 0 and set no configuration
// path.
TEST_F(StartUp, NoRowFiveLeavesTheOrderPathsEmptyAndTheLoginRefuses) {
  drive.config()->execute("DELETE FROM società WHERE codute = 5");
  auto* m = forms::show<veltom>();
  EXPECT_EQ(Modulo1.dbdati, TestDrive::dataPath);
  EXPECT_TRUE(Modulo1.dbord.isEmpty());
  EXPECT_EQ(Modulo1.dbconf, Modulo1.dbord);
  EXPECT_EQ(drive.msg.count(), 0u);

  for (forms::CommandButton* b : {m->Command3, m->Command4}) {
    drive.msg.clear();
    click(b);
    ASSERT_EQ(drive.msg.count(), 1u) << b->objectName().toStdString();
    EXPECT_EQ(drive.msg.lastText(), kNoArchive);
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
    EXPECT_TRUE(m->selfor0->isVisibleTo(m));
    EXPECT_EQ(visibleMenuButtons(m), 0);
    EXPECT_EQ(Modulo1.clisel, 0);
    EXPECT_TRUE(Modulo1.dbconf.isEmpty());
  }
}

// Each case spoils the configuration file in a different way. Start-up must then raise exactly one
// critical message naming "vimbo.mdb", set no paths, and still show the panel and `Command5`.
TEST_F(StartUp, UnreadableConfigurationIsNamedAndTheMenuStays) {
  const QString local = drives::localPath(TestDrive::configPath);
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { ASSERT_TRUE(QFile::remove(local)); }},
      {"not a database",
       [&] {
         // 4096 bytes of 'x' overwrite the file, so it exists but cannot be read as a database.
         QFile f(local);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(4096, 'x'));
       }},
      {"no società table", [&] {
         QFile::remove(local);
         db::Database::create(TestDrive::configPath);
       }},
  };
  for (const auto& c : cases) {
    testing_support::unloadAllForms();
    Modulo1 = Modulo1State{};
    drive.msg.clear();
    c.spoil();
    auto* m = forms::show<veltom>();
    ASSERT_NE(m, nullptr) << c.what;
    ASSERT_EQ(drive.msg.count(), 1u) << c.what;
    EXPECT_TRUE(drive.msg.lastText().contains("vimbo.mdb")) << drive.msg.lastText().toStdString();
    // No statement or SQLite text on a hand terminal's screen.
    EXPECT_FALSE(drive.msg.lastText().contains("SELECT")) << drive.msg.lastText().toStdString();
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical) << c.what;
    EXPECT_TRUE(Modulo1.dbdati.isEmpty()) << c.what;
    EXPECT_TRUE(Modulo1.dbord.isEmpty()) << c.what;
    EXPECT_TRUE(Modulo1.dbconf.isEmpty()) << c.what;
    EXPECT_TRUE(m->selfor0->isVisibleTo(m)) << c.what;
    EXPECT_TRUE(m->Command5->isVisibleTo(m)) << c.what;
  }
}

// ---- login ------------------------------------------------------------------

class Login : public testing_support::MainMenuTest {
 protected:
  // Stops this set-up if the base set-up failed, and requires that showing the menu raised no
  // message.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainMenuTest::SetUp());
    ASSERT_EQ(drive.msg.count(), 0u);
  }
  // Store 1 with the given name, group and `codfat`. Any of these may be Null.
  void store(const db::Value& name, const db::Value& cogru, const db::Value& codfat) {
    drive.order()->insert("clienti",
                          {{"codcliente", 1}, {"dsccliente", name}, {"cogru", cogru}, {"codfat", codfat}});
  }
};

// Group 0 with `codfat` 100 gives `fatcli` 100. Null for both gives `fatcli` 0. In both cases,
// `gruppo` drops from 9 to 0, `repsel` stays "M" and no `velto01` is opened.
TEST_F(Login, StoreWithoutGroupGetsTheFiveMenuButtons) {
  struct Case {
    db::Value cogru;
    db::Value codfat;
    int32_t fatcli;
  } cases[] = {{0, 100, 100}, {db::Value(), db::Value(), 0}};
  for (const auto& c : cases) {
    testing_support::unloadAllForms();
    drive.order()->execute("DELETE FROM clienti");
    store("SUPERMERCATO CENTRO", c.cogru, c.codfat);
    Modulo1.repsel = "M";
    Modulo1.gruppo = 9;
    Modulo1.fatcli = 0;
    m = forms::show<veltom>();
    click(m->Command3);
    EXPECT_EQ(drive.msg.count(), 0u);
    EXPECT_EQ(Modulo1.clisel, 1);
    EXPECT_EQ(Modulo1.gruppo, 0);
    EXPECT_EQ(Modulo1.fatcli, c.fatcli);
    EXPECT_EQ(Modulo1.repsel, "M");
    EXPECT_EQ(Modulo1.nomcli, QString("SUPERMERCATO CENTRO").leftJustified(35));
    // The label shows all 35 characters, trailing blanks too.
    EXPECT_EQ(m->Label1->text(), QString("SUPERMERCATO CENTRO").leftJustified(35));
    EXPECT_EQ(visibleMenuButtons(m), 5);
    EXPECT_FALSE(m->selfor0->isVisibleTo(m));
    EXPECT_FALSE(m->Image1->isVisibleTo(m));
    EXPECT_TRUE(m->Command5->isVisibleTo(m));
    EXPECT_EQ(forms::loaded<velto01>(), nullptr);
  }
}

// With group 3, the login sets department "T" and opens `velto01` instead of the five buttons.
// Closing `velto01` leaves the main menu without those buttons.
TEST_F(Login, StoreWithGroupWorksOnDepartmentT) {
  store("SUPERMERCATO CENTRO", 3, db::Value());
  click(m->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.gruppo, 3);
  EXPECT_EQ(Modulo1.repsel, "T");
  EXPECT_EQ(Modulo1.fatcli, 0);
  auto* menu = forms::loaded<velto01>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Command1->text(), "GESTIONE ORDINI SALA");
  click(menu->Command5);
  EXPECT_EQ(forms::loaded<velto01>(), nullptr);
  // Back on the main menu: title, name and "USCITA" only.
  EXPECT_EQ(visibleMenuButtons(m), 0);
  EXPECT_FALSE(m->selfor0->isVisibleTo(m));
  EXPECT_FALSE(m->Image1->isVisibleTo(m));
  EXPECT_TRUE(m->Command5->isVisibleTo(m));
  EXPECT_EQ(m->Label1->text(), QString("SUPERMERCATO CENTRO").leftJustified(35));
}

// Each menu button opens its own screen, and `veltom` stays loaded underneath.
TEST_F(Login, MenuButtonsOpenTheirMenus) {
  store("SUPERMERCATO CENTRO", 0, 1);
  click(m->Command3);
  click(m->Command12);
  EXPECT_NE(forms::loaded<MainOrd>(), nullptr);
  click(m->Command10);
  EXPECT_NE(forms::loaded<MainDoc>(), nullptr);
  click(m->Command13);
  EXPECT_NE(forms::loaded<velto04>(), nullptr);
  EXPECT_NE(forms::loaded<veltom>(), nullptr);
}

// 40 characters are cut to 35, so no padding is added.
TEST_F(Login, LongNameIsCutTo35) {
  const QString name = "SUPERMERCATO DEL CENTRO STORICO DI ROMA!";  // 40 characters
  ASSERT_EQ(name.size(), 40);
  store(name, 0, 1);
  click(m->Command3);
  EXPECT_EQ(m->Label1->text(), name.left(35));
  EXPECT_EQ(Modulo1.nomcli, name.left(35));
}

// No row for store 1 exists. The login still sets `clisel` 1 and `gruppo` 0 and shows the five
// buttons, but keeps `fatcli` at 55 and leaves `Label1` empty.
TEST_F(Login, MissingStoreRowShowsTheMenuWithTheNameItHad) {
  drive.order()->insert("clienti", {{"codcliente", 2}, {"dsccliente", "ALTRO"}, {"cogru", 4}});
  Modulo1.fatcli = 55;
  click(m->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.clisel, 1);
  EXPECT_EQ(Modulo1.gruppo, 0);
  EXPECT_EQ(Modulo1.fatcli, 55);
  EXPECT_EQ(m->Label1->text(), "");  // nothing was ever logged in
  EXPECT_EQ(visibleMenuButtons(m), 5);
}

// One critical message names the missing file, and the menu buttons stay hidden.
TEST_F(Login, OrderDatabaseThatIsNotThereIsReportedAndTheMenuGoesOn) {
  Modulo1.dbord = "C:\\vimbo\\manca.mdb";
  click(m->Command3);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().contains("manca.mdb")) << drive.msg.lastText().toStdString();
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
  EXPECT_EQ(visibleMenuButtons(m), 0);
}

// `Command4` sets `unita` to "c:" and the configuration path to the order database, then loads
// only the store's name. Group, `fatcli` and department keep their earlier values, and only
// `veltom` is loaded.
TEST_F(Login, NameOnlyLoginOpensNothing) {
  store("SUPERMERCATO CENTRO", 3, 100);
  Modulo1.unita.clear();
  Modulo1.dbconf = "X:\\altro.mdb";
  Modulo1.gruppo = 7;
  Modulo1.fatcli = 9;
  Modulo1.repsel = "S";
  click(m->Command4);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.unita, "c:");
  EXPECT_EQ(Modulo1.dbconf, TestDrive::orderPath);
  EXPECT_EQ(Modulo1.clisel, 1);
  EXPECT_EQ(Modulo1.nomcli, QString("SUPERMERCATO CENTRO").leftJustified(35));
  EXPECT_EQ(m->Label1->text(), QString("SUPERMERCATO CENTRO").leftJustified(35));
  EXPECT_EQ(Modulo1.gruppo, 7);
  EXPECT_EQ(Modulo1.fatcli, 9);
  EXPECT_EQ(Modulo1.repsel, "S");
  // Only the title, the name, the picture and "USCITA" are left.
  EXPECT_FALSE(m->selfor0->isVisibleTo(m));
  EXPECT_FALSE(m->pippa->isVisibleTo(m));
  EXPECT_EQ(visibleMenuButtons(m), 0);
  EXPECT_TRUE(m->Image1->isVisibleTo(m));
  EXPECT_TRUE(m->Command5->isVisibleTo(m));
  EXPECT_TRUE(m->Command1->isVisibleTo(m));
  EXPECT_EQ(forms::loadedForms().size(), 1u);
}

// `Command5` unloads `veltom` itself.
TEST_F(Login, ExitUnloadsTheMainMenu) {
  click(m->Command5);
  EXPECT_EQ(forms::loaded<veltom>(), nullptr);
}

}  // namespace
