/*
 * Exercises the screens that list, show, send and delete pre-receipts: the open list (sco03), the
 * view with its till choice (sco04), the deletion list (sco05), and the menu (sco01) and entry
 * (sco02) that lead to them. The fixture seeds the scontrini table with headers and lines, and
 * each till is a separate database made by till(). Tests press buttons, then check drive.msg, the
 * grids, open rows in scontrini and the rows in each till's movimentiT. Failures are forced at a
 * chosen tilltransfer::Step through sco04::transferStep or the step callback of
 * sendFromAnotherTerminal. A till is cut off by renaming its file, or made read-only with
 * query_only.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMouseEvent>

#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/sco04.h"
#include "tills/sco05.h"
#include "tills/waiting.h"
#include "support/posting_rows.h"
#include "tills_fixture.h"

using namespace tills_testing;
using testing_support::gridColumn;

namespace {

// Each path is the one a till is reached by; the tests that move a till away find its file under
// drive.folder() at c/casse.
const QString kTill2 = "C:\\casse\\cassa2.mdb";
const QString kTill3 = "C:\\casse\\cassa3.mdb";

// How till 2 stands after a sending was cut short: Answers leaves it alone, Away moves its file to
// a ".via" name, and ReadOnly sets query_only on it.
enum class TillNow { Answers, Away, ReadOnly };

class View : public TillsTest {
 protected:
  // Seeds seven rows. Pre-receipts 1 and 2 are open with headers, 5 has only a header and is
  // marked 'T', and 6 has a line but no header, so only 1 and 2 count as open pre-receipts.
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
  // A header row has codope 13, its own number as eanrig, and descriptions padded to 35 so they
  // match the grid's text exactly.
  void headerRow(int oper, const QString& descr) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", QString::number(oper)}, {"codope", 13}, {"trx", "P"},
                                 {"descrizione", pad(descr, 35)}, {"desfor", pad(descr, 35)},
                                 {"data", "2026-12-01"}, {"quantita", 0.0}, {"prezzo", 0.0}});
  }
  // A line row has codope 2, colli equal to the quantity and the article in codcasa, and starts as
  // 'P' like its header.
  void line(int oper, const QString& code, int article, double q, double price) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", pad(code, 13)}, {"codope", 2}, {"trx", "P"},
                                 {"descrizione", "RIGA " + code}, {"quantita", q}, {"prezzo", price},
                                 {"colli", q}, {"codcasa", article}});
  }
  // Counts rows of `oper` still 'P', so 0 means every row was marked; before any sending, oper 1
  // gives 3 (header plus two lines).
  int open(int oper) { return TestDrive::count(data(), "scontrini", "oper = ? AND trx = 'P'", {oper}); }
  // Another terminal's sending of `oper` to till 2, stopped at `at`.
  static void stopSendingToTill2(int oper, tilltransfer::Step at) {
    // The callback throws only at `at`, and the throw must leave sendFromAnotherTerminal, so the
    // sending stops part way through.
    EXPECT_THROW(sendFromAnotherTerminal(oper, 2, kTill2,
                                         [at](tilltransfer::Step s) {
                                           if (s == at) throw db::Error("stopped");
                                         }),
                 db::Error);
  }
  // A one-line pre-receipt whose sending to till 2 stopped once recorded;
  // till 2 then as `now` says (`file` is its database's file).
  void cutShortToTill2(int oper, TillNow now, std::shared_ptr<db::Database>& till2, const QString& file) {
    headerRow(oper, "SIG. GIALLI");
    line(oper, "8000000000011", 10, 2, 1.5);
    stopSendingToTill2(oper, tilltransfer::Step::Recorded);
    if (now == TillNow::Away) {
      // This test's handle is dropped before the file is moved; callers rename ".via" back and
      // reopen the till afterwards.
      till2.reset();
      ASSERT_TRUE(QFile::rename(file, file + ".via"));
    } else if (now == TillNow::ReadOnly) {
      // Callers set query_only OFF again at the end of their case.
      till2->execute("PRAGMA query_only = ON");
    }
  }
  std::shared_ptr<db::Database> halfSent(int oper);
  // The till choice, then a till's button; what the screen said is in drive.msg.
  static void press(sco04* v, forms::CommandButton* till) {
    // Command2 shows the till choice; the till button's stderr output is captured and thrown away.
    click(v->Command2);
    testing::internal::CaptureStderr();
    click(till);
    testing::internal::GetCapturedStderr();
  }
  // The open list, then a click on the pre-receipt's row.
  sco04* view(int oper) {
    sco03* l = testing_support::openScreen<sco03>();
    // The grid's row 0 is the header, so the 0-based place in the Num column plus one is the grid
    // row; a missing number gives 0, which EXPECT_GT reports.
    const int row = int(gridColumn(l->ord, 1).indexOf(QString::number(oper))) + 1;
    EXPECT_GT(row, 0);
    l->ord->clickCell(row, 2);
    return forms::loaded<sco04>();
  }
};

TEST_F(View, TheOpenListShowsOnlyOpenPreReceipts) {
  sco03* l = testing_support::openScreen<sco03>();
  EXPECT_EQ(l->windowTitle(), "Consultazione Scontrini");
  // Only 1 and 2 are listed: 5 is already marked 'T' and 6 has no header row.
  EXPECT_EQ(gridColumn(l->ord, 1), (QStringList{"1", "2"}));
  EXPECT_EQ(l->ord->textMatrix(0, 1), "Num");
  EXPECT_EQ(l->ord->textMatrix(0, 2), "Descrizione");
  EXPECT_EQ(l->ord->textMatrix(0, 3), "Data");
  EXPECT_EQ(l->ord->textMatrix(1, 3), "01/12/2026");
  // Column 0 is hidden by its zero width.
  EXPECT_EQ(l->ord->colWidth(0), 0);
  EXPECT_EQ(l->ord->colWidth(1), 900);
  // A click on the header opens nothing.
  l->ord->clickCell(0, 2);
  EXPECT_FALSE(forms::loaded<sco04>());
}

// A number the back office left beyond what a pre-receipt number holds is
// refused, never opened as another pre-receipt's.
TEST_F(View, APickedNumberBeyondTheRangeIsRefused) {
  // Both numbers lie outside qint16, the type pre-receipt numbers take in Modulo1.numope and the
  // tilltransfer calls.
  for (int oper : {40000, -40000}) {
    SCOPED_TRACE(oper);
    // Removes the previous pass's out-of-range header, so only the current one is added to the
    // seeded rows.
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
    // numope keeps the 2 set before the click, so the refused number is never taken as the current
    // one.
    EXPECT_EQ(Modulo1.numope, 2);
    l->unload();
    // The deferred delete is run so the next pass opens a new list instead of the unloaded one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(View, TheDescriptionSearchListsFromTheTypedTextOnward) {
  sco03* l = testing_support::openScreen<sco03>();
  testing_support::click(l->ricw);
  // Lists descriptions from the typed text onward: "SIG.RA ROSSI" sorts after "C", and "BANCO
  // GASTRONOMIA" before it, so only the first is shown.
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
  // Both rows start with "èlite" once the capital is lowered, and " bar" sorts before " caffè",
  // which gives the expected order.
  EXPECT_EQ(gridColumn(l->ord, 2), (QStringList{pad("ÈLITE BAR", 35), pad("èlite caffè", 35)}));
}

TEST_F(View, AClickedPreReceiptShowsItsLines) {
  sco04* v = view(1);
  ASSERT_TRUE(v);
  // Clicking a row makes its number the current one, and the till choice (Frame1) stays hidden
  // until Command2.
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
  // Grid row 2 is the second line, with price code 2100001012345 and codcasa 11, so the entry
  // shows article 11's description.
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
  // Command2 opens the till choice and Command3 sends to till 2; Command9 appears only once the
  // till is confirmed.
  click(v->Command2);
  EXPECT_TRUE(v->Frame1->isVisible());
  EXPECT_FALSE(v->Command9->isVisible());
  click(v->Command3);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.dbcassa, kTill2);
  EXPECT_TRUE(v->Command9->isVisible());
  // Three rows reach the till (the header and two lines) and all three are marked here.
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1 AND numcassa = 2"), 3);
  EXPECT_EQ(open(1), 0);

  // Command8 closes the view, empties the menu's number and customer, and reloads the list, which
  // now holds only 2.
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
  // Command4 is till 1, which has no casse row.
  click(v->Command4);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione.... Cassa 1 non collegata");
  EXPECT_EQ(drive.msg.lastStyle(), int(forms::vbCritical));
  EXPECT_EQ(Modulo1.dbcassa, kTill2);  // an earlier choice's path is never used
  EXPECT_FALSE(v->Command9->isVisible());
  EXPECT_EQ(open(1), 3);
}

// One way till 3 can't be reached: its path in casse and the start of the message expected.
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
    // casse is emptied each pass so till 3's row is the only one.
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
  // Trying the missing database must not create a file at that path.
  EXPECT_FALSE(QFile::exists(drive.folder() + "/c/casse/spenta.mdb"));
}

TEST_F(View, AFailingTillIsToldAndThePreReceiptStaysOpen) {
  auto till = this->till(2, kTill2);
  // The trigger aborts every insert into movimentiT, so the till gets nothing and all three rows
  // here stay 'P'.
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
  // The trigger refuses any change to trx here, so the till is written while the marks fail.
  auto till = this->till(2, kTill2);
  data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF trx ON scontrini BEGIN SELECT RAISE(ABORT, 'no'); END");
  sco04* v = view(oper);
  EXPECT_TRUE(v);
  // If the view did not open, the till is returned as is and the failed EXPECT reports it.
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
  // Exactly one header (tiporecord 13) reached the till, although rows here are still open.
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ? AND tiporecord = 13", {oper}), 1);
  // Dropping the trigger lets a later screen complete the marks.
  data()->execute("DROP TRIGGER refuse");
  return till;
}

TEST_F(View, TheOpenListCompletesAPreReceiptItsTillHolds) {
  auto till = halfSent(1);
  click(forms::loaded<sco04>()->Command8);  // reloads the open list
  sco03* l = forms::loaded<sco03>();
  ASSERT_TRUE(l);
  EXPECT_EQ(gridColumn(l->ord, 1), QStringList{"2"});
  // Reloading the list marked the pre-receipt without writing it again: the till still holds
  // exactly three rows for it.
  EXPECT_EQ(open(1), 0);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1"), 3);
}

// Opened again, it is completed and shown confirmed, even when its marks
// fail once more.
TEST_F(View, TheViewCompletesAPreReceiptItsTillHoldsAndShowsItConfirmed) {
  const struct {
    bool marksFail;
    const char* message;
    int open;
  } cases[] = {
      {false, "Scontrino già in cassa 2: ora segnato come trasferito", 0},
      {true, "Attenzione.... Scontrino in cassa 2 ma non ancora segnato come trasferito: sarà segnato al prossimo "
             "tentativo.",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each pass starts again from open rows, an empty casse and no till 2 file, so the three rows
    // counted in the till are this pass's.
    data()->execute("UPDATE scontrini SET trx = 'P' WHERE oper = 1");
    data()->execute("DELETE FROM casse");
    QFile::remove(drive.folder() + "/c/casse/cassa2.mdb");
    auto till = halfSent(1);
    testing_support::unloadAllForms();
    // With the trigger back while sco04 opens, the view can only report; it is dropped right after
    // so the next pass starts without it.
    if (c.marksFail)
      data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF trx ON scontrini BEGIN SELECT RAISE(ABORT, 'no'); END");
    Modulo1.numope = 1;
    testing::internal::CaptureStderr();
    sco04* v = testing_support::openScreen<sco04>();
    testing::internal::GetCapturedStderr();
    data()->execute("DROP TRIGGER IF EXISTS refuse");
    EXPECT_TRUE(drive.msg.lastText().startsWith(c.message)) << drive.msg.lastText().toStdString();
    EXPECT_TRUE(v->Frame1->isVisible());
    EXPECT_TRUE(v->Command9->isVisible());
    EXPECT_EQ(open(1), c.open);
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1"), 3);
    testing_support::unloadAllForms();
  }
}

// ---- two terminals ------------------------------------------------------------------

struct RaceCase {
  const char* what;
  // `at` is the step of this terminal's sending at which the other terminal sends; `holder` is the
  // till expected to end up with the header.
  tilltransfer::Step at;  // where the other terminal presses its till, during this one's
  int otherTill;
  const char* message;    // this terminal's last message, "" for none
  bool confirmed;
  int holder;
};

// This terminal presses till 2 while another sends the same pre-receipt:
// the screen tells the truth about where it went.
TEST_F(View, ThePressThatLostToAnotherTerminalSaysWhereThePreReceiptWent) {
  using tilltransfer::Step;
  const RaceCase cases[] = {
      {"the other to till 3 after this one recorded", Step::Recorded, 3,
       "Attenzione.... Scontrino non inviato alla cassa 2: un altro terminale lo ha inviato alla cassa 3.", false, 3},
      {"the other to till 3 once till 2 took it", Step::TillWritten, 3, "", true, 2},
      {"the other to the same till after this one recorded", Step::Recorded, 2,
       "Scontrino già in cassa 2: ora segnato come trasferito", true, 2},
  };
  auto till2 = this->till(2, kTill2);
  auto till3 = this->till(3, kTill3);
  int oper = 20;
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    headerRow(oper, "SIG. NERI");
    line(oper, "8000000000011", 10, 2, 1.5);
    drive.msg.clear();
    sco04* v = view(oper);
    ASSERT_TRUE(v);
    click(v->Command2);
    bool pressed = false;
    // Called at each step of this terminal's sending; `pressed` makes the other terminal send only
    // once, at `at`.
    sco04::transferStep = [&](Step s) {
      if (s != c.at || pressed) return;
      pressed = true;
      sendFromAnotherTerminal(oper, c.otherTill, c.otherTill == 2 ? kTill2 : kTill3);
    };
    click(v->Command3);
    // The hook is cleared so later presses and tests run without it.
    sco04::transferStep = {};
    ASSERT_TRUE(pressed);
    if (QString(c.message).isEmpty()) {
      // When the other terminal sent to till 3 only after till 2 was written, till 2 keeps it and
      // this press reports nothing.
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    } else {
      EXPECT_EQ(drive.msg.lastText(), c.message);
    }
    EXPECT_EQ(v->Command9->isVisible(), c.confirmed);
    // Whichever till won holds exactly one header, the other holds nothing, and every row here
    // ends up marked.
    EXPECT_EQ(TestDrive::count(c.holder == 2 ? till2 : till3, "movimentiT", "bnumer = ? AND tiporecord = 13", {oper}),
              1);
    EXPECT_EQ(TestDrive::count(c.holder == 2 ? till3 : till2, "movimentiT", "bnumer = ?", {oper}), 0);
    EXPECT_EQ(open(oper), 0);
    testing_support::unloadAllForms();
  }
}

// Pressed on another till while an earlier sending's till holds it, or
// can't be asked: nothing is sent, and the screen says why.
TEST_F(View, APressOnAnotherTillTellsWhereAnEarlierSendingStands) {
  auto till2 = this->till(2, kTill2);
  auto till3 = this->till(3, kTill3);
  // Stopped inside its sending to till 2, before till 2 was written.
  sco04* v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  // Thrown at Recorded: the sending is recorded here, but till 2 has not been written yet.
  sco04::transferStep = [](tilltransfer::Step s) {
    if (s == tilltransfer::Step::Recorded) throw db::Error("stopped");
  };
  click(v->Command3);
  sco04::transferStep = {};
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... Scontrino non trasferito: in cassa non è stato scritto nulla."));

  // Till 2 gone: nothing goes to till 3.
  const QString file = drive.folder() + "/c/casse/cassa2.mdb";
  // The handle, and the screens that may hold till 2, are released before its file is moved away.
  till2.reset();
  testing_support::unloadAllForms();
  ASSERT_TRUE(QFile::rename(file, file + ".via"));
  v = view(1);
  ASSERT_TRUE(v);
  // Command6 is till 3: it is refused because the sending to till 2 is unfinished and till 2 can't
  // be asked.
  press(v, v->Command6);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... L'invio dello scontrino alla cassa 2 non è concluso e la cassa ora non risponde: alle altre "
      "casse non è stato inviato nulla. Riprovare quando la cassa 2 è raggiungibile."))
      << drive.msg.lastText().toStdString();
  EXPECT_FALSE(v->Command9->isVisible());
  EXPECT_EQ(TestDrive::count(till3, "movimentiT"), 0);
  EXPECT_EQ(open(1), 3);
  // Pressed on till 2 itself: it may be there already.
  press(v, v->Command3);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... L'invio dello scontrino alla cassa 2 non è concluso e la cassa ora non risponde: potrebbe "
      "essere già in cassa 2. Riprovare quando la cassa 2 è raggiungibile."))
      << drive.msg.lastText().toStdString();
  EXPECT_EQ(open(1), 3);
  ASSERT_TRUE(QFile::rename(file + ".via", file));

  // Till 2 answers but can't be written: nothing goes to till 3 either.
  testing_support::unloadAllForms();
  till2 = db::Database::open(kTill2);
  till2->execute("PRAGMA query_only = ON");
  v = view(1);
  ASSERT_TRUE(v);
  press(v, v->Command6);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione.... L'invio dello scontrino alla cassa 2 non è concluso e la cassa ora è in sola lettura: alle "
      "altre casse non è stato inviato nulla. Riprovare dopo aver premuto la cassa 2 da \"Vedo Scontrini\", che ne "
      "annulla l'invio."))
      << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(till3, "movimentiT"), 0);
  EXPECT_EQ(open(1), 3);
  // query_only is turned off and the handle dropped, so the next step reopens till 2 writable.
  till2->execute("PRAGMA query_only = OFF");
  till2.reset();

  // Till 2 back, and taking it from another terminal while this one shows
  // it: till 3 is told it went there.
  testing_support::unloadAllForms();
  till2 = db::Database::open(kTill2);
  v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  // The other terminal stops after writing till 2 but before its marks, so till 2 holds the header
  // while the rows here are open.
  EXPECT_THROW(sendFromAnotherTerminal(1, 2, kTill2,
                                       [](tilltransfer::Step s) {
                                         if (s == tilltransfer::Step::TillWritten)
                                           throw db::Error("stopped before the marks");
                                       }),
               db::Error);
  drive.msg.clear();
  click(v->Command6);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione.... Scontrino non inviato alla cassa 3: è già in cassa 2.");
  EXPECT_FALSE(v->Command9->isVisible());
  EXPECT_EQ(TestDrive::count(till3, "movimentiT"), 0);
  EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = 1 AND tiporecord = 13"), 1);
  // Pressing till 3 sends nothing and names till 2, and the marks are completed here, leaving
  // nothing open.
  EXPECT_EQ(open(1), 0);
}

// While a till is written the screen says so, and a second press made
// meanwhile is not taken.
TEST_F(View, WhileSendingTheScreenWaitsAndTakesNoSecondPress) {
  auto till2 = this->till(2, kTill2);
  auto till3 = this->till(3, kTill3);
  sco04* v = view(1);
  ASSERT_TRUE(v);
  click(v->Command2);
  bool seen = false;
  sco04::transferStep = [&](tilltransfer::Step s) {
    // Checks the waiting state only at InTill, while till 2 is being written.
    if (s != tilltransfer::Step::InTill) return;
    seen = true;
    EXPECT_TRUE(v->Label3->isVisible());
    EXPECT_EQ(v->Label3->text(), "Invio alla cassa 2 in corso...");
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    for (forms::CommandButton* b : {v->Command4, v->Command3, v->Command6, v->Command8}) EXPECT_FALSE(b->isEnabled());
    // The clerk presses till 3 meanwhile: the press waits in the queue.
    const QPoint at = v->Command6->rect().center();
    const QPoint global = v->Command6->mapToGlobal(at);
    QCoreApplication::postEvent(v->Command6, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(v->Command6, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
  };
  click(v->Command3);
  sco04::transferStep = {};
  // The queued press is delivered only now, after the sending; the counts below show that it sent
  // nothing to till 3.
  QCoreApplication::processEvents();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_FALSE(v->Label3->isVisible());
  EXPECT_FALSE(QApplication::overrideCursor());
  EXPECT_TRUE(v->Command8->isEnabled());
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = 1 AND tiporecord = 13"), 1);
  EXPECT_EQ(TestDrive::count(till3, "movimentiT"), 0);
}

// A sending cut short, then the scales write the next customer's ticket
// under its scale line's name: the press, or the open list, says which
// ticket and what to do, and the lines can be changed.
// Whichever screen finds it (the open list, the view's opening, a press, the
// menu's "Inserisco Articoli"), the ticket is named once, with what to do.
TEST_F(View, ATicketRewrittenSinceTheFirstSendingIsNamedWithWhatToDo) {
  enum class By { Press, List, View, Entry };
  const struct {
    const char* what;
    By by;
  } cases[] = {{"a press", By::Press}, {"the open list", By::List}, {"the view", By::View},
               {"the menu's entry", By::Entry}};
  auto till2 = this->till(2, kTill2);
  // Each case takes a new number, 20 upward, so earlier passes leave nothing in its way.
  int oper = 19;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    headerRow(oper, "SIG. NERI");
    // One line of the scale article, and its ticket, are written before the sending stops at
    // Recorded.
    line(oper, "9900420000008", 99, 1, 0);
    writeTicket("sco10420.dat", ticketLine("000123", "00001250", "00001"));
    stopSendingToTill2(oper, tilltransfer::Step::Recorded);
    // The ticket is rewritten with a different line, so it no longer matches what the scale line
    // was sent with.
    const QByteArray next = ticketLine("000123", "00000777", "00001");
    writeTicket("sco10420.dat", next);
    testing_support::unloadAllForms();
    drive.msg.clear();
    if (c.by == By::Press) {
      testing::internal::CaptureStderr();
      sco04* v = view(oper);
      testing::internal::GetCapturedStderr();
      ASSERT_TRUE(v);
      // The open list told it already; the press tells it again.
      drive.msg.clear();
      press(v, v->Command3);
    }
    testing::internal::CaptureStderr();
    switch (c.by) {
      case By::Press:
        break;
      case By::List:
        testing_support::openScreen<sco03>();
        break;
      case By::View:
        Modulo1.numope = qint16(oper);
        testing_support::openScreen<sco04>();
        break;
      case By::Entry: {
        sco01* m = testing_support::openScreen<sco01>();
        m->operw->setText(QString::number(oper));
        // Command12 is the menu's way to the entry; the entry opening shows that nothing still
        // blocks the lines.
        click(m->Command12);
        // Nothing holds the lines any more: the entry opens.
        EXPECT_TRUE(forms::loaded<sco02>());
        break;
      }
    }
    testing::internal::GetCapturedStderr();
    // However the ticket is found, exactly one critical message names it, till 2 gets nothing and
    // the rewritten ticket is left as it is.
    EXPECT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(),
              QString("Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat non è più la pesata con cui la "
                      "riga della bilancia è stata scritta o inviata (è cambiato, o non c'è più). Scontrino non "
                      "trasferito: in cassa non è stato scritto nulla. La riga della bilancia va pesata di nuovo, oppure eliminata dallo scontrino.")
                  .arg(oper));
    EXPECT_EQ(drive.msg.lastStyle(), int(forms::vbCritical));
    EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = ?", {oper}), 0);
    QFile f(ticketFile("sco10420.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), next);
    // The lines are in staff's hands again.
    drive.msg.clear();
    Modulo1.numope = qint16(oper);
    // With numope set to the number, deleting a line is allowed and nothing is said.
    EXPECT_FALSE(tills::refusedLines(qint16(oper), tills::LineChange::Delete));
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  }
}

// The entry's refusal of a pre-receipt on its way to a till gives the way
// that works with that till as it is now.
TEST_F(View, TheEntrysRefusalGivesTheWayThatWorksForItsTill) {
  const struct {
    const char* what;
    TillNow till;
    const char* way;
  } cases[] = {
      {"its till answers", TillNow::Answers,
       "Per concluderlo: inviarlo a una cassa da \"Vedo Scontrini\", oppure eliminarlo da \"Elimino Scontrino\"."},
      {"its till does not answer", TillNow::Away,
       "La cassa 2 non risponde: quando è raggiungibile, concluderlo inviandolo a una cassa da \"Vedo Scontrini\", "
       "oppure eliminandolo da \"Elimino Scontrino\"."},
      {"its till is read-only", TillNow::ReadOnly,
       "La cassa 2 è in sola lettura: per concluderlo premere la cassa 2 da \"Vedo Scontrini\", che ne annulla "
       "l'invio."},
  };
  auto till = this->till(2, kTill2);
  const QString file = drive.folder() + "/c/casse/cassa2.mdb";
  int oper = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    // Each case cuts short the sending of a new number, from 31 upward, and leaves till 2 as the
    // case says.
    cutShortToTill2(oper, c.till, till, file);
    drive.msg.clear();
    testing::internal::CaptureStderr();
    // refusedLines returns true for the cut-short pre-receipt, and the message ends with the
    // advice for till 2's present state.
    EXPECT_TRUE(tills::refusedLines(qint16(oper)));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(drive.msg.lastText(),
              QString("Attenzione.... Scontrino %1 in invio alla cassa 2: non si possono aggiungere articoli finché "
                      "l'invio non è concluso. ")
                      .arg(oper) +
                  c.way);
    // Till 2 is brought back as the next case expects: the file is renamed back and reopened, or
    // query_only is turned off.
    if (c.till == TillNow::Away) {
      ASSERT_TRUE(QFile::rename(file + ".via", file));
      till = db::Database::open(kTill2);
    } else if (c.till == TillNow::ReadOnly) {
      till->execute("PRAGMA query_only = OFF");
    }
  }
}

// While the deletion waits on the databases, the list says so under the
// wait cursor, and takes no press.
TEST_F(View, WhileDeletingTheListSaysWhatItWaitsFor) {
  sco05* d = testing_support::openScreen<sco05>();
  d->ord->clickCell(int(gridColumn(d->ord, 1).indexOf("2")) + 1, 1);
  bool seen = false;
  // Called while the deletion runs, so the waiting text, the label named "attesa", the disabled
  // button and the wait cursor can be checked at that moment.
  sco05::deleting = [&] {
    seen = true;
    EXPECT_EQ(tills::Waiting::shown(), "Eliminazione dello scontrino 2 in corso...");
    const QLabel* word = d->findChild<QLabel*>("attesa");
    ASSERT_TRUE(word);
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(word->text(), "Eliminazione dello scontrino 2 in corso...");
    EXPECT_FALSE(d->Command4->isEnabled());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  };
  click(d->Command4);
  sco05::deleting = {};
  ASSERT_TRUE(seen);
  // Once the deletion ends, the waiting text, the label and the cursor are gone, and every row of
  // 2 is deleted.
  EXPECT_TRUE(tills::Waiting::shown().isEmpty());
  EXPECT_FALSE(QApplication::overrideCursor());
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 2"), 0);
}

TEST_F(View, AHalfSentPreReceiptDeletedGivesItsNumberBackAsANewOne) {
  // The last rows of the table: the new pre-receipt's rows take their places.
  headerRow(7, "SIG. VERDI");
  line(7, "8000000000011", 10, 1, 1.5);
  auto till = halfSent(7);
  testing_support::unloadAllForms();
  sco05* d = testing_support::openScreen<sco05>();
  // The deletion list holds 1, 2, 5 and 7, so grid row 4 is 7.
  d->ord->clickCell(4, 1);
  ASSERT_EQ(d->numerow->text(), "7");
  click(d->Command4);
  // Number 7 is used again for new rows with quantity 4.
  headerRow(7, "SIG. BIANCHI");
  line(7, "8000000000011", 10, 4, 1.5);
  sco04* v = view(7);
  ASSERT_TRUE(v);
  click(v->Command2);
  click(v->Command3);
  EXPECT_TRUE(v->Command9->isVisible());
  EXPECT_EQ(open(7), 0);
  // The till now holds two headers with number 7: the half-sent one and the new one, of which only
  // the new line has quantity 4.
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 7 AND tiporecord = 13"), 2);
  EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 7 AND quantita = 4"), 1);
}

// Sent, or deleted, by another terminal while this one shows it: nothing is
// sent, and the screen says why.
TEST_F(View, APreReceiptSentOrDeletedMeanwhileIsNotSent) {
  const struct {
    const char* what;
    // A nonzero `sentTo` is the till another terminal sent the pre-receipt to; 0 means another
    // program set trx to 'T'.
    int sentTo;    // another terminal sent it to this till; 0: marked by another program
    bool deleted;  // another terminal deleted it
    const char* message;
    bool whileSending = false;  // deleted once this terminal's sending was recorded
  } cases[] = {
      {"marked by another program", 0, false, "Attenzione.... Scontrino già trasferito in cassa"},
      {"sent by another terminal", 3, false, "Attenzione.... Scontrino già trasferito in cassa 3"},
      {"deleted by another terminal", 0, true,
       "Attenzione.... Scontrino 1 non trovato: alla cassa 2 non è stato inviato nulla."},
      {"deleted by another terminal while this one sends it", 0, true,
       "Attenzione.... Scontrino non inviato alla cassa 2: un altro terminale lo ha eliminato.", true},
  };
  auto till = this->till(2, kTill2);
  auto till3 = this->till(3, kTill3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A previous case may have deleted pre-receipt 1, so its rows are inserted again.
    if (TestDrive::count(data(), "scontrini", "oper = 1") == 0) {
      headerRow(1, "SIG.RA ROSSI");
      line(1, "8000000000011", 10, 2, 1.5);
    }
    // Each case starts with pre-receipt 1 open.
    data()->execute("UPDATE scontrini SET trx = 'P' WHERE oper = 1");
    sco04* v = view(1);
    ASSERT_TRUE(v);
    if (c.whileSending)
      sco04::transferStep = [](tilltransfer::Step s) {
        if (s == tilltransfer::Step::Recorded) {
          // The deletion goes through a second connection once this terminal's sending is
          // recorded, as another terminal's would.
          ASSERT_TRUE(tilltransfer::erase(db::Database::openSeparate(TestDrive::dataPath), 1).deleted);
        }
      };
    else if (c.deleted)
      ASSERT_TRUE(tilltransfer::erase(db::Database::openSeparate(TestDrive::dataPath), 1).deleted);
    else if (c.sentTo)
      ASSERT_EQ(sendFromAnotherTerminal(1, c.sentTo, kTill3).outcome, tilltransfer::Outcome::Transferred);
    else
      data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = 1");
    click(v->Command2);
    click(v->Command3);
    sco04::transferStep = {};
    EXPECT_EQ(drive.msg.lastText(), c.message);
    // In every case till 2 gets nothing and the till is not confirmed.
    EXPECT_EQ(TestDrive::count(till, "movimentiT"), 0);
    EXPECT_FALSE(v->Command9->isVisible());
    testing_support::unloadAllForms();
  }
}

TEST_F(View, LeavingTheTillChoiceWithoutATillStillEmptiesTheMenu) {
  sco01* menu = testing_support::openScreen<sco01>();
  sco04* v = view(2);
  ASSERT_TRUE(v);
  click(v->Command2);
  // Command8 is pressed before any till: the menu is still emptied, nothing is marked, and the
  // list still shows 1 and 2.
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
  // Unlike the open list, 5 (already marked) is listed; 6, which has no header, is not.
  EXPECT_EQ(gridColumn(d->ord, 1), (QStringList{"1", "2", "5"}));
}

TEST_F(View, EliminaDoesNothingUntilARowIsChosenHere) {
  Modulo1.numope = 2;  // left by another screen
  sco05* d = testing_support::openScreen<sco05>();
  // The number is typed, not chosen in the grid, and numope is 2, so Command4 deletes none of the
  // seven rows and the screen stays open.
  d->numerow->setText("1");
  click(d->Command4);
  EXPECT_EQ(TestDrive::count(data(), "scontrini"), 7);
  EXPECT_TRUE(forms::loaded<sco05>());
}

TEST_F(View, EliminaDeletesEveryRowOfTheChosenPreReceipt) {
  auto till = this->till(2, kTill2);
  // A till row for 5 shows that deleting here leaves the tills alone.
  till->insert("movimentiT", {{"bnumer", 5}, {"tiporecord", 13}});
  sco05* d = testing_support::openScreen<sco05>();
  d->ord->clickCell(3, 1);
  EXPECT_EQ(d->numerow->text(), "5");
  EXPECT_EQ(d->desw->text(), pad("GIA' IN CASSA", 35));
  // The second click replaces the chosen row, so 1 is deleted, not 5.
  d->ord->clickCell(1, 1);
  EXPECT_EQ(d->numerow->text(), "1");
  click(d->Command4);
  EXPECT_FALSE(forms::loaded<sco05>());
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 1"), 0);
  // Seven rows minus pre-receipt 1's three leaves four, and the till keeps its one row.
  EXPECT_EQ(TestDrive::count(data(), "scontrini"), 4);
  EXPECT_EQ(TestDrive::count(till, "movimentiT"), 1);
}

// A pre-receipt left on its way to a till by a sending cut short is deleted
// at once: the deletion takes the sending over. Only a till that can't be
// written keeps it: the screen names the till, says it may hold the
// pre-receipt already and what to do; deleted again once the till is back.
TEST_F(View, EliminaTakesOverASendingCutShortUnlessItsTillCantBeWritten) {
  const struct {
    const char* what;
    TillNow till;
    const char* message;  // empty: deleted, nothing said
  } cases[] = {
      {"its till answers", TillNow::Answers, ""},
      {"its till does not answer", TillNow::Away,
       "Attenzione.... Scontrino %1 in invio alla cassa 2, che ora non risponde: potrebbe essere già in cassa 2. "
       "Scontrino non eliminato: eliminarlo di nuovo quando la cassa 2 è raggiungibile."},
      {"its till can't be written", TillNow::ReadOnly,
       "Attenzione.... Scontrino %1 in invio alla cassa 2, che ora è in sola lettura: potrebbe essere già in "
       "cassa 2. Scontrino non eliminato: eliminarlo di nuovo dopo aver premuto la cassa 2 da \"Vedo Scontrini\", "
       "che ne annulla l'invio."},
  };
  auto till = this->till(2, kTill2);
  const QString file = drive.folder() + "/c/casse/cassa2.mdb";
  // Chooses `oper` in the deletion list and presses Command4; the list closes whether or not the
  // deletion went through.
  const auto eliminate = [&](int oper) {
    drive.msg.clear();
    sco05* d = testing_support::openScreen<sco05>();
    d->ord->clickCell(int(gridColumn(d->ord, 1).indexOf(QString::number(oper))) + 1, 1);
    ASSERT_EQ(d->numerow->text(), QString::number(oper));
    testing::internal::CaptureStderr();
    click(d->Command4);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(forms::loaded<sco05>());
  };
  // Each case takes a new number, from 11 upward.
  int oper = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    cutShortToTill2(oper, c.till, till, file);
    const auto before = testing_support::snapshot(*data());
    eliminate(oper);
    // With till 2 answering, the rows go, no sending is left recorded (sendingTill reads 0), and
    // till 2 gets nothing.
    if (c.till == TillNow::Answers) {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
      EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ?", {oper}), 0);
      continue;
    }
    const QString message = QString(c.message).arg(oper);
    EXPECT_TRUE(drive.msg.lastText().startsWith(message)) << drive.msg.lastText().toStdString();
    EXPECT_EQ(drive.msg.lastStyle(), int(forms::vbCritical));
    // When refused, the snapshot shows that no table here changed.
    EXPECT_EQ(testing_support::snapshot(*data()), before);
    if (c.till == TillNow::Away) {
      ASSERT_TRUE(QFile::rename(file + ".via", file));
      till = db::Database::open(kTill2);
    } else {
      // The way the message gives, with the till still read-only: a press
      // on that till ends the sending there, and the deletion goes.
      testing::internal::CaptureStderr();
      // A direct transfer of the number to till 2 while it is read-only throws, yet leaves no
      // sending recorded, so the next deletion goes through.
      tilltransfer::Request press;
      press.number = qint16(oper);
      press.till = 2;
      press.tillPath = kTill2;
      press.now = QDateTime::currentDateTime();
      EXPECT_THROW(tilltransfer::transfer(data(), press), db::Error);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
      eliminate(oper);
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
      till->execute("PRAGMA query_only = OFF");
      continue;
    }

    // The till is back: deleted, and the till never gets it.
    eliminate(oper);
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ?", {oper}), 0);
  }
}

// The deletion of a pre-receipt its till took while its terminal was
// switched off: the ticket the till was charged with goes, and one that
// can't be deleted is named, for staff to delete by hand.
TEST_F(View, EliminaNamesAScaleTicketItCouldNotDelete) {
  // Thrown after till 2 is written, so the marks here are never made, as if the terminal had been
  // switched off.
  struct SwitchedOff {};
  auto till = this->till(2, kTill2);
  line(1, "9900420000008", 99, 1, 0);
  writeTicket("sco10420.dat", ticketLine("000123", "00001250", "00001"));
  EXPECT_THROW(sendFromAnotherTerminal(1, 2, kTill2,
                                       [](tilltransfer::Step s) {
                                         if (s == tilltransfer::Step::TillWritten) throw SwitchedOff{};
                                       }),
               SwitchedOff);
  ASSERT_EQ(TestDrive::count(till, "movimentiT", "bnumer = 1 AND tiporecord = 13"), 1);
  // Something no program can delete as a file now stands under its name.
  ASSERT_TRUE(QFile::remove(ticketFile("sco10420.dat")));
  ASSERT_TRUE(QDir().mkpath(ticketFile("sco10420.dat") + "/dentro"));

  sco05* d = testing_support::openScreen<sco05>();
  d->ord->clickCell(int(gridColumn(d->ord, 1).indexOf("1")) + 1, 1);
  ASSERT_EQ(d->numerow->text(), "1");
  drive.msg.clear();
  click(d->Command4);
  EXPECT_EQ(drive.msg.count(), 1u);
  // The rows are still deleted and no sending is left recorded; only the ticket is reported, once.
  EXPECT_EQ(drive.msg.lastText(), "Attenzione.... Scontrino bilancia sco10420.dat non cancellato: va cancellato a mano");
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 1"), 0);
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 1), 0);
}

// ---- the way in ---------------------------------------------------------------

TEST_F(View, TheMenuAndTheEntryLeadToTheListsAndTheView) {
  sco01* menu = testing_support::openScreen<sco01>();
  // Command13 opens the open list and Command3 opens the deletion list.
  click(menu->Command13);
  EXPECT_TRUE(forms::loaded<sco03>());
  EXPECT_EQ(menu->descliw->backColor(), 0xFFFFFFu);
  click(menu->Command3);
  EXPECT_TRUE(forms::loaded<sco05>());

  Modulo1.numope = 2;
  sco02* s = testing_support::openScreen<sco02>();
  // Leaving the entry for pre-receipt 2 opens the view on the same number.
  click(s->Command12);  // "Elimina", answered No
  EXPECT_FALSE(forms::loaded<sco02>());
  ASSERT_TRUE(forms::loaded<sco04>());
  EXPECT_EQ(forms::loaded<sco04>()->operw->text(), "2");
}

}  // namespace
