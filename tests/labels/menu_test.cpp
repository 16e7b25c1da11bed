/*
 * Tests the label menu (velto07): how it is reached from the main menu, its buttons and tab order,
 * the screens it opens, and "Annullo selezione" (Command3), which clears the first field of every
 * marked EAN row in one go. A successful clearing hides Command3 and shows Label1 in its place
 * until the menu is closed and opened again. A failed clearing keeps every mark, reports once as
 * critical, and leaves the button for another try. Tables and marks are laid through the LabelTest
 * fixture's helpers.
 */
#include <sqlite3.h>

#include <QApplication>
#include <QTest>

#include "data/modulo1.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels/velto10.h"
#include "labels_fixture.h"
#include "shell/veltom.h"

namespace {

using labels_test::kUnmarked;
using labels_test::Mark;
using labels_test::marked;
using testing_support::click;
using testing_support::TestDrive;

class LabelMenu : public labels_test::LabelTest {
 protected:
  // Each test opens its own menu through openScreen on the tables the test has just laid.
  velto07* open() { return testing_support::openScreen<velto07>(); }
};

TEST_F(LabelMenu, FrontaliniOnTheMainMenuOpensItWithNoCurrentEan) {
  drive.order()->insert("clienti", {{"codcliente", 1}, {"dsccliente", "SUPERMERCATO"}, {"cogru", 0}});
  veltom* m = forms::show<veltom>();
  ASSERT_NE(m, nullptr);
  click(m->Command3);
  // An EAN is selected before the menu opens, so the blank check below shows that opening the menu
  // resets the selection.
  Modulo1.eansel = "8000000000011";
  click(m->Command2);
  velto07* menu = forms::loaded<velto07>();
  ASSERT_NE(menu, nullptr);
  // The reset selection is thirteen spaces, not an empty string.
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(drive.msg.count(), 0u);
  click(menu->Command5);
  EXPECT_EQ(forms::loaded<velto07>(), nullptr);
  EXPECT_NE(forms::loaded<veltom>(), nullptr);
}

TEST_F(LabelMenu, ButtonsColoursAndTabOrder) {
  velto07* menu = open();
  ASSERT_NE(menu, nullptr);
  struct Button {
    forms::CommandButton* b;
    const char* caption;
    uint32_t colour;
  } buttons[] = {{menu->Command1, "STAMPA FRONTALINI", 0x00FF00}, {menu->Command12, "Inserisco Articoli", 0x80FF80},
                 {menu->Command13, "Vedo Articoli", 0x80FF80},     {menu->Command2, "Controllo/Modifica Prezzi", 0x80FF80},
                 {menu->Command3, "Annullo selezione", 0x80FF80},  {menu->Command5, "Uscita", 0x8080FF}};
  for (const Button& b : buttons) {
    EXPECT_EQ(b.b->text(), b.caption);
    EXPECT_EQ(b.b->backColor(), b.colour) << b.caption;
    EXPECT_TRUE(b.b->isVisibleTo(menu)) << b.caption;
  }
  EXPECT_EQ(menu->Label1->text(), "ELABORAZIONE TERMINATA");
  // The notice lies under "Annullo selezione".
  EXPECT_EQ(menu->Label1->geometry(), menu->Command3->geometry());
  // Focus starts on Command2, and five Tabs must visit the other five buttons in this order, with
  // Command3 last.
  EXPECT_EQ(QApplication::focusWidget(), menu->Command2);
  std::vector<QWidget*> order{menu->Command2};
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{menu->Command2, menu->Command5, menu->Command12, menu->Command13,
                                          menu->Command1, menu->Command3}));
  // The heading does nothing.
  click(menu->Command1);
  // Command1 opens nothing, so the menu stays the only loaded form.
  EXPECT_EQ(forms::loadedForms().size(), 1u);
}

TEST_F(LabelMenu, OpensTheMarkingScreenAndTheList) {
  velto07* menu = open();
  click(menu->Command12);
  EXPECT_NE(forms::loaded<velto08>(), nullptr);
  click(menu->Command13);
  EXPECT_NE(forms::loaded<velto10>(), nullptr);
  EXPECT_NE(forms::loaded<velto07>(), nullptr);
}

