#include <gtest/gtest.h>

#include <QFile>

#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/sco04.h"
#include "tills/sco05.h"
#include "tills_fixture.h"

using namespace tills_testing;
using testing_support::gridColumn;

namespace {

const QString kTill2 = "C:\\casse\\cassa2.mdb";

class View : public TillsTest {
 protected:
  void SetUp() override {
    article({10, "8000000000011", "ACQUA NATURALE 1,5L", 1.5});
    article({11, "2100001000007", "PROSCIUTTO COTTO", 21.9});
    article({99, kScaleArticleEan, "ARTICOLO BILANCIA", 0});
    headerRow(1, "SIG.RA ROSSI");
    line(1, "8000000000011", 10, 2, 1.5);
    line(1, "2100001012345", 11, 1, 123.45);
    headerRow(2, "BANCO GASTRONOMIA");
    line(2, "8000000000011", 10, 1, 1.5);
    headerRow(5, "GIA' IN CASSA");
    data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = 5");
    line(6, "8000000000011", 10, 1, 1.5);  // lines without a header
  }
  void headerRow(int oper, const QString& descr) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", QString::number(oper)}, {"codope", 13}, {"trx", "P"},
                                 {"descrizione", pad(descr, 35)}, {"desfor", pad(descr, 35)},
                                 {"data", "2026-12-01"}, {"quantita", 0.0}, {"prezzo", 0.0}});
  }
  void line(int oper, const QString& code, int article, double q, double price) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", pad(code, 13)}, {"codope", 2}, {"trx", "P"},
                                 {"descrizione", "RIGA " + code}, {"quantita", q}, {"prezzo", price},
                                 {"colli", q}, {"codcasa", article}});
  }
  int open(int oper) { return TestDrive::count(data(), "scontrini", "oper = ? AND trx = 'P'", {oper}); }
  std::shared_ptr<db::Database> halfSent(int oper);
  // The open list, then a click on the pre-receipt's row.
  sco04* view(int oper) {
    sco03* l = testing_support::openScreen<sco03>();
    const int row = int(gridColumn(l->ord, 1).indexOf(QString::number(oper))) + 1;
    EXPECT_GT(row, 0);
    l->ord->clickCell(row, 2);
    return forms::loaded<sco04>();
  }
};

