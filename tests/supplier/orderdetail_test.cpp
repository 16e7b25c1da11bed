/*
 * Drives the norb10 screen for order 12 of this year and checks its grid, its scan field, and its
 * buttons for viewing a line, deleting, closing and leaving. Each test opens the screen through
 * open() and acts by clicks or typed text. It then checks the message log in drive.msg, the forms
 * still loaded, and the rows in testao and ordini. Looping tests rebuild the data or unload
 * screens between cases, so each case starts from the same order. A separate database connection
 * stands in for another terminal, acting either before a click or from inside the Yes/No question.
 */
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "support/posting_rows.h"
#include "supplier/norb09.h"
#include "supplier/openorders.h"

using namespace orders_testing;
using testing_support::snapshot;

namespace {

// These texts are compared verbatim with the last message shown, so any change to the screen's
// wording has to be made here too.
const QString kNotOnFile = "ATTENZIONE !!!. Ordine non presente in archivio";
const QString kNoEan = "ATTENZIONE !!!. Codice EAN non presente in archivio";
const QString kNotInOrder = "ATTENZIONE !!!. Articolo non presente nell'ordine";
const QString kDelete = "ATTENZIONE !!! Sei sicuro di voler eliminare questo Ordine ...";
const QString kClose = "ATTENZIONE !!! Sei sicuro di voler chiudere questo Ordine ...";

// Order 12 of this year: lines in every state, an article on two lines; a
// line of another order and of the same number last year.
class OrderDetail : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    orders();
    for (qlonglong a = 101; a <= 106; ++a) article(a, "ARTICOLO " + QString::number(a));
    ean("8001000000011", 101);
    ean("8001000000042", 104);
    ean("8001000000066", 105);
    ean("2001230000000", 101);   // a weighed article's code
    ean("800123456789 ", 103);   // twelve digits, as the scan pads them
    Modulo1.nomcli = "PASTIFICIO ROSSI";
  }
  void orders() {
    currentOrder(12);
    line(12, kYear, {.bns = 1, .ean = "8001000000011", .desc = "ZUCCHERO", .article = 101});
    line(12, kYear, {.bns = 2, .ean = "8001000000028", .desc = "BISCOTTI", .article = 102, .bflag1 = "C"});
    line(12, kYear, {.bns = 3, .ean = "8001000000035", .desc = "AMARETTI", .article = 103, .bflag1 = "E"});
    line(12, kYear, {.bns = 4, .ean = "8001000000042", .desc = "PASTA", .article = 104});
    line(12, kYear, {.bns = 5, .ean = "8001000000059", .desc = "FARINA", .article = 104});
    line(13, kYear, {.bns = 1, .ean = "8001000000066", .desc = "ALTRO ORDINE", .article = 105});
    line(12, kYear - 1, {.bns = 1, .ean = "8001000000073", .desc = "ANNO SCORSO", .article = 106});
  }
  // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
  // returning void, so each caller asserts on the pointer itself.
  norb10* open() {
    norb10* s = openScreen<norb10>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The button asks `question` with Yes and No before it does anything.
  void asks(forms::CommandButton* button, const QString& question) {
    // This click has no answer set, and the tests using it check afterwards that nothing changed.
    click(button);
    EXPECT_EQ(drive.msg.lastText(), question);
    EXPECT_EQ(drive.msg.lastStyle(), 4);
  }
};