TEST_F(LabelMenu, AnnulloSelezioneClearsEveryMarkAndOnlyTheMark) {
  article(1, "PASTA", {"8000000000011", "8000000000028"});
  article(2, "RISO", {"8000000000035"});
  article(3, "SALE", {"8000000000042", "8000000000059"});
  setMark("8000000000011", marked(3, 17));
  setMark("8000000000028", marked(1, 18));
  // Only rows whose first field is "S" count as marked; the next two rows ("" and "N") check that
  // other values are left alone.
  setMark("8000000000035", {"S", "S", db::Value(), db::Value()});  // the price change's mark
  setMark("8000000000042", {"", "S", 2.0, 9});                     // cleared before
  setMark("8000000000059", {"N", db::Value(), db::Value(), 4});
  velto07* menu = open();
  click(menu->Command3);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // Clearing blanks only the first field: marked(3, 17) becomes {"", "S", 3.0, 17}, with the other
  // three fields kept.
  EXPECT_EQ(mark("8000000000011"), (Mark{"", "S", 3.0, 17}));
  EXPECT_EQ(mark("8000000000028"), (Mark{"", "S", 1.0, 18}));
  EXPECT_EQ(mark("8000000000035"), (Mark{"", "S", db::Value(), db::Value()}));
  EXPECT_EQ(mark("8000000000042"), (Mark{"", "S", 2.0, 9}));
  EXPECT_EQ(mark("8000000000059"), (Mark{"N", db::Value(), db::Value(), 4}));
  // After success the button is hidden and the notice, which shares its geometry, shows in its
  // place.
  EXPECT_FALSE(menu->Command3->isVisibleTo(menu));
  EXPECT_TRUE(menu->Label1->isVisibleTo(menu));
  EXPECT_TRUE(menu->Command12->isVisibleTo(menu));
}

TEST_F(LabelMenu, WithNoMarkTheClearingChangesNothingAndSaysItIsDone) {
  article(1, "PASTA", {"8000000000011"});
  const auto before = allMarks();
  velto07* menu = open();
  click(menu->Command3);
  // With nothing marked, the clearing still counts as done: nothing changes, no message appears,
  // and the notice replaces the button.
  EXPECT_EQ(allMarks(), before);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_FALSE(menu->Command3->isVisibleTo(menu));
  EXPECT_TRUE(menu->Label1->isVisibleTo(menu));
}

TEST_F(LabelMenu, ASecondClearingNeedsTheMenuOpenedAgain) {
  article(1, "PASTA", {"8000000000011"});
  velto07* menu = open();
  click(menu->Command3);
  setMark("8000000000011", marked(1, 1));
  // Brought forward, the menu stays as it was.
  click(menu->Command12);
  // show() returns the menu already loaded rather than a new one, so its hidden button stays
  // hidden.
  ASSERT_EQ(forms::show<velto07>(), menu);
  EXPECT_FALSE(menu->Command3->isVisibleTo(menu));
  click(menu->Command5);
  // Only closing with Command5 and opening again brings Command3 back.
  menu = open();
  ASSERT_TRUE(menu->Command3->isVisibleTo(menu));
  click(menu->Command3);
  EXPECT_EQ(mark("8000000000011").flagean, db::Value(""));
}

// A failure half-way leaves every mark, tells staff after the transaction
// has ended, and keeps the button for another try.
TEST_F(LabelMenu, AFailedClearingLeavesEveryMark) {
  // spoil sets up the fault before the click, mend removes it before the checks, and said is the
  // critical text expected.
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
    const char* said;
  };
  const Case cases[] = {
      {"a row refused",
       [&] {
         // The trigger refuses only the update of the third marked row, so the two rows updated
         // before it must be rolled back too.
         data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF flagean ON codean WHEN old.eanare = '8000000000042' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [&] { data()->execute("DROP TRIGGER refuse"); },
       "Le etichette non sono state annullate: L'archivio ha rifiutato i dati."},
      // Another terminal reads on: the commit can't have the file.
      {"the commit waits too long", [&] { holdData("BEGIN; SELECT count(*) FROM codean;"); },
       [&] { releaseData(); },
       "Le etichette non sono state annullate: Un altro terminale sta usando l'archivio: riprova tra poco."},
  };
  article(1, "PASTA", {"8000000000011", "8000000000028"});
  article(2, "RISO", {"8000000000035", "8000000000042"});
  setMark("8000000000011", marked(3, 1));
  setMark("8000000000028", marked(1, 2));
  setMark("8000000000042", marked(2, 3));
  const auto before = allMarks();
  watchTransactionsAtMessages();
  for (const Case& c : cases) {
    // The log is cleared so each case sees only its own single message box.
    forms::msgBoxLog().clear();
    c.spoil();
    velto07* menu = open();
    click(menu->Command3);
    c.mend();
    EXPECT_EQ(allMarks(), before) << c.name;
    ASSERT_EQ(forms::msgBoxLog().size(), 1u) << c.name;
    EXPECT_EQ(forms::msgBoxLog().back().style, forms::vbCritical) << c.name;
    EXPECT_EQ(forms::msgBoxLog().back().text, c.said) << c.name;
    EXPECT_FALSE(transactionOpenAtAMessage) << c.name;
    EXPECT_TRUE(menu->Command3->isVisibleTo(menu)) << c.name;
    // Once the cause is gone, the next try clears them all.
    click(menu->Command3);
    EXPECT_EQ(markedRows(), 0) << c.name;
    // The menu is closed and the same three marks are laid again, so the next case starts from
    // before.
    click(menu->Command5);
    setMark("8000000000011", marked(3, 1));
    setMark("8000000000028", marked(1, 2));
    setMark("8000000000042", marked(2, 3));
  }
}

}  // namespace