TEST_F(View, TheOpenListShowsOnlyOpenPreReceipts) {
  sco03* l = testing_support::openScreen<sco03>();
  EXPECT_EQ(l->windowTitle(), "Consultazione Scontrini");
  EXPECT_EQ(gridColumn(l->ord, 1), (QStringList{"1", "2"}));
  EXPECT_EQ(l->ord->textMatrix(0, 1), "Num");
  EXPECT_EQ(l->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(l->ord->textMatrix(0, 3), "Data");
  EXPECT_EQ(l->ord->textMatrix(1, 3), "01/12/2026");
  EXPECT_EQ(l->ord->colWidth(0), 0);
  EXPECT_EQ(l->ord->colWidth(1), 900);
  // A click on the header opens nothing.
  l->ord->clickCell(0, 2);
  EXPECT_FALSE(forms::loaded<sco04>());
}

// A number the back office left beyond what a pre-receipt number holds is
// refused, never opened as another pre-receipt's.
TEST_F(View, APickedNumberBeyondTheRangeIsRefused) {
  for (int oper : {40000, -40000}) {
    SCOPED_TRACE(oper);
    data()->execute("DELETE FROM scontrini WHERE oper NOT IN (1, 2, 5, 6)");
    headerRow(oper, "FUORI SCALA");
    drive.msg.clear();
    Modulo1.numope = 2;
    sco03* l = testing_support::openScreen<sco03>();
    const int row = int(gridColumn(l->ord, 1).indexOf(QString::number(oper))) + 1;
    ASSERT_GT(row, 0);
    l->ord->clickCell(row, 2);
    EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Numero scontrino non valido");
    EXPECT_FALSE(forms::loaded<sco04>());
    EXPECT_EQ(Modulo1.numope, 2);
    l->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(View, TheDescriptionSearchListsFromTheTypedTextOnward) {
  sco03* l = testing_support::openScreen<sco03>();
  testing_support::click(l->ricw);
  QTest::keyClicks(l->ricw, "C");
  EXPECT_EQ(gridColumn(l->ord, 2), (QStringList{pad("SIG.RA ROSSI", 35)}));
  EXPECT_EQ(l->ricw->backColor(), 0xFFFFu);
}

TEST_F(View, TheDescriptionSearchTakesAccentedCapitalsAsTheirLowerCase) {
  headerRow(3, "èlite caffè");
  headerRow(4, "ÈLITE BAR");
  sco03* l = testing_support::openScreen<sco03>();
  testing_support::click(l->ricw);
  testing_support::typeKeys(l->ricw, QString::fromUtf8("èlite"));
  EXPECT_EQ(gridColumn(l->ord, 2), (QStringList{pad("ÈLITE BAR", 35), pad("èlite caffè", 35)}));
}

TEST_F(View, AClickedPreReceiptShowsItsLines) {
  sco04* v = view(1);
  ASSERT_TRUE(v);
  EXPECT_EQ(Modulo1.numope, 1);
  EXPECT_EQ(v->windowTitle(), "Consultazione Scontrino");
  EXPECT_EQ(v->operw->text(), "1");
  EXPECT_EQ(v->descliw->text(), pad("SIG.RA ROSSI", 35));
  EXPECT_EQ(gridColumn(v->ord, 1), (QStringList{"8000000000011", "2100001012345"}));
  EXPECT_EQ(v->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(v->ord->textMatrix(0, 3), "Qta");
  EXPECT_FALSE(v->Frame1->isVisible());
}

TEST_F(View, ALineOpensTheEntryOnItsCode) {
  sco04* v = view(1);
  ASSERT_TRUE(v);
  v->ord->clickCell(2, 1);
  sco02* s = forms::loaded<sco02>();
  ASSERT_TRUE(s);
  // A price code shows its article.
  EXPECT_EQ(s->eanw->text(), "2100001012345");
  EXPECT_EQ(s->descrw->text(), "PROSCIUTTO COTTO");
}

TEST_F(View, ConfirmedIntoATillItLeavesTheOpenList) {
  auto till = this->till(2, kTill2);
  sco01* menu = testing_support::openScreen<sco01>();
  menu->descliw->setText("SIG.RA ROSSI");
  sco04* v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  EXPECT_TRUE(v->Frame1->isVisible());
  EXPECT_FALSE(v->Command9->isVisible());
  click(v->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.dbcassa, kTill2);
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1 AND numcassa = 2"), 3);
  EXPECT_EQ(open(1), 0);

  click(v->Command8);
  EXPECT_FALSE(forms::loaded<sco04>());
  EXPECT_EQ(menu->operw->text(), "");
  EXPECT_EQ(menu->descliw->text(), "");
  sco03* l = forms::loaded<sco03>();
  ASSERT_TRUE(l);
  EXPECT_EQ(gridColumn(l->ord, 1), QStringList{"2"});
}

TEST_F(View, ATillWithoutItsRowIsNotConnected) {
  Modulo1.dbcassa = kTill2;
  sco04* v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  click(v->Command4);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione.... Cassa 1 non collegata");
  EXPECT_EQ(drive.msg.lastStyle(), int(forms::vbCritical));
  EXPECT_EQ(Modulo1.dbcassa, kTill2);  // an earlier choice's path is never used
  EXPECT_FALSE(v->Command9->isVisible());
  EXPECT_EQ(open(1), 3);
}

struct RefusedCase {
  const char* what;
  const char* path;  // casse's path for till 3
  const char* message;
};

TEST_F(View, ATillThatCantTakeThePreReceiptIsToldAndNothingIsMarked) {
  const RefusedCase cases[] = {
      {"no path", "", "Attenzione.... Cassa 3 non collegata"},
      {"no database there", "C:\\casse\\spenta.mdb", "Attenzione.... Cassa 3 non raggiungibile. "},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    data()->execute("DELETE FROM casse");
    data()->insert("casse", {{"numero", 3}, {"percorsoint", c.path}});
    sco04* v = view(2);
    ASSERT_TRUE(v);
    click(v->Command2);
    click(v->Command6);
    EXPECT_TRUE(drive.msg.lastText().startsWith(c.message)) << drive.msg.lastText().toStdString();
    EXPECT_FALSE(v->Command9->isVisible());
    EXPECT_EQ(open(2), 2);
    testing_support::unloadAllForms();
  }
  EXPECT_FALSE(QFile::exists(drive.folder() + "/c/casse/spenta.mdb"));
}

TEST_F(View, AFailingTillIsToldAndThePreReceiptStaysOpen) {
  auto till = this->till(2, kTill2);
  till->execute("CREATE TRIGGER refuse BEFORE INSERT ON movimentiT BEGIN SELECT RAISE(ABORT, 'no'); END");
  sco04* v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  click(v->Command3);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... Scontrino non trasferito: in cassa non è stato scritto nulla."));
  EXPECT_FALSE(v->Command9->isVisible());
  EXPECT_EQ(open(1), 3);
  EXPECT_EQ(TestDrive::count(till, "movimentiT"), 0);
}

// ---- taken by the till, not yet marked here -------------------------------------

// Pre-receipt `oper` sent to till 2 while this database refuses the marks:
// the screen says the till has it; then the refusal ends.
std::shared_ptr<db::Database> View::halfSent(int oper) {
  auto till = this->till(2, kTill2);
  data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF trx ON scontrini BEGIN SELECT RAISE(ABORT, 'no'); END");
  sco04* v = view(oper);
  EXPECT_TRUE(v);
  if (!v) return till;
  click(v->Command2);
  testing::internal::CaptureStderr();
  click(v->Command3);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... Scontrino in cassa 2 ma non ancora segnato come trasferito: sarà segnato al prossimo "
      "tentativo."))
      << drive.msg.lastText().toStdString();
  EXPECT_FALSE(drive.msg.lastText().contains("non trasferito"));
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_GT(open(oper), 0);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ? AND tiporecord = 13", {oper}), 1);
  data()->execute("DROP TRIGGER refuse");
  return till;
}

TEST_F(View, TheOpenListCompletesAPreReceiptItsTillHolds) {
  auto till = halfSent(1);
  click(forms::loaded<sco04>()->Command8);  // reloads the open list
  sco03* l = forms::loaded<sco03>();
  ASSERT_TRUE(l);
  EXPECT_EQ(gridColumn(l->ord, 1), QStringList{"2"});
  EXPECT_EQ(open(1), 0);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1"), 3);
}

TEST_F(View, TheViewCompletesAPreReceiptItsTillHoldsAndShowsItConfirmed) {
  auto till = halfSent(1);
  testing_support::unloadAllForms();
  Modulo1.numope = 1;
  sco04* v = testing_support::openScreen<sco04>();
  EXPECT_EQ(drive.msg.lastText(), "Scontrino già in cassa 2: ora segnato come trasferito");
  EXPECT_TRUE(v->Frame1->isVisible());
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_EQ(open(1), 0);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1"), 3);
}

TEST_F(View, AHalfSentPreReceiptDeletedGivesItsNumberBackAsANewOne) {
  // The last rows of the table: the new pre-receipt's rows take their places.
  headerRow(7, "SIG. VERDI");
  line(7, "8000000000011", 10, 1, 1.5);
  auto till = halfSent(7);
  testing_support::unloadAllForms();
  sco05* d = testing_support::openScreen<sco05>();
  d->ord->clickCell(4, 1);
  ASSERT_EQ(d->numerow->text(), "7");
  click(d->Command4);
  headerRow(7, "SIG. BIANCHI");
  line(7, "8000000000011", 10, 4, 1.5);
  sco04* v = view(7);
  ASSERT_TRUE(v);
  click(v->Command2);
  click(v->Command3);
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_EQ(open(7), 0);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 7 AND tiporecord = 13"), 2);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 7 AND quantita = 4"), 1);
}

