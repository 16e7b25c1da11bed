/*
 * Tests the chain of store-order menus. Each MainOrd button stores a department letter in
 * Modulo1.repsel and opens velto01. velto01 takes its title and button colours from the letter it
 * finds when it loads, and it opens the entry, list, posting and free-entry screens. Its "Cancello
 * Ordine" button asks for confirmation and then empties the ordine table. The last test walks the
 * demo drive from the veltom login through to a stored row. Each test uses its own TestDrive, and
 * forms::loaded shows which forms are open at each step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "data/modulo1.h"
#include "shell/veltom.h"
#include "storeorders/MainOrd.h"
#include "storeorders/cnford.h"
#include "storeorders/velto01.h"
#include "storeorders/velto02.h"
#include "storeorders/velto02a.h"
#include "storeorders/velto03.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

using testing_support::click;

class Menus : public ::testing::Test {
 protected:
  // Stores the smallest ordine row that is enough for counting: an EAN, one package and a
  // department letter.
  void listRow(const QString& ean, const char* tipord) {
    drive.order()->insert("ordine", {{"eanrig", ean}, {"colli", 1.0}, {"tipord", tipord}});
  }
  int rows() { return TestDrive::count(drive.order(), "ordine"); }
  TestDrive drive;
};

// Each case is a MainOrd button name, the letter it must store, and the title and colour velto01
// must then show. Closing velto01 after each case lets the next button load a new one.
TEST_F(Menus, EachDepartmentOpensTheOrderMenuWithItsTitleAndColour) {
  struct Case {
    const char* button;
    const char* letter;
    const char* title;
    uint32_t colour;
  } cases[] = {{"Command12", "T", "GESTIONE ORDINI SALA", 0xC0E0FF},
               {"Command13", "M", "GESTIONE ORDINI FRESCHI", 0x80FFFF},
               {"Command2", "O", "GESTIONE ORDINI NON FOOD", 0x80FF80},
               {"Command3", "S", "GESTIONE ORDINI SURGELATI", 0xFFFFC0}};
  MainOrd* m = forms::show<MainOrd>();
  ASSERT_TRUE(m);
  // Showing MainOrd alone sets utente to 1.
  EXPECT_EQ(Modulo1.utente, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A non-blank EAN before each click shows that loading velto01 blanks eansel to 13 spaces.
    Modulo1.eansel = "8000000000011";
    click(forms::control<forms::CommandButton>(m, c.button));
    EXPECT_EQ(Modulo1.repsel.str(), c.letter);
    velto01* v = forms::loaded<velto01>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Command1->text(), c.title);
    for (auto* b : {v->Command12, v->Command13, v->Command2, v->Command3, v->Command5})
      EXPECT_EQ(b->backColor(), c.colour) << b->objectName().toStdString();
    EXPECT_EQ(v->Command12->text(), "Inserisco Articoli");
    EXPECT_EQ(v->Command13->text(), "Vedo Ordine");
    EXPECT_EQ(v->Command2->text(), "Confermo Ordine");
    EXPECT_EQ(v->Command3->text(), "Cancello Ordine");
    EXPECT_EQ(v->Command5->text(), "Uscita");
    EXPECT_EQ(v->Command6->backColor(), 0xC0E0FFu);  // "Inserimento Libero" keeps its own
    EXPECT_EQ(v->Command1->backColor(), 0x80000016u);
    EXPECT_TRUE(v->Command4->isHidden());
    EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
    click(v->Command5);
    // Command5 unloads only velto01. MainOrd stays loaded, and the same instance is reused for the
    // next case.
    EXPECT_EQ(forms::loaded<velto01>(), nullptr);
    EXPECT_EQ(forms::loaded<MainOrd>(), m);
  }
  click(m->Command5);
  EXPECT_EQ(forms::loaded<MainOrd>(), nullptr);
}

TEST_F(Menus, AnOrderMenuKeepsItsDepartmentWhileLoaded) {
  Modulo1.repsel = "M";
  velto01* v = forms::show<velto01>();
  ASSERT_TRUE(v);
  Modulo1.repsel = "S";
  // A second show returns the form that is already loaded. The title was set from "M" at the first
  // load, and the later "S" is ignored.
  EXPECT_EQ(forms::show<velto01>(), v);
  EXPECT_EQ(v->Command1->text(), "GESTIONE ORDINI FRESCHI");
}

// Any letter outside T, M, O and S, including an empty one, keeps the title and colours from the
// form design.
TEST_F(Menus, AnyOtherLetterKeepsTheDesignTitleAndColours) {
  for (const char* letter : {"C", ""}) {
    Modulo1.repsel = letter;
    velto01* v = forms::show<velto01>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Command1->text(), "GESTIONE ORDINI");
    EXPECT_EQ(v->Command12->backColor(), 0xC0C0FFu);
    EXPECT_EQ(v->Command13->backColor(), 0xC0E0FFu);
    EXPECT_EQ(v->Command2->backColor(), 0xC0FFC0u);
    EXPECT_EQ(v->Command3->backColor(), 0xE0E0E0u);
    EXPECT_EQ(v->Command5->backColor(), 0xE0E0E0u);
    // Unloading makes the next show load the form again and read the new letter, instead of
    // returning this instance.
    v->unload();
  }
}

TEST_F(Menus, CancelloOrdineAsksAndOnYesEmptiesEveryDepartment) {
  // One row per department. Even with "S" chosen, a Yes below empties all four rows.
  for (const char* t : {"T", "M", "O", "S"}) listRow(QString("800000000001") + t, t);
  Modulo1.repsel = "S";
  velto01* v = forms::show<velto01>();
  ASSERT_TRUE(v);

  // When no answer has been set, the message takes the default, and the four rows stay.
  click(v->Command3);  // no answer given: the default No
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
  EXPECT_EQ(drive.msg.calls().back().title, "Cancellazione Ordine");
  EXPECT_EQ(drive.msg.lastStyle(), 276);
  EXPECT_EQ(rows(), 4);

  drive.msg.answer(forms::vbNo);
  click(v->Command3);
  EXPECT_EQ(rows(), 4);

  drive.msg.answer(forms::vbYes);
  click(v->Command3);
  EXPECT_EQ(rows(), 0);

  drive.msg.answer(forms::vbYes);
  click(v->Command3);  // an empty list stays empty, and nothing more is said
  EXPECT_EQ(rows(), 0);
  // Four clicks give four questions. Emptying a table that is already empty says nothing more.
  EXPECT_EQ(drive.msg.count(), 4u);
}

TEST_F(Menus, TheOrderMenuOpensEntryListPostingAndFreeReading) {
  Modulo1.repsel = "T";
  velto01* v = forms::show<velto01>();
  ASSERT_TRUE(v);
  click(v->Command12);
  EXPECT_NE(forms::loaded<velto02>(), nullptr);
  click(v->Command13);
  EXPECT_NE(forms::loaded<velto03>(), nullptr);
  click(v->Command2);
  EXPECT_NE(forms::loaded<cnford>(), nullptr);
  click(v->Command6);
  EXPECT_NE(forms::loaded<velto02a>(), nullptr);
  // Opening the other screens leaves this velto01 loaded.
  EXPECT_EQ(forms::loaded<velto01>(), v);
}

// The walk a store makes on the demo drive: log in, pick "SECCHI", scan, confirm 3.
TEST_F(Menus, OnTheDemoDriveAScanAndThreePackagesShowInTheTotal) {
  drive.fillWithDemo();
  // After the demo data is loaded, the shared state is reset to its defaults, so the walk starts
  // as a freshly started program would.
  Modulo1 = Modulo1State{};
  veltom* menu = forms::show<veltom>();
  ASSERT_TRUE(menu);
  click(menu->Command3);  // ACCEDI
  click(menu->Command12);  // Ordini a Fornitore
  MainOrd* departments = forms::loaded<MainOrd>();
  ASSERT_TRUE(departments);
  // On this walk, the SECCHI button stores the letter "T", as the query at the end checks.
  click(departments->Command12);  // SECCHI
  velto01* orders = forms::loaded<velto01>();
  ASSERT_TRUE(orders);
  click(orders->Command12);
  velto02* entry = forms::loaded<velto02>();
  ASSERT_TRUE(entry);
  entry->activateWindow();
  // Keys are only delivered to the active window, so the wait comes before anything is typed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(entry));

  const std::vector<QString> eans = testing_support::demoEans(drive.order(), "articolo", 1);
  const QString ean = eans.empty() ? QString() : eans.front();
  // The test needs a full 13-character EAN of a demo article.
  ASSERT_EQ(ean.size(), 13);
  testing_support::typeEnter(entry->eanw, ean);
  EXPECT_FALSE(entry->descrw->text().isEmpty());
  EXPECT_FALSE(entry->descrw->text().startsWith("????"));
  EXPECT_FALSE(entry->Prezzow->text().isEmpty());
  testing_support::typeEnter(entry->quanw, "3");
  // Three packages entered give a total of "3", and a single "T" row with colli 3 is stored.
  EXPECT_EQ(entry->totqw->text(), "3");
  EXPECT_EQ(TestDrive::count(drive.order(), "ordine", "eanrig = ? AND tipord = 'T' AND colli = 3",
                             {db::Value(ean)}),
            1);
  // Any message at all fails the walk, and each one is reported with its text.
  for (const auto& call : drive.msg.calls()) ADD_FAILURE() << call.text.toStdString();
}

}  // namespace