// The expected columns trace the order: unchecked lines in descending Ns (5, 4, 1), then the line
// marked C (2), then the one marked E (3).
TEST_F(OrderDetail, ListsTheOrdersLinesUncheckedFirstThenCheckedThenExcluded) {
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), "Ordine Fornitore");
  EXPECT_EQ(s->numerow->text(), "12");
  EXPECT_EQ(s->descliw->text(), pad("PASTIFICIO ROSSI", 35));
  EXPECT_EQ(gridColumn(s->ord, 3), QStringList({"FARINA", "PASTA", "ZUCCHERO", "BISCOTTI", "AMARETTI"}));
  EXPECT_EQ(gridColumn(s->ord, 1), QStringList({"5", "4", "1", "2", "3"}));
  EXPECT_EQ(gridColumn(s->ord, 5), QStringList({"", "", "", "C", "E"}));
  QStringList heads;
  // Column 0 has no header text worth checking, so the headers are read from column 1 onwards.
  for (int c = 1; c < s->ord->cols(); ++c) heads << s->ord->textMatrix(0, c);
  EXPECT_EQ(heads, QStringList({"Ns", "Ean", "Descrizione", "Qta", "St", "bnumer", "bannoc", "collic", "articoli"}));

  // The "Ean" header sorts this order's lines by description, descending first.
  Modulo1.verso = QString("XXXX");
  s->ord->clickCell(0, 2);
  EXPECT_EQ(gridColumn(s->ord, 3), QStringList({"ZUCCHERO", "PASTA", "FARINA", "BISCOTTI", "AMARETTI"}));
  // A second click on the same header reverses the sort. Only the first row is checked.
  s->ord->clickCell(0, 2);
  EXPECT_EQ(gridColumn(s->ord, 3).first(), "AMARETTI");
  // Sorting must not show any message.
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(OrderDetail, ScanReachesTheLineOfTheDeliveredArticle) {
  // This shadows the namespace constant as a const char* so it fits the Case field.
  const char* const kNoEan = "ATTENZIONE !!!. Codice EAN non presente in archivio";
  const std::string fiveThousandNines(5000, '9');
  struct Case {
    const char* typed;
    qlonglong line;        // the line opened; 0 none
    const char* message;   // nullptr: none
    const char* eansel;
  } cases[] = {
      // The article's first line in the list's order.
      {"8001000000042", 5, nullptr, "8001000000042"},
      {"X8001000000011", 1, nullptr, "8001000000011"},
      {"ABC8001000000011", 1, nullptr, "8001000000011"},
      {"2001239999999", 1, nullptr, "2001230000000"},
      {"800123456789", 3, nullptr, "800123456789 "},
      {"8009999999999", 0, kNoEan, "8009999999999"},
      {"8001000000066", 0, "ATTENZIONE !!!. Articolo non presente nell'ordine", "8001000000066"},
      {"     8001", 0, nullptr, "     8001    "},
      // What no code is: looked up, not found, nothing opened.
      {"-5", 0, kNoEan, "-5           "},
      {"-1,99", 0, kNoEan, "-1,99        "},
      {"0", 0, kNoEan, "0            "},
      {"999999999999999999", 0, kNoEan, "9999999999999"},
      {"1e308", 0, kNoEan, "1e308        "},
      {"abc", 0, kNoEan, "abc          "},
      {fiveThousandNines.c_str(), 0, kNoEan, "9999999999999"},
  };
  // Scanning must never write. The snapshot is compared after all cases have run.
  const auto before = snapshot(*data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    norb10* s = open();
    ASSERT_NE(s, nullptr);
    drive.msg.clear();
    // Messages and numrig are reset per case, so each count and line belongs to that case alone.
    // numrig 0 means no line was opened.
    Modulo1.numrig = 0;
    typeEnter(s->eanw, c.typed);
    // Every expected eansel is 13 characters wide. Shorter input is padded with spaces, longer
    // input is cut, and leading letters are dropped, as in X or ABC. 2001239999999 is stored as
    // 2001230000000, which matches article 101's second code.
    EXPECT_EQ(Modulo1.eansel.str(), c.eansel);
    norb09* check = forms::loaded<norb09>();
    if (c.line) {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(Modulo1.numrig, c.line);
      ASSERT_NE(check, nullptr);
      // The check form must show the article of the line that was opened, read back from ordini.
      EXPECT_EQ(check->codicew->text(), lineRow(12, kYear, c.line)["articoli"].toString());
      EXPECT_EQ(s->eanw->text(), "");
      // Unloading here keeps the next case's loaded<norb09>() null unless that case opens a line
      // again.
      check->unload();
    } else {
      EXPECT_EQ(check, nullptr);
      EXPECT_EQ(Modulo1.numrig, 0);
      if (c.message) {
        EXPECT_EQ(drive.msg.lastText(), c.message);
        // A refused lookup shows style 64 and clears the field. The "     8001" case expects no
        // message at all.
        EXPECT_EQ(drive.msg.lastStyle(), 64);
        EXPECT_EQ(s->eanw->text(), "");
      } else {
        EXPECT_EQ(drive.msg.count(), 0u);
      }
    }
    // Each case gets a freshly opened screen.
    s->unload();
  }
  EXPECT_EQ(snapshot(*data()), before);
}