TEST_F(View, APreReceiptSentMeanwhileIsNotSentAgain) {
  auto till = this->till(2, kTill2);
  sco04* v = view(1);
  ASSERT_TRUE(v);
  // Another terminal sends it while this one shows it.
  data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = 1");
  click(v->Command2);
  click(v->Command3);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione.... Scontrino già trasferito in cassa");
  EXPECT_EQ(TestDrive::count(till, "movimentiT"), 0);
  EXPECT_FALSE(v->Command9->isVisible());
}

TEST_F(View, LeavingTheTillChoiceWithoutATillStillEmptiesTheMenu) {
  sco01* menu = testing_support::openScreen<sco01>();
  sco04* v = view(2);
  ASSERT_TRUE(v);
  click(v->Command2);
  click(v->Command8);
  EXPECT_EQ(menu->operw->text(), "");
  EXPECT_EQ(open(2), 2);
  ASSERT_TRUE(forms::loaded<sco03>());
  EXPECT_EQ(gridColumn(forms::loaded<sco03>()->ord, 1), (QStringList{"1", "2"}));
}

// ---- deletion ---------------------------------------------------------------

TEST_F(View, TheDeletionListShowsOpenAndSentPreReceipts) {
  sco05* d = testing_support::openScreen<sco05>();
  EXPECT_EQ(d->windowTitle(), "Cancellazione Scontrini");
  EXPECT_EQ(gridColumn(d->ord, 1), (QStringList{"1", "2", "5"}));
}

