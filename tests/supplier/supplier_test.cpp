/*
 * Tests of the supplier order and return screens, their menus and their lists, driven as a user
 * would: widgets are filled, Enter is typed or buttons are clicked, then rows in the "ordine" and
 * "resi" tables and the message boxes recorded in drive.msg are checked. The SupplierSide fixture
 * points the global Modulo1 at the test drive's database, selects supplier 7 with a 45-character
 * name and seeds three articles, each with an EAN. Entry screens (velto02f for orders, velto02r
 * for returns) share the SupplierEntry fields. The work-list menus share WorkListMenu, and the
 * lists are velto03f and velto03r. The last tests start from the main menu through MainMenuTest,
 * or on the filled demo drive.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "screens/look.h"
#include "shell/veltom.h"
#include "supplier/menus.h"
#include "supplier/supplierentry.h"
#include "supplier/supplierlists.h"
#include "support/fixture.h"
#include "support/mainmenu.h"

using testing_support::click;
using testing_support::gridColumn;
using testing_support::openScreen;
using testing_support::pad;
using testing_support::TestDrive;
using testing_support::typeEnter;

namespace {

// Text expected in drive.msg when a write is asked for but the screen holds no article, or when a
// scanned EAN's article is missing from listi01.
const QString kNoArticle = "ATTENZIONE !!!! Articolo inesistente ...";
// Blank-padded to 45 characters: veltof's label shows it whole, while written rows keep only its
// first 35 characters in desfor.
const QString kLongName = QString("FORNITORE DAL NOME DAVVERO MOLTO LUNGO SPA").leftJustified(45);

// After "ALTRI": one database, a supplier chosen, a few articles.
class SupplierSide : public ::testing::Test {
 protected:
  // Runs before each test on a fresh drive, so every test starts with empty work lists and
  // articles 101 to 103 reachable both by EAN and by code.
  void SetUp() override {
    // All three paths share one file, so the screens read articles and write orders, returns and
    // configuration in the same database the checks query.
    Modulo1.dbord = Modulo1.dbdati = Modulo1.dbconf = TestDrive::dataPath;
    Modulo1.forsel = 7;
    Modulo1.nomfor = kLongName;
    article(101, "PASTA DI SEMOLA 500G", 12, 0.8, 1.2, "ALIMENTARI SECCHI E CONSERVE");
    article(102, "OLIO EXTRA VERGINE 1L", 6, 4.5, 6.9, "OLI");
    article(103, "ZUCCHERO 1KG", 10, 0.7, 1.1, "DOLCIFICANTI");
    ean("8001000000011", 101);
    ean("8001000000028", 102);
    ean("8001000000035", 103);
  }
  // Seeds a price-list row: imb is the pack size that multiplies colli into quantita, cost
  // (przart) is what a written row stores as prezzo, and VAT and unit are always "10" and "PZ".
  void article(qlonglong code, const QString& desart, double imb, double cost, double price, const QString& gru) {
    drive.data()->insert("listi01", {{"codart", code}, {"desart", desart}, {"imbart", imb}, {"przart", cost},
                                     {"przpub", price}, {"ivart", "10"}, {"umart", "PZ"}, {"desgru", gru}});
  }
  // Maps an EAN to an article code in codean, the table the entry screen looks the scanned code up
  // in.
  void ean(const QString& e, qlonglong code) { drive.data()->insert("codean", {{"eanare", e}, {"codare", code}}); }
  // Counts rows of a table, optionally filtered by a where clause whose ? placeholders are bound
  // in order from p.
  int rows(const QString& table, const QString& where = QString(), const std::vector<db::Value>& p = {}) {
    return TestDrive::count(drive.data(), table, where, p);
  }
  // Rows of table keyed by eanrig; the tests expect at most one per EAN and use eof() to prove a
  // row is absent.
  db::Recordset row(const QString& table, const QString& eanrig) {
    return drive.data()->query("SELECT * FROM " + table + " WHERE eanrig = ?", {eanrig});
  }
  // Seeds a work-list row for supplier 7 as if entered earlier, with no article data beyond
  // description and colli.
  void listed(const QString& table, const QString& e, const QString& d, double colli) {
    drive.data()->insert(table, {{"eanrig", e}, {"descrizione", d}, {"colli", colli}, {"codfor", 7}});
  }

  TestDrive drive;
};

// ---- entry ------------------------------------------------------------------

TEST_F(SupplierSide, ScanWritesTheRowWithSupplierAndReplacesItsPacks) {
  // openScreen returns null when the screen fails to load, hence the ASSERT before any widget is
  // touched.
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  // An empty quantity box at scan time still writes one pack.
  EXPECT_EQ(s->quanw->text(), "");
  typeEnter(s->eanw, "8001000000011");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  db::Recordset r = row("ordine", "8001000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 101);
  EXPECT_EQ(r["colli"].toDouble(), 1);
  // quantita is colli times the pack size: 1 × 12 = 12.
  EXPECT_EQ(r["quantita"].toDouble(), 12);
  EXPECT_EQ(r["imballo"].toDouble(), 12);
  EXPECT_EQ(r["prezzo"].toDouble(), 0.8);
  EXPECT_EQ(r["unitam"].toString(), "PZ");
  EXPECT_EQ(r["iva"].toString(), "10");
  EXPECT_EQ(r["descrizione"].toString(), "PASTA DI SEMOLA 500G");
  EXPECT_EQ(r["codfor"].toLongLong(), 7);
  EXPECT_EQ(r["desfor"].toString(), kLongName.left(35));
  // desgru keeps the first 20 characters of the group name.
  EXPECT_EQ(r["desgru"].toString(), QString("ALIMENTARI SECCHI E CONSERVE").left(20));
  // After a write the quantity box proposes 1 again, and totqw sums colli over the table.
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->totqw->text(), "1");

  // A quantity typed before the scan holds for that scan only, and replaces.
  s->quanw->setText("3");
  typeEnter(s->eanw, "8001000000011");
  // The second scan of the same EAN replaced its row: still one row, with colli 3 rather than 1 +
  // 3.
  EXPECT_EQ(rows("ordine"), 1);
  r = row("ordine", "8001000000011");
  EXPECT_EQ(r["colli"].toDouble(), 3);
  // 3 packs × 12 = 36.
  EXPECT_EQ(r["quantita"].toDouble(), 36);
  EXPECT_EQ(s->quanw->text(), "1");
  typeEnter(s->eanw, "8001000000028");
  EXPECT_EQ(row("ordine", "8001000000028")["colli"].toDouble(), 1);
  // Total 3 + 1 = 4: the replaced row counts once.
  EXPECT_EQ(s->totqw->text(), "4");
  // The order screen leaves the returns table alone.
  EXPECT_EQ(rows("resi"), 0);
}

// Each case first registers its expected key as an EAN of article 103, then empties ordine, so
// exactly the row from this scan is counted.
TEST_F(SupplierSide, CodeRulesKeyTheRow) {
  struct Case {
    const char* typed;
    const char* key;
  } cases[] = {
      {"123", "0000000000123"},
      {"8001000000035", "8001000000035"},
      {"800100000003599", "8001000000035"},
      // The zeros count the typed length, blank included; the key is padded.
      {"80010 000004", "080010000004 "},
  };
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    // Without this lookup row the scan would find no article and write nothing, failing the count
    // for the wrong reason.
    ean(c.key, 103);
    drive.data()->execute("DELETE FROM ordine");
    typeEnter(s->eanw, c.typed);
    EXPECT_EQ(rows("ordine", "eanrig = ?", {QString(c.key)}), 1) << c.typed;
    // A single row overall also proves nothing was written under the raw typed text.
    EXPECT_EQ(rows("ordine"), 1) << c.typed;
  }
}

TEST_F(SupplierSide, ArticleCodeInsideAnUnknownEanAndNotFoundCodes) {
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  // Characters 4 to 12 name article 102.
  typeEnter(s->eanw, "2990000001027");
  // "2990000001027" is not in codean; its characters 4 to 12 are "000000102", article 102, and the
  // row is still keyed by the full scanned code.
  db::Recordset r = row("ordine", "2990000001027");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 102);

  // Neither an EAN nor an article: said in the panel, nothing of the article
  // before stays and nothing is written.
  s->quanw->setText("1");
  typeEnter(s->codcasaw, "101");
  ASSERT_EQ(s->descrw->text(), "PASTA DI SEMOLA 500G");
  typeEnter(s->eanw, "2990000009999");
  EXPECT_EQ(s->descrw->text(), screens::kMissing);
  EXPECT_EQ(s->codcasaw->text(), "");
  EXPECT_EQ(s->imballow->text(), "");
  EXPECT_EQ(rows("ordine"), 1);
  // An unknown code is reported only in the description panel, with no message box.
  EXPECT_EQ(drive.msg.count(), 0u);
  typeEnter(s->quanw, "2");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(rows("ordine"), 1);

  // An EAN whose article is missing from the price list.
  ean("8009999999999", 555);
  typeEnter(s->eanw, "8009999999999");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(rows("ordine"), 1);
}

// Enter and the button check quantities differently: Enter rejects 999999 but takes 0,5, the
// button takes 999999 but rejects 0,5, both take -2, and text or empty input is refused with
// kBadQuantity and an emptied quantity box.
TEST_F(SupplierSide, QuantityChecksOfEnterAndTheButton) {
  struct Case {
    const char* typed;
    bool byButton;
    bool written;
    double colli;
  } cases[] = {
      {"999999", false, false, 0}, {"999999", true, true, 999999}, {"0,5", false, true, 0.5},
      {"0,5", true, false, 0},     {"-2", false, true, -2},         {"-2", true, true, -2},
      {"", false, false, 0},       {"5abc", true, false, 0},        {"abc", false, false, 0},
  };
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    drive.data()->execute("DELETE FROM ordine");
    drive.msg.clear();
    // Opened on a code, the article is shown and nothing is written yet.
    Modulo1.eansel = "8001000000028";
    s->anagr();
    ASSERT_EQ(rows("ordine"), 0);
    ASSERT_EQ(s->quanw->text(), "1");
    s->quanw->setText(c.typed);
    if (c.byButton) click(s->Command5);
    else typeEnter(s->quanw, c.typed);
    EXPECT_EQ(rows("ordine"), c.written ? 1 : 0) << c.typed << " " << c.byButton;
    if (c.written) {
      EXPECT_EQ(row("ordine", "8001000000028")["colli"].toDouble(), c.colli) << c.typed;
      EXPECT_EQ(drive.msg.count(), 0u);
    } else {
      EXPECT_EQ(drive.msg.lastText(), screens::kBadQuantity) << c.typed;
      EXPECT_EQ(s->quanw->text(), "");
    }
  }
  // Right after a write nothing is shown: Enter writes nothing.
  Modulo1.eansel = "8001000000028";
  s->anagr();
  typeEnter(s->quanw, "2");
  ASSERT_EQ(rows("ordine"), 1);
  typeEnter(s->quanw, "4");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(row("ordine", "8001000000028")["colli"].toDouble(), 2);
}

TEST_F(SupplierSide, InternalCodeIsKeyedByTheArticlesEan) {
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  // Looking the article up by code also fills the EAN box from codean, and that EAN becomes the
  // row key.
  typeEnter(s->codcasaw, "102");
  EXPECT_EQ(s->descrw->text(), "OLIO EXTRA VERGINE 1L");
  EXPECT_EQ(s->eanw->text(), "8001000000028");
  typeEnter(s->quanw, "4");
  EXPECT_EQ(row("ordine", "8001000000028")["colli"].toDouble(), 4);

  // An article with no EAN can't be keyed: nothing is written under blanks.
  article(104, "SALE FINO", 24, 0.2, 0.4, "SALE");
  typeEnter(s->codcasaw, "104");
  EXPECT_EQ(s->descrw->text(), "SALE FINO");
  typeEnter(s->quanw, "2");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(rows("ordine"), 1);
  // Checks that no row was written under a blank key.
  EXPECT_EQ(rows("ordine", "trim(eanrig) = ''"), 0);
}

// An article reached by its code proposes one pack: the first key typed
// replaces it, Enter alone orders (or returns) the one pack.
TEST_F(SupplierSide, TypingAfterTheProposedPackReplacesIt) {
  // Cases cover the order and return screens, with Enter alone and with digits typed over the
  // proposal.
  const struct {
    bool returns;
    const char* typed;
    double colli;
  } cases[] = {{false, "", 1}, {false, "4", 4}, {true, "", 1}, {true, "25", 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 typed '%2'").arg(c.returns ? "resi" : "ordine", c.typed).toStdString());
    // Both entry screens derive from SupplierEntry, so the same widget fields work for either
    // table.
    SupplierEntry* s = c.returns ? static_cast<SupplierEntry*>(openScreen<velto02r>())
                                 : static_cast<SupplierEntry*>(openScreen<velto02f>());
    ASSERT_NE(s, nullptr);
    typeEnter(s->codcasaw, "102");
    ASSERT_EQ(s->quanw->text(), "1");
    // The code lookup moves focus to the quantity box, so typeAtFocus types there; typing "25"
    // gives 25, not "125", because the first key replaces the proposed 1.
    ASSERT_EQ(QApplication::focusWidget(), s->quanw);
    testing_support::typeAtFocus(c.typed);
    EXPECT_DOUBLE_EQ(row(c.returns ? "resi" : "ordine", "8001000000028")["colli"].toDouble(), c.colli);
    // Unloading every form lets the next case open a fresh screen with no leftover state.
    testing_support::unloadAllForms();
  }
}

TEST_F(SupplierSide, EliminaDeletesTheRowShownAndNothingWithoutACode) {
  listed("ordine", "8001000000011", "PASTA", 2);
  listed("ordine", "8001000000028", "OLIO", 3);
  velto02f* s = openScreen<velto02f>();
  ASSERT_NE(s, nullptr);
  // 2 + 3 from the two seeded rows.
  EXPECT_EQ(s->totqw->text(), "5");
  // After a scan the box is empty: nothing goes.
  typeEnter(s->eanw, "8001000000035");
  ASSERT_EQ(rows("ordine"), 3);
  click(s->Command12);
  EXPECT_EQ(rows("ordine"), 3);
  // The down arrow reaches the next code of the list, which Elimina deletes.
  typeEnter(s->eanw, "");
  s->eanw->setText("8001000000011");
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(s->eanw->text(), "8001000000028");
  EXPECT_EQ(s->qinvw->text(), "3");
  click(s->Command12);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(rows("ordine"), 2);
  EXPECT_TRUE(row("ordine", "8001000000028").eof());
  // The total still counts the deleted row: 2 + 3 + 1 = 6, as computed at the scan.
  EXPECT_EQ(s->totqw->text(), "6");  // not recomputed until the next write
}

TEST_F(SupplierSide, ReturnEntryWritesResiOnly) {
  listed("ordine", "8001000000011", "PASTA", 2);
  velto02r* s = openScreen<velto02r>();
  ASSERT_NE(s, nullptr);
  // The return screen has neither the quantity button nor Elimina.
  EXPECT_EQ(s->Command5, nullptr);
  EXPECT_EQ(s->Command12, nullptr);
  EXPECT_EQ(s->Label7->text(), "Totale Resi");
  // Zero although ordine has a row: the total sums the returns table only.
  EXPECT_EQ(s->totqw->text(), "0");
  typeEnter(s->eanw, "8001000000011");
  s->quanw->setText("3");
  // First scan writes colli 1; the second, with 3 typed, replaces it: one row, 3 × 12 = 36.
  typeEnter(s->eanw, "8001000000011");
  db::Recordset r = row("resi", "8001000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["colli"].toDouble(), 3);
  EXPECT_EQ(r["quantita"].toDouble(), 36);
  EXPECT_EQ(r["desfor"].toString(), kLongName.left(35));
  EXPECT_EQ(r["codfor"].toLongLong(), 7);
  EXPECT_EQ(rows("resi"), 1);
  // The order row for the same EAN keeps its colli.
  EXPECT_EQ(row("ordine", "8001000000011")["colli"].toDouble(), 2);
  EXPECT_EQ(s->totqw->text(), "3");
  typeEnter(s->quanw, "2");
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
}

// ---- menus ------------------------------------------------------------------

TEST_F(SupplierSide, WorkListMenusDeleteTheirOwnListAfterYes) {
  // Each case seeds both tables with one row of supplier 7 and one of supplier 99, then runs the
  // menu for one table.
  struct Case {
    bool returns;
    const char* question;
    const char* title;
  } cases[] = {
      {false, "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?", "Cancellazione Ordine"},
      {true, "Attenzione  !!  Sei sicuro di voler Cancellare questi Resi ?", "Cancellazione Resi"},
  };
  for (const Case& c : cases) {
    drive.data()->execute("DELETE FROM ordine");
    drive.data()->execute("DELETE FROM resi");
    for (const char* t : {"ordine", "resi"}) {
      listed(t, "8001000000011", "PASTA", 1);
      drive.data()->insert(t, {{"eanrig", "8001000000028"}, {"codfor", 99}});
    }
    WorkListMenu* m = c.returns ? static_cast<WorkListMenu*>(openScreen<velto01r>())
                                : static_cast<WorkListMenu*>(openScreen<velto01f>());
    ASSERT_NE(m, nullptr);
    const QString mine = c.returns ? "resi" : "ordine", other = c.returns ? "ordine" : "resi";
    drive.msg.clear();
    // With the default answer the question is asked and nothing is deleted.
    click(m->Command3);  // No, the default
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), c.question);
    EXPECT_EQ(drive.msg.lastStyle(), 276);
    EXPECT_EQ(drive.msg.calls().back().title, c.title);
    EXPECT_EQ(rows(mine), 2);
    // With Yes recorded as the answer, the next click deletes supplier 7's rows of the menu's own
    // table only.
    drive.msg.answer(forms::vbYes);
    click(m->Command3);
    // The chosen supplier's rows: another terminal's supplier keeps its own.
    EXPECT_EQ(rows(mine), 1) << c.title;
    EXPECT_EQ(rows(mine, "codfor = 99"), 1) << c.title;
    EXPECT_EQ(rows(other), 2) << c.title;
    // With none of its own left: the question, then nothing more.
    drive.msg.answer(forms::vbYes);
    // A third click still asks, making three messages, but finds nothing more to delete.
    click(m->Command3);
    EXPECT_EQ(drive.msg.count(), 3u);
    EXPECT_EQ(rows(mine), 1) << c.title;
    // Unloading lets the second case open its own menu fresh.
    m->unload();
  }
}

// Walks the menu tree: veltof leads to norb07 and to velto01r, norb07 to velto01f, and each
// work-list menu to its entry and list screens.
TEST_F(SupplierSide, MenusLeadToTheirScreensAndClearTheCode) {
  Modulo1.eansel = "8001000000011";
  veltof* f = openScreen<veltof>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Label1->text(), kLongName);
  EXPECT_EQ(Modulo1.eansel.str(), "8001000000011");  // veltof keeps it
  click(f->Command12);
  norb07* o = forms::loaded<norb07>();
  ASSERT_NE(o, nullptr);
  // Opening norb07 cleared the selected code.
  EXPECT_EQ(Modulo1.eansel.str().trimmed(), "");
  click(o->Command2);
  velto01f* of = forms::loaded<velto01f>();
  ASSERT_NE(of, nullptr);
  click(of->Command12);
  EXPECT_NE(forms::loaded<velto02f>(), nullptr);
  click(of->Command13);
  EXPECT_NE(forms::loaded<velto03f>(), nullptr);
  // norb07's Command5 closes it.
  click(o->Command5);
  EXPECT_EQ(forms::loaded<norb07>(), nullptr);
  click(f->Command13);
  velto01r* r = forms::loaded<velto01r>();
  ASSERT_NE(r, nullptr);
  click(r->Command12);
  EXPECT_NE(forms::loaded<velto02r>(), nullptr);
  click(r->Command13);
  EXPECT_NE(forms::loaded<velto03r>(), nullptr);
}

// ---- lists ------------------------------------------------------------------

TEST_F(SupplierSide, ListsShowTheirOwnTableSearchSortAndBrowse) {
  // Order colli total 2 + 3 + 4 = 9; the return table holds a single 1.5.
  listed("ordine", "8001000000011", "PASTA", 2);
  listed("ordine", "8001000000028", "OLIO", 3);
  listed("ordine", "8001000000035", "ZUCCHERO", 4);
  listed("resi", "8001000000028", "OLIO RESO", 1.5);
  velto03f* l = openScreen<velto03f>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Label4->text(), "Tot.ordine");
  EXPECT_EQ(l->totqw->text(), "9");
  // Three data rows plus the header row.
  EXPECT_EQ(l->ord->rows(), 4);
  // A search from the typed text on, by description; the total stays.
  l->ricw->setText("Q'");
  EXPECT_EQ(gridColumn(l->ord, 2), QStringList({"ZUCCHERO"}));
  l->ricw->setText("OLIO");
  EXPECT_EQ(gridColumn(l->ord, 2), QStringList({"OLIO", "PASTA", "ZUCCHERO"}));
  EXPECT_EQ(l->totqw->text(), "9");
  // The first sort of a run is descending, and drops the search.
  l->sort2();
  EXPECT_EQ(gridColumn(l->ord, 2), QStringList({"ZUCCHERO", "PASTA", "OLIO"}));
  l->sort2();
  EXPECT_EQ(gridColumn(l->ord, 2), QStringList({"OLIO", "PASTA", "ZUCCHERO"}));
  // Down arrow from an empty box: every row, and the second one's EAN.
  l->eanw->clear();
  QTest::keyClick(l->eanw, Qt::Key_Down);
  EXPECT_EQ(l->ord->rows(), 4);
  EXPECT_EQ(Modulo1.eansel.str(), "8001000000028");
  l->unload();

  velto03r* r = openScreen<velto03r>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Label4->text(), "Tot.Resi");
  // Totals use a decimal comma: 1.5 is shown as "1,5".
  EXPECT_EQ(r->totqw->text(), "1,5");
  r->ricw->setText("A");
  EXPECT_EQ(gridColumn(r->ord, 2), QStringList({"OLIO RESO"}));
  // "Vedo articolo" opens the return entry on the row; the list stays as it was.
  r->ord->setRow(1);
  // Row 1 is the first data row below the header; Command5 opens the return entry on it.
  click(r->Command5);
  velto02r* e = forms::loaded<velto02r>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->eanw->text(), "8001000000028");
  EXPECT_EQ(e->descrw->text(), "OLIO EXTRA VERGINE 1L");
  // The entry shows the listed colli of that row.
  EXPECT_EQ(e->qinvw->text(), "1,5");
  // Command1 closes the entry and the list keeps its search result.
  click(e->Command1);
  EXPECT_EQ(forms::loaded<velto02r>(), nullptr);
  EXPECT_EQ(gridColumn(r->ord, 2), QStringList({"OLIO RESO"}));
}

TEST_F(SupplierSide, EmptyListShowsHeaderAndZero) {
  velto03r* r = openScreen<velto03r>();
  ASSERT_NE(r, nullptr);
  // Only the header row, so Command5 has no row to open.
  EXPECT_EQ(r->ord->rows(), 1);
  EXPECT_EQ(r->totqw->text(), "0");
  click(r->Command5);
  EXPECT_EQ(forms::loaded<velto02r>(), nullptr);
}

// ---- from the main menu -----------------------------------------------------

class SupplierLogin : public testing_support::MainMenuTest {};

// A pending resi row makes Command6 skip the supplier grid and open veltof on that row's supplier,
// setting utente to 1.
TEST_F(SupplierLogin, AltriOpensTheSupplierMenuAndItsExitTheLoginPanel) {
  drive.data()->insert("resi", {{"eanrig", "8001000000011"}, {"codfor", 14}, {"desfor", "RESI SRL"}});
  click(m->Command6);
  veltof* f = forms::loaded<veltof>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Label1->text(), QString("RESI SRL").leftJustified(45));
  EXPECT_EQ(Modulo1.utente, 1);
  // selfor0 is hidden first so that its visibility after Command5 proves veltof's exit restored
  // the login panel.
  m->selfor0->hide();
  click(f->Command5);
  EXPECT_EQ(forms::loaded<veltof>(), nullptr);
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
  EXPECT_FALSE(m->Command2->isVisibleTo(m));

  // No pending list: the supplier picked in the grid.
  drive.data()->execute("DELETE FROM resi");
  drive.data()->insert("fornitori", {{"codfornitore", 5}, {"dscfornitore", "ALFA SRL"}});
  click(m->Command6);
  ASSERT_EQ(forms::loaded<veltof>(), nullptr);
  m->flex1->setRow(1);
  Modulo1.forsel = 5;
  Modulo1.nomfor = "ALFA SRL";
  click(m->Command9);
  f = forms::loaded<veltof>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Label1->text(), QString("ALFA SRL").leftJustified(45));
}

// The walk of a supplier's day on the demo drive: its pending return chooses
// the supplier, two articles go into the order, one more into the return.
TEST(SupplierDemo, OrderAndReturnFromTheLoginAndBack) {
  // Uses the demo data: the supplier comes from the first resi row and the EANs from listi01, so
  // the test holds whatever the demo content is.
  TestDrive drive{true, false};
  drive.fillWithDemo();
  auto data = drive.data();
  const std::vector<QString> eans = testing_support::demoEans(data, "listi01", 3);
  ASSERT_EQ(eans.size(), 3u);
  const QString supplier = data->scalar("SELECT desfor FROM resi ORDER BY rowid LIMIT 1").toString();
  ASSERT_FALSE(supplier.isEmpty());
  const int returns = TestDrive::count(data, "resi");

  veltom* m = forms::show<veltom>();
  ASSERT_NE(m, nullptr);
  click(m->Command6);
  veltof* f = forms::loaded<veltof>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Label1->text(), supplier.leftJustified(45));

  click(f->Command12);
  click(forms::loaded<norb07>()->Command2);
  velto01f* orders = forms::loaded<velto01f>();
  ASSERT_NE(orders, nullptr);
  click(orders->Command12);
  velto02f* e = forms::loaded<velto02f>();
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 2; ++i) typeEnter(e->eanw, eans[size_t(i)]);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // Both scans were written under supplier code 1 with the name padded to 35 characters.
  EXPECT_EQ(TestDrive::count(data, "ordine", "codfor = 1 AND desfor = ?", {pad(supplier, 35)}), 2);
  click(e->Command1);
  click(orders->Command13);
  velto03f* l = forms::loaded<velto03f>();
  ASSERT_NE(l, nullptr);
  // List rows are the table's rows plus the header, and the total is the sum of colli formatted by
  // num::plain.
  EXPECT_EQ(l->ord->rows(), TestDrive::count(data, "ordine") + 1);
  EXPECT_EQ(l->totqw->text(), num::plain(data->scalar("SELECT total(colli) FROM ordine").toDouble()));
  click(l->Command1);
  // Backs out through the order menu and norb07 to veltof.
  click(orders->Command5);
  click(forms::loaded<norb07>()->Command5);

  click(f->Command13);
  velto01r* r = forms::loaded<velto01r>();
  ASSERT_NE(r, nullptr);
  click(r->Command12);
  velto02r* re = forms::loaded<velto02r>();
  ASSERT_NE(re, nullptr);
  typeEnter(re->eanw, eans[2]);
  // The return entry wrote one pack for the third EAN.
  EXPECT_EQ(TestDrive::count(data, "resi", "eanrig = ? AND colli = 1", {eans[2]}), 1);
  click(re->Command1);
  click(r->Command13);
  velto03r* rl = forms::loaded<velto03r>();
  ASSERT_NE(rl, nullptr);
  EXPECT_EQ(rl->ord->rows(), TestDrive::count(data, "resi") + 1);
  // Returns already pending before the walk are not removed by it.
  EXPECT_GE(TestDrive::count(data, "resi"), returns);

  // Leaving veltof closes it and shows the login panel again.
  click(f->Command5);
  EXPECT_EQ(forms::loaded<veltof>(), nullptr);
  EXPECT_TRUE(m->selfor0->isVisibleTo(m));
}

}  // namespace
