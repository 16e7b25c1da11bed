/*
 * Tests what `Command6` ("ALTRI") on `veltom` does. It takes the supplier of the first usable
 * pending row in `ordine`, then `carico`, then `resi`. If there is none, it shows `pippa` with
 * `flex1` listing `fornitori` by name. Rows clicked in the grid set the choice, `Command8` goes
 * back and `Command9` confirms. The order and configuration paths are switched to the data
 * database, and every way out of the supplier side gives the store its own paths back.
 * `SupplierChoice` adds helpers that write rows into the data database. Tests that loop reset the
 * global `Modulo1` fields and reshow `veltom`, because that state outlives any single click.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <tuple>
#include <vector>

#include "data/modulo1.h"
#include "data/schema.h"
#include "base/drives.h"
#include "shell/veltom.h"
#include "storeorders/velto02.h"
#include "supplier/menus.h"
#include "supplier/supplierentry.h"
#include "support/fixture.h"
#include "support/mainmenu.h"

using testing_support::TestDrive;

namespace {

using testing_support::click;

class SupplierChoice : public testing_support::MainMenuTest {
 protected:
  // Adds a pending row to `ordine`, `carico` or `resi` in the data database, with a fixed EAN and
  // the given supplier code and name. Null and out-of-range values are passed through unchanged.
  void pending(const char* table, const db::Value& codfor, const db::Value& desfor) {
    drive.data()->insert(table, {{"eanrig", "8001234567890"}, {"codfor", codfor}, {"desfor", desfor}});
  }
  // Adds one supplier to `fornitori` in the data database. A Null name keeps that supplier out of
  // the grid.
  void supplier(const db::Value& code, const db::Value& name) {
    drive.data()->insert("fornitori", {{"codfornitore", code}, {"dscfornitore", name}});
  }
  // `isVisibleTo` follows `pippa`'s own show and hide state relative to `m`, whether or not the
  // window itself is on screen.
  bool gridShown() const { return m->pippa->isVisibleTo(m); }
};

// All three tables hold a row, and `ordine` wins, so supplier 12 is chosen. The name is padded to
// 45 characters. No message box is raised and no grid is shown.
TEST_F(SupplierChoice, PendingOrderRowChoosesItsSupplierAtOnce) {
  pending("ordine", 12, "ORDINE SRL");
  pending("carico", 13, "CARICO SRL");
  pending("resi", 14, "RESI SRL");
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.forsel, 12);
  EXPECT_EQ(Modulo1.nomfor, QString("ORDINE SRL").leftJustified(45));
  // Every path now means the data database.
  EXPECT_EQ(Modulo1.dbdati, TestDrive::dataPath);
  EXPECT_EQ(Modulo1.dbord, TestDrive::dataPath);
  EXPECT_EQ(Modulo1.dbconf, TestDrive::dataPath);
  EXPECT_FALSE(gridShown());
  // The login panel stays under the supplier menu.
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
}

// First opens the grid and leaves it through `Command8`. `pippa` is then reopened by hand before a
// `resi` row becomes pending.
TEST_F(SupplierChoice, PendingListRunsTheConfirmAndClosesAnOpenGrid) {
  supplier(5, "ALFA SRL");
  click(m->Command6);
  ASSERT_TRUE(gridShown());
  click(m->Command8);
  ASSERT_FALSE(gridShown());

  // The frame is open again when a list becomes pending: the confirm that
  // "ALTRI" runs must close it.
  m->pippa->show();
  pending("resi", 14, "RESI SRL");
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_FALSE(gridShown());
  EXPECT_EQ(Modulo1.forsel, 14);
  EXPECT_EQ(Modulo1.nomfor, QString("RESI SRL").leftJustified(45));
}

TEST_F(SupplierChoice, FirstUsablePendingListDecides) {
  // The 34-character text is padded with 'X' to 60, so the "cut to 45" case shows the name
  // truncated rather than padded.
  const QString sixty = QString("FORNITORE CON UN NOME MOLTO LUNGO ").leftJustified(60, u'X');
  ASSERT_EQ(sixty.size(), 60);
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, db::Value, db::Value>> rows;
    int16_t forsel;
    QString nomfor;
  } cases[] = {
      {"goods receipt before returns", {{"carico", 13, "CARICO SRL"}, {"resi", 14, "RESI SRL"}}, 13, "CARICO SRL"},
      {"returns alone", {{"resi", 14, "RESI SRL"}}, 14, "RESI SRL"},
      {"name cut to 45", {{"carico", 15, sixty}}, 15, sixty.left(45)},
      {"code with a fraction rounds", {{"ordine", 2.5, "MEZZO"}}, 2, "MEZZO"},
      {"Null name gives blanks", {{"resi", 16, db::Value()}}, 16, ""},
      {"Null code is passed over",
       {{"ordine", db::Value(), "SENZA CODICE"}, {"carico", 13, "CARICO SRL"}}, 13, "CARICO SRL"},
      {"code too big for 16 bits is passed over",
       {{"ordine", 70000, "TROPPO"}, {"carico", -40000, "TROPPO"}, {"resi", 14, "RESI SRL"}}, 14, "RESI SRL"},
      {"code that is no number is passed over", {{"carico", "abc", "TESTO"}, {"resi", 14, "RESI SRL"}}, 14,
       "RESI SRL"},
  };
  // Each case clears the forms and all three pending tables, resets the choice and reshows
  // `veltom`, so it starts from nothing left over by the previous case.
  for (const auto& c : cases) {
    testing_support::unloadAllForms();
    for (const char* t : {"ordine", "carico", "resi"}) drive.data()->execute(QString("DELETE FROM %1").arg(t));
    for (const auto& [table, codfor, desfor] : c.rows) pending(table, codfor, desfor);
    Modulo1.forsel = 0;
    Modulo1.nomfor.clear();
    m = forms::show<veltom>();
    click(m->Command6);
    EXPECT_EQ(drive.msg.count(), 0u) << c.what;
    EXPECT_EQ(Modulo1.forsel, c.forsel) << c.what;
    EXPECT_EQ(Modulo1.nomfor, c.nomfor.leftJustified(45)) << c.what;
    EXPECT_FALSE(gridShown()) << c.what;
  }
}

// A Null code and 99999, which is beyond the 16-bit range, are both unusable. The grid is offered
// instead: a header plus one supplier gives 2 rows.
TEST_F(SupplierChoice, NoUsablePendingRowOffersTheGrid) {
  pending("ordine", db::Value(), "SENZA CODICE");
  pending("carico", 99999, "FUORI");
  supplier(7, "UNICO SRL");
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_TRUE(gridShown());
  ASSERT_EQ(m->flex1->rows(), 2);
  EXPECT_EQ(m->flex1->textMatrix(1, 2), "UNICO SRL");
}

// Supplier 4 has no name, so 3 suppliers plus the header give 4 rows. "Alfa", "BETA", "zeta" is
// their order by name, not by code.
TEST_F(SupplierChoice, GridListsSuppliersByName) {
  supplier(3, "zeta alimentari");
  supplier(1, "Alfa srl");
  supplier(2, "BETA SPA");
  supplier(4, db::Value());  // no name: not listed
  Modulo1.nomcli = "SUPERMERCATO";
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.dbord, TestDrive::dataPath);
  EXPECT_TRUE(gridShown());
  // When the grid is shown, `pippa` moves to `px(840)`, `selfor0` hides, and `Label1` shows
  // `nomcli` padded to 35.
  EXPECT_EQ(m->pippa->pos(), QPoint(0, forms::px(840)));
  EXPECT_FALSE(m->selfor0->isVisibleTo(m));
  EXPECT_EQ(m->Label1->text(), QString("SUPERMERCATO").leftJustified(35));

  auto* g = m->flex1;
  ASSERT_EQ(g->rows(), 4);
  EXPECT_EQ(g->textMatrix(0, 1), "Codice");
  EXPECT_EQ(g->textMatrix(0, 2), "Descrizione");
  const char* names[] = {"Alfa srl", "BETA SPA", "zeta alimentari"};
  const char* codes[] = {"1", "2", "3"};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(g->textMatrix(r, 1), codes[r - 1]);
    EXPECT_EQ(g->textMatrix(r, 2), names[r - 1]);
  }
  // Column 0 has width 0, so only the code and name columns show.
  EXPECT_EQ(g->colWidth(0), 0);
  EXPECT_EQ(g->colWidth(1), 900);
  EXPECT_EQ(g->colWidth(2), 2800);
}

// A click on row 2 takes that row's supplier: `rigsel` becomes 2 and `artsel` is reset to 0. The
// 60-character name is cut to 45.
TEST_F(SupplierChoice, ClickingRowsChoosesTheSupplier) {
  const QString sixty = QString("B").repeated(60);
  supplier(1, "ALFA SRL");
  supplier(2, sixty);
  click(m->Command6);
  ASSERT_TRUE(gridShown());

  Modulo1.artsel = 99;
  m->flex1->clickCell(2, 2);
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.rigsel, 2);
  EXPECT_EQ(Modulo1.forsel, 2);
  EXPECT_EQ(Modulo1.nomfor, sixty.left(45));

  // The header row chooses nothing.
  Modulo1.artsel = 99;
  // A header click resets `rigsel` and `artsel` to 0 but leaves the supplier chosen before it.
  m->flex1->clickCell(0, 1);
  EXPECT_EQ(Modulo1.rigsel, 0);
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.forsel, 2);
  EXPECT_EQ(Modulo1.nomfor, sixty.left(45));

  m->flex1->clickCell(1, 1);
  EXPECT_EQ(Modulo1.rigsel, 1);
  EXPECT_EQ(Modulo1.forsel, 1);
  EXPECT_EQ(Modulo1.nomfor, QString("ALFA SRL").leftJustified(45));
  EXPECT_TRUE(gridShown());  // the frame waits for the confirm
}

// `Command8` hides the grid and shows `selfor0` again, and keeps the supplier that was clicked.
TEST_F(SupplierChoice, BackButtonReturnsToTheLoginKeepingTheChoice) {
  supplier(5, "ALFA SRL");
  click(m->Command6);
  m->flex1->clickCell(1, 2);
  click(m->Command8);
  EXPECT_FALSE(gridShown());
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
  EXPECT_EQ(Modulo1.forsel, 5);
  EXPECT_EQ(Modulo1.nomfor, QString("ALFA SRL").leftJustified(45));
}

TEST_F(SupplierChoice, ConfirmHidesTheGridWithTheChosenSupplier) {
  supplier(5, "ALFA SRL");
  click(m->Command6);
  m->flex1->clickCell(1, 1);
  click(m->Command9);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_FALSE(gridShown());
  EXPECT_EQ(Modulo1.forsel, 5);
  EXPECT_EQ(Modulo1.nomfor, QString("ALFA SRL").leftJustified(45));
}

// With an empty `fornitori`, only the header row is there. Clicking it leaves the earlier `forsel`
// of 3 in place.
TEST_F(SupplierChoice, NoSupplierAtAllShowsOnlyTheHeader) {
  Modulo1.forsel = 3;
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  ASSERT_TRUE(gridShown());
  EXPECT_EQ(m->flex1->rows(), 1);
  m->flex1->clickCell(0, 2);
  EXPECT_EQ(Modulo1.forsel, 3);
  EXPECT_EQ(Modulo1.rigsel, 0);
}

// The current drive is "d:", so start-up raises exactly one message, the drive check. "ALTRI" then
// builds the default data path from that drive letter as given, "d:", and not from the "D:" used
// to create the file. All three paths end up equal.
TEST(SupplierChoiceAfterRefusedDrive, DataDatabaseTakesTheDefaultOnTheCurrentDrive) {
  TestDrive drive{true, false};
  drives::setDriveFolder('D', drive.folder() + "/d");
  schema::create(*db::Database::create("D:\\vimbo\\dati.mdb"), schema::Db::Data);
  db::Database::open("D:\\vimbo\\dati.mdb")->insert("fornitori",
                                                    {{"codfornitore", 8}, {"dscfornitore", "SUL DISCO D"}});
  drives::setCurrentDrive("d:");
  auto* m = forms::show<veltom>();
  ASSERT_EQ(drive.msg.count(), 1u);  // the drive check
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(Modulo1.dbdati, "d:\\vimbo\\dati.mdb");
  EXPECT_EQ(Modulo1.dbord, Modulo1.dbdati);
  EXPECT_EQ(Modulo1.dbconf, Modulo1.dbdati);
  ASSERT_TRUE(m->pippa->isVisibleTo(m));
  ASSERT_EQ(m->flex1->rows(), 2);
  EXPECT_EQ(m->flex1->textMatrix(1, 2), "SUL DISCO D");
}

// ---- the customer's rows and the store's paths ---------------------------------------

TEST_F(SupplierChoice, OnlyASuppliersRowResumesAList) {
  // The customer's order shares `ordine`: its rows carry no supplier.
  pending("ordine", db::Value(), ".");
  supplier(5, "ALFA SRL");
  Modulo1.forsel = 3;
  click(m->Command6);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_TRUE(gridShown());
  EXPECT_EQ(forms::loaded<veltof>(), nullptr);
  EXPECT_EQ(Modulo1.forsel, 3);

  // A supplier's row after the customer's resumes that supplier.
  testing_support::unloadAllForms();
  // The new row has its own EAN and a code, so it is usable even though the customer's row comes
  // before it.
  drive.data()->insert("ordine", {{"eanrig", "8009999999991"}, {"codfor", 12}, {"desfor", "ORDINE SRL"}});
  m = forms::show<veltom>();
  click(m->Command6);
  EXPECT_FALSE(gridShown());
  EXPECT_EQ(Modulo1.forsel, 12);
  EXPECT_EQ(Modulo1.nomfor, QString("ORDINE SRL").leftJustified(45));
}

// Adds a customer and an article to the order database, and a price list and EAN to the data
// database. It also adds one customer's row in the data database's `ordine`, with no supplier
// code, and supplier 5. Tests can therefore log in and write a store order after leaving the
// supplier side.
class StoreAfterSupplierSide : public SupplierChoice {
 protected:
  void SetUp() override {
    SupplierChoice::SetUp();
    drive.order()->insert("clienti", {{"codcliente", 1}, {"dsccliente", "MARKET VERDI"}, {"cogru", 0}});
    drive.order()->insert("articolo", {{"codart", 10}, {"desart", "LATTE"}, {"imbart", 6.0}, {"przart", 1.0},
                                       {"ivart", "10"}, {"umart", "PZ"}});
    drive.order()->insert("codean", {{"eanare", "8000000000017"}, {"codare", 10}});
    drive.data()->insert("listi01", {{"codart", 10}, {"desart", "LATTE"}, {"przpub", 1.5}});
    drive.data()->insert("codean", {{"eanare", "8000000000017"}, {"codare", 10}});
    // A customer's order is under way in the data database.
    drive.data()->insert("ordine", {{"eanrig", "8000000000017"}, {"colli", 2.0}, {"desfor", "."}});
    supplier(5, "ALFA SRL");
  }
  // Chooses supplier 5 through the grid and confirms it. A fatal assert here ends only this
  // helper, so the calling test carries on after a failure.
  void toSupplierMenu() {
    click(m->Command6);
    m->flex1->clickCell(1, 1);
    click(m->Command9);
    ASSERT_NE(forms::loaded<veltof>(), nullptr);
    ASSERT_EQ(Modulo1.dbord, TestDrive::dataPath);
  }
};

TEST_F(StoreAfterSupplierSide, LeavingTheSupplierMenuGivesTheStoreItsOrderDatabaseBack) {
  toSupplierMenu();
  // `Command5` on `veltof` returns the order and configuration paths to the order database. The
  // data path stays where it was.
  click(forms::loaded<veltof>()->Command5);
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
  EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath);
  EXPECT_EQ(Modulo1.dbconf, TestDrive::orderPath);
  EXPECT_EQ(Modulo1.dbdati, TestDrive::dataPath);

  click(m->Command3);  // "ACCEDI"
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(m->Label1->text(), QString("MARKET VERDI").leftJustified(35));
  EXPECT_TRUE(m->Command12->isVisibleTo(m));

  // A store order line goes into the order database, never the customer's list.
  Modulo1.repsel = "T";
  // The order line for quantity 3 must land in the order database with `tipord` 'T'. The data
  // database keeps only the customer's row, with `colli` 2 and a Null `tipord`.
  velto02* s = testing_support::openScreen<velto02>();
  testing_support::typeEnter(s->eanw, "8000000000017");
  testing_support::typeEnter(s->quanw, "3");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(drive.order(), "ordine", "tipord = 'T' AND colli = 3"), 1);
  EXPECT_EQ(TestDrive::count(drive.data(), "ordine"), 1);
  EXPECT_EQ(TestDrive::count(drive.data(), "ordine", "colli = 2 AND tipord IS NULL"), 1);
}

TEST_F(StoreAfterSupplierSide, TheStoreLoginWaitsUntilTheSupplierMenuIsLeft) {
  toSupplierMenu();
  // The supplier side's screens close with their menu: they write through
  // the paths it gives back.
  forms::show<velto02f>();
  // While `veltof` is loaded, both login buttons are refused with a message, `Command12` stays
  // hidden and the paths stay on the data database.
  click(m->Command3);
  EXPECT_EQ(drive.msg.lastText(),
            QString::fromUtf8("Attenzione !!  Prima di accedere uscire dal menu dei fornitori."));
  EXPECT_FALSE(m->Command12->isVisibleTo(m));
  EXPECT_EQ(Modulo1.dbord, TestDrive::dataPath);
  click(m->Command4);  // "......" the same
  EXPECT_EQ(drive.msg.count(), 2u);
  EXPECT_EQ(Modulo1.dbconf, TestDrive::dataPath);

  // Leaving `veltof` also unloads `velto02f`, which was opened under it.
  click(forms::loaded<veltof>()->Command5);
  EXPECT_EQ(forms::loaded<velto02f>(), nullptr);
  // "ALTRI" again points the paths at the data database once more, and the
  // exit gives back the store's, not the data database's.
  click(m->Command6);
  click(m->Command9);
  click(forms::loaded<veltof>()->Command5);
  EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath);
}

// A resumed list leaves the login panel, and "ALTRI" on it, under the menu.
TEST_F(StoreAfterSupplierSide, ALTRIWhileTheSupplierMenuIsOpenKeepsItsSupplier) {
  // The `resi` row is resumed at once, so supplier 14 is chosen without the grid.
  pending("resi", 14, "RESI SRL");
  click(m->Command6);
  ASSERT_EQ(Modulo1.forsel, 14);
  velto02r* r = forms::show<velto02r>();
  // Another terminal's order to supplier 12 is now pending.
  pending("ordine", 12, "ORDINE SRL");
  // `Command6` stays visible under the supplier menu. Clicking it again must keep supplier 14 and
  // the open `velto02r`, even though an `ordine` row would otherwise win.
  ASSERT_TRUE(m->Command6->isVisible());
  click(m->Command6);
  EXPECT_EQ(Modulo1.forsel, 14);
  EXPECT_EQ(Modulo1.nomfor, QString("RESI SRL").leftJustified(45));
  EXPECT_EQ(forms::loaded<velto02r>(), r);
  EXPECT_EQ(Modulo1.dbord, TestDrive::dataPath);
}

TEST_F(StoreAfterSupplierSide, EveryWayOutOfTheSupplierSideGivesTheStoreItsPathsBack) {
  struct Way {
    const char* what;
    std::function<void(veltom* m)> leave;
  } ways[] = {
      // The supplier grid's own way back, before any supplier menu.
      {"the grid's exit", [](veltom* m) {
         click(m->Command6);
         click(m->Command8);
       }},
      // The supplier menu's window closed instead of its exit button.
      {"the menu's window closed", [](veltom* m) {
         click(m->Command6);
         m->flex1->clickCell(1, 1);
         click(m->Command9);
         forms::show<velto02f>();
         forms::loaded<veltof>()->close();
         EXPECT_EQ(forms::loaded<velto02f>(), nullptr);
       }},
      // "ALTRI" once more after one that failed once it had taken the paths
      // over: the paths kept from the first are the store's.
      {"the grid's exit after a failed ALTRI", [this](veltom* m) {
         // Renaming `fornitori` makes "ALTRI" fail with a critical message after it has switched
         // the paths. The table is renamed back before the second attempt.
         drive.data()->execute("ALTER TABLE fornitori RENAME TO fornitori_altrove");
         click(m->Command6);
         ASSERT_EQ(drive.msg.lastStyle(), forms::vbCritical);
         ASSERT_TRUE(m->Command6->isVisible());
         drive.data()->execute("ALTER TABLE fornitori_altrove RENAME TO fornitori");
         drive.msg.clear();
         click(m->Command6);
         click(m->Command8);
       }},
  };
  // Each way starts from a default `Modulo1`, a freshly shown `veltom` and no messages.
  // Afterwards, both paths must be the order database and "ACCEDI" must reach the menu buttons.
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    testing_support::unloadAllForms();
    Modulo1 = Modulo1State{};
    m = forms::show<veltom>();
    drive.msg.clear();
    w.leave(m);
    EXPECT_TRUE(m->selfor0->isVisibleTo(m));
    EXPECT_EQ(Modulo1.dbord, TestDrive::orderPath);
    EXPECT_EQ(Modulo1.dbconf, TestDrive::orderPath);
    click(m->Command3);  // "ACCEDI"
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    EXPECT_TRUE(m->Command12->isVisibleTo(m));
  }
}

}  // namespace