TEST_F(OrderDetail, VedoArticoloChecksTheCurrentLine) {
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  // Grid row 4 is BISCOTTI given the order 5, 4, 1, 2, 3. Its Ns, 2, becomes numrig.
  s->ord->clickCell(4, 3);  // BISCOTTI
  EXPECT_EQ(Modulo1.numrig, 2);
  EXPECT_EQ(Modulo1.eansel.str(), "8001000000028");
  click(s->Command5);
  // rigsel takes the grid row, not the Ns. The detail screen stays loaded under the check form.
  EXPECT_EQ(Modulo1.rigsel, 4);
  norb09* check = forms::loaded<norb09>();
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->descrw->text(), "BISCOTTI");
  EXPECT_NE(forms::loaded<norb10>(), nullptr);
}

TEST_F(OrderDetail, DeleteRemovesTheHeaderAndEveryLineAfterAYes) {
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  asks(s->Command4, kDelete);
  // After the unanswered question, the header and all five lines are still there.
  EXPECT_EQ(rows("ordini", "bnumer = 12 AND bannoc = ?", {kYear}), 5);
  EXPECT_EQ(rows("testao"), 1);

  drive.msg.answer(forms::vbYes);
  click(s->Command4);
  EXPECT_EQ(rows("testao"), 0);
  EXPECT_EQ(rows("ordini", "bnumer = 12 AND bannoc = ?", {kYear}), 0);
  // Other orders keep their lines, last year's order of the same number too.
  EXPECT_EQ(rows("ordini"), 2);
  EXPECT_EQ(forms::loaded<norb10>(), nullptr);
  norb08* list = forms::loaded<norb08>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ord->rows(), 1);
}

TEST_F(OrderDetail, AnOrderWithoutLinesIsNotDeleted) {
  // This adds a header for order 14 with no lines. The screen then refuses the deletion even after
  // a Yes, and stays open.
  currentOrder(14);
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  drive.msg.answer(forms::vbYes);
  click(s->Command4);
  EXPECT_EQ(rows("testao", "numero = 14"), 1);
  EXPECT_EQ(forms::loaded<norb10>(), s);
}

TEST_F(OrderDetail, ConfirmedCloseClosesTheOrder) {
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  asks(s->Command2, kClose);
  // Before a Yes, fl1ts keeps its blank open mark and the screen stays.
  EXPECT_EQ(headerField(12, kYear, "fl1ts").toString(), " ");
  EXPECT_EQ(forms::loaded<norb10>(), s);

  drive.msg.answer(forms::vbYes);
  click(s->Command2);
  // Closing marks the header E but keeps all five lines. The list that reopens no longer shows
  // order 12.
  EXPECT_EQ(headerField(12, kYear, "fl1ts").toString(), "E");
  EXPECT_EQ(rows("ordini", "bnumer = 12 AND bannoc = ?", {kYear}), 5);
  EXPECT_EQ(forms::loaded<norb10>(), nullptr);
  norb08* list = forms::loaded<norb08>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(gridColumn(list->ord, 1).contains("12"));
}

// Another terminal deleted or closed the order while this one shows it:
// closing says so at once, before any question, and the screen stays.
TEST_F(OrderDetail, CloseOfAnOrderGoneOrClosedMeanwhileSaysSoWithoutAsking) {
  const struct {
    const char* name;
    const char* sql;
    QString said;
    // When saidOnExit is empty, lastText() must be empty, meaning the exit showed nothing.
    QString saidOnExit;  // empty: nothing
  } cases[] = {
      {"deleted", "DELETE FROM testao", kNotOnFile, kNotOnFile},
      {"closed", "UPDATE testao SET fl1ts = 'E'",
       QString("ATTENZIONE !!!. L'ordine non è stato chiuso: l'Ordine n. 12 dell'anno %1 è chiuso e non può essere "
               "modificato")
           .arg(kYear),
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The data is rebuilt because the "deleted" case empties testao.
    data()->execute("DELETE FROM ordini");
    data()->execute("DELETE FROM testao");
    orders();
    norb10* s = open();
    ASSERT_NE(s, nullptr);
    // The change goes through the test's own connection after the screen is open, so the screen
    // still shows the old order.
    data()->execute(c.sql);
    const auto before = snapshot(*data());
    drive.msg.clear();
    drive.msg.answer(forms::vbYes);
    click(s->Command2);
    // Yes is the prepared answer, yet exactly one message is counted, so the question was never
    // asked.
    EXPECT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), c.said);
    EXPECT_EQ(snapshot(*data()), before);
    EXPECT_EQ(forms::loaded<norb10>(), s);
    // The exit says so too when the order is gone, and leaves anyway.
    drive.msg.clear();
    click(s->Command1);
    EXPECT_EQ(drive.msg.lastText(), c.saidOnExit);
    EXPECT_EQ(snapshot(*data()), before);
    EXPECT_EQ(forms::loaded<norb10>(), nullptr);
    ASSERT_NE(forms::loaded<norb08>(), nullptr);
    forms::loaded<norb08>()->unload();
  }
}