TEST_F(View, EliminaDoesNothingUntilARowIsChosenHere) {
  Modulo1.numope = 2;  // left by another screen
  sco05* d = testing_support::openScreen<sco05>();
  d->numerow->setText("1");
  click(d->Command4);
  EXPECT_EQ(TestDrive::count(data(), "scontrini"), 7);
  EXPECT_TRUE(forms::loaded<sco05>());
}

TEST_F(View, EliminaDeletesEveryRowOfTheChosenPreReceipt) {
  auto till = this->till(2, kTill2);
  till->insert("movimentiT", {{"bnumer", 5}, {"tiporecord", 13}});
  sco05* d = testing_support::openScreen<sco05>();
  d->ord->clickCell(3, 1);
  EXPECT_EQ(d->numerow->text(), "5");
  EXPECT_EQ(d->desw->text(), pad("GIA' IN CASSA", 35));
  d->ord->clickCell(1, 1);
  EXPECT_EQ(d->numerow->text(), "1");
  click(d->Command4);
  EXPECT_FALSE(forms::loaded<sco05>());
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 1"), 0);
  EXPECT_EQ(TestDrive::count(data(), "scontrini"), 4);
  EXPECT_EQ(TestDrive::count(till, "movimentiT"), 1);
}

// ---- the way in ---------------------------------------------------------------

TEST_F(View, TheMenuAndTheEntryLeadToTheListsAndTheView) {
  sco01* menu = testing_support::openScreen<sco01>();
  click(menu->Command13);
  EXPECT_TRUE(forms::loaded<sco03>());
  EXPECT_EQ(menu->descliw->backColor(), 0xFFFFFFu);
  click(menu->Command3);
  EXPECT_TRUE(forms::loaded<sco05>());

  Modulo1.numope = 2;
  sco02* s = testing_support::openScreen<sco02>();
  click(s->Command12);  // "Elimina", answered No
  EXPECT_FALSE(forms::loaded<sco02>());
  ASSERT_TRUE(forms::loaded<sco04>());
  EXPECT_EQ(forms::loaded<sco04>()->operw->text(), "2");
}

}  // namespace