TEST_F(OrderDetail, ExitPutsTheBackOfficesMarkBackToOpen) {
  struct Case {
    db::Value state;
    QString after;
  } cases[] = {{"A", " "}, {"E", "E"}, {" ", " "}};
  for (const Case& c : cases) {
    data()->execute("UPDATE testao SET fl1ts = ?", {c.state});
    norb10* s = open();
    ASSERT_NE(s, nullptr);
    click(s->Command1);
    EXPECT_EQ(headerField(12, kYear, "fl1ts").toString(), c.after) << c.state.toString().toStdString();
    EXPECT_EQ(forms::loaded<norb10>(), nullptr);
    ASSERT_NE(forms::loaded<norb08>(), nullptr);
    // The list is unloaded so the next case opens the detail screen alone.
    forms::loaded<norb08>()->unload();
  }
  EXPECT_EQ(drive.msg.count(), 0u);
}

// Another terminal closes or deletes the order while the question is open:
// the delete and the close refuse, naming the order, and change nothing.
TEST_F(OrderDetail, DeleteOrCloseOfAnOrderChangedMeanwhileIsRefusedNamingIt) {
  const struct Action {
    const char* name;
    // A member pointer lets one loop body click either button.
    forms::CommandButton* norb10::*button;
    QString question, notDone;
  } actions[] = {{"delete", &norb10::Command4, kDelete, "L'ordine non è stato eliminato"},
                 {"close", &norb10::Command2, kClose, "L'ordine non è stato chiuso"}};
  // Two changes times two actions gives four cases, each on rebuilt data.
  for (const ChangeMeanwhile& c : order12ChangedMeanwhile())
    for (const Action& a : actions) {
      SCOPED_TRACE(std::string(c.name) + " " + a.name);
      data()->execute("DELETE FROM ordini");
      data()->execute("DELETE FROM testao");
      orders();
      norb10* s = open();
      ASSERT_NE(s, nullptr);
      forms::msgBoxLog().clear();
      std::map<QString, QStringList> byTheOther;
      forms::setMsgBoxResponder([&](const forms::MsgBoxCall& call) {
        // Only the action's own question triggers the other terminal; other messages get OK. The
        // snapshot is taken right after that change, so the file must match it exactly, with
        // nothing of the action written.
        if (call.text != a.question) return int(forms::vbOK);
        auto other = db::Database::openSeparate(TestDrive::dataPath);
        for (const char* sql : c.sql) other->execute(sql);
        byTheOther = snapshot(*other);
        return int(forms::vbYes);
      });
      click(s->*a.button);
      ASSERT_FALSE(forms::msgBoxLog().empty());
      // The refusal joins what was not done with the reason from the fixture.
      EXPECT_EQ(forms::msgBoxLog().back().text, "ATTENZIONE !!!. " + a.notDone + ": " + c.reason);
      EXPECT_EQ(forms::msgBoxLog().back().style, 64);
      // Only the other terminal's change is on file.
      EXPECT_EQ(snapshot(*data()), byTheOther);
      EXPECT_EQ(forms::loaded<norb10>(), s);
      s->unload();
    }
  // Restores a plain OK responder, because the lambda above captures loop variables that no longer
  // exist.
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return int(forms::vbOK); });
}

// Another terminal holds the archive: the deletion says what was not saved
// and why, and everything stays.
TEST_F(OrderDetail, ADeletionTheArchiveRefusesSaysWhatWasNotSaved) {
  norb10* s = open();
  ASSERT_NE(s, nullptr);
  const auto before = snapshot(*data());
  {
    // The braces end the lock before the checks. The destructor rolls back and restores the busy
    // timeout, so the snapshot below can read.
    HeldByAnother held;
    drive.msg.answer(forms::vbYes);
    click(s->Command4);
  }
  // Unlike the other refusals, this message has no ATTENZIONE prefix and uses style 16.
  EXPECT_EQ(drive.msg.lastText(), "L'ordine non è stato eliminato: " + kHeldByAnother);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(snapshot(*data()), before);
  EXPECT_EQ(forms::loaded<norb10>(), s);
}

}  // namespace
