/*
 * Checks the pre-receipt menu screen sco01: which number it proposes, how a typed number is read
 * before the entry screen sco02 opens, the header row it writes for a new pre-receipt, and its
 * refusal to reopen one that a till holds or is taking. Each test opens the menu through the
 * TillsTest fixture, fills its boxes, clicks Command12 to open or Command5 to leave, and then
 * checks the loaded forms, the messages counted by drive.msg, Modulo1 and the rows of scontrini. A
 * pre-receipt's header is its codope 13 row, while its article lines are codope 2 rows.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "stock/velto05er.h"
#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco04.h"
#include "support/posting_rows.h"
#include "tills_fixture.h"

using namespace tills_testing;

namespace {

// Adds two helpers: one opens the menu, and header(oper) fetches the codope 13 header row of
// pre-receipt oper.
class Menu : public TillsTest {
 protected:
  sco01* open() { return testing_support::openScreen<sco01>(); }
  db::Recordset header(int oper) {
    return data()->query("SELECT * FROM scontrini WHERE oper = ? AND codope = 13", {db::Value(oper)});
  }
};

// On an empty table the proposal is 1. The description starts empty, and Modulo1.eansel, set
// before opening, comes back as 13 blanks.
TEST_F(Menu, AnEmptyTableProposesOne) {
  Modulo1.eansel = "8000000000011";
  sco01* m = open();
  EXPECT_EQ(m->windowTitle(), "GESTIONE SCONTRINI");
  EXPECT_EQ(m->operw->text(), "1");
  EXPECT_EQ(m->descliw->text(), "");
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

// Rows 1, 7 and 2 go in, with 7 marked 'T', and 8 is proposed. The highest oper plus one is taken
// whatever the insertion order or the trx state.
TEST_F(Menu, ProposesTheHighestNumberPlusOneWhateverItsState) {
  preReceiptRow(1, "1", 13);
  preReceiptRow(7, "7", 13);
  data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = 7");
  preReceiptRow(2, "2", 13);
  EXPECT_EQ(open()->operw->text(), "8");
}

TEST_F(Menu, TheProposalStopsAtTheHighestNumberTheTableHolds) {
  struct Case {
    int highest;
    const char* proposed;
  };
  // Past 32767 the number would not fit: the box is left to staff.
  const Case cases[] = {{32766, "32767"}, {32767, ""}, {40000, ""}};
  // Each case starts from an empty table holding the single row c.highest. For example 32766
  // proposes "32767", while 32767 and 40000 leave the box empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    data()->execute("DELETE FROM scontrini");
    preReceiptRow(c.highest, QString::number(c.highest), 13);
    sco01* m = open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->operw->text(), c.proposed);
    // The screen is unloaded and pending deferred deletes are run before the next case opens the
    // menu again.
    m->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// One typed number and what it should lead to.
struct NumberCase {
  QString typed;
  int opened;  // 0: nothing opens
  bool message = false;  // "Numero scontrino non valido"
};

class TypedNumber : public Menu, public ::testing::WithParamInterface<NumberCase> {};

// The number is read by its leading number: the comma ends it.
TEST_P(TypedNumber, OpensTheEntryOnTheNumberRead) {
  sco01* m = open();
  // Zeroed so that a refused case can show that numope was left alone.
  Modulo1.numope = 0;
  // A snapshot of the whole database proves that a refused number writes nothing.
  const auto before = testing_support::snapshot(*data());
  m->operw->setText(GetParam().typed);
  click(m->Command12);
  if (GetParam().opened == 0) {
    EXPECT_FALSE(forms::loaded<sco02>());
    EXPECT_EQ(focused(), m->operw);
    EXPECT_EQ(drive.msg.count(), GetParam().message ? 1u : 0u);
    if (GetParam().message) {
      EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Numero scontrino non valido");
    }
    EXPECT_EQ(testing_support::snapshot(*data()), before);
    EXPECT_EQ(Modulo1.numope, 0);
  } else {
    ASSERT_TRUE(forms::loaded<sco02>());
    EXPECT_EQ(Modulo1.numope, GetParam().opened);
    EXPECT_EQ(forms::loaded<sco02>()->operw->text(), QString::number(GetParam().opened));
    EXPECT_FALSE(header(GetParam().opened).eof());
  }
}

// Worked readings: "2.6" opens 3 and "2.5" opens 2, but "0.4" opens nothing; "2,6" stops at the
// comma and opens 2. " 12 " and "12abc" both open 12 and "-4" opens -4, while "0", "" and "abc"
// are dropped silently. Only "40000" also shows the message.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TypedNumber,
    ::testing::Values(NumberCase{"0", 0}, NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"0.4", 0},
                      NumberCase{"1", 1}, NumberCase{" 12 ", 12}, NumberCase{"32767", 32767},
                      NumberCase{"2.6", 3}, NumberCase{"2,6", 2}, NumberCase{"2.5", 2}, NumberCase{"-4", -4},
                      NumberCase{"12abc", 12}, NumberCase{"40000", 0, true}));

// A number past 32767 brings one message and leaves scontrini with no rows.
TEST_F(Menu, ANumberBeyondWhatTheTableHoldsIsRefused) {
  sco01* m = open();
  m->operw->setText("40000");
  click(m->Command12);
  EXPECT_FALSE(forms::loaded<sco02>());
  EXPECT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(TestDrive::count(data(), "scontrini"), 0);
}

// A 41-character description is cut to 35 characters in both descrizione and desfor. The header
// has today's ISO date, zero quantity and price, trx 'P', and null colli and codcasa, and the
// entry screen starts with totals "0" and "0,00".
TEST_F(Menu, TheHeaderRowOfANewPreReceipt) {
  sco01* m = open();
  const QString forty = QStringLiteral("CLIENTE AL BANCO GASTRONOMIA FRESCHI 1234");
  m->descliw->setText(forty);
  click(m->Command12);
  const db::Recordset h = header(1);
  ASSERT_FALSE(h.eof());
  EXPECT_EQ(h["eanrig"].toString(), "1");
  EXPECT_EQ(h["oper"].toLongLong(), 1);
  EXPECT_EQ(h["descrizione"].toString(), forty.left(35));
  EXPECT_EQ(h["desfor"].toString(), forty.left(35));
  EXPECT_EQ(h["codope"].toLongLong(), 13);
  EXPECT_EQ(h["data"].toString(), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(h["quantita"].toDouble(), 0);
  EXPECT_EQ(h["prezzo"].toDouble(), 0);
  EXPECT_EQ(h["trx"].toString(), "P");
  EXPECT_TRUE(h["colli"].isNull());
  EXPECT_TRUE(h["codcasa"].isNull());
  EXPECT_EQ(m->descliw->backColor(), 0xFFFFFFu);
  sco02* e = forms::loaded<sco02>();
  EXPECT_EQ(e->totqw->text(), "0");
  EXPECT_EQ(e->qinvw->text(), "0,00");
}

// An empty description is stored as 35 blanks, not as an empty string.
TEST_F(Menu, AnEmptyDescriptionIsBlanks) {
  click(open()->Command12);
  EXPECT_EQ(header(1)["descrizione"].toString(), QString(35, ' '));
}

// The line added with quantity 2 is kept when number 1 is opened again. There is still one header,
// the total reads "2", and oper 1 has two rows (header plus line).
TEST_F(Menu, OpeningTheSameNumberAgainGoesOnWithIt) {
  article({1, "8000000000011", "ACQUA"});
  sco01* m = open();
  click(m->Command12);
  sco02* e = forms::loaded<sco02>();
  type(e->eanw, "8000000000011");
  type(e->quanw, "2");
  click(e->Command1);
  click(m->Command12);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "codope = 13"), 1);
  EXPECT_EQ(forms::loaded<sco02>()->totqw->text(), "2");
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 1"), 2);
}

// The existing header 5 is not rewritten, so its row count stays 1. The typed description reaches
// only the new line's desfor, padded to 35 characters.
TEST_F(Menu, ADescriptionTypedForAnExistingNumberOnlyReachesNewLines) {
  article({1, "8000000000011", "ACQUA"});
  preReceiptRow(5, "5", 13);
  sco01* m = open();
  m->operw->setText("5");
  m->descliw->setText("NUOVA");
  click(m->Command12);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 5"), 1);
  sco02* e = forms::loaded<sco02>();
  type(e->eanw, "8000000000011");
  type(e->quanw, "1");
  EXPECT_EQ(lines(5)["desfor"].toString(), QStringLiteral("NUOVA").leftJustified(35, ' '));
}

TEST_F(Menu, UscitaClosesTheMenu) {
  click(open()->Command5);
  EXPECT_FALSE(forms::loaded<sco01>());
}

// One interrupted sending. The expected message has %1 for the number, and moved adds an earlier
// sending to till 1 that stops at Recorded.
struct HeldCase {
  const char* what;
  tilltransfer::Step stop;  // where another terminal's sending to till 2 stopped; Marked: it did not
  const char* message;
  bool moved = false;  // an earlier sending to till 1 stopped once recorded: the key given up there
};

// A pre-receipt that a till holds, or that is on its way to one, is not
// reopened for more lines, from the menu nor from its view.
TEST_F(Menu, APreReceiptATillHoldsOrIsTakingIsNotReopened) {
  using tilltransfer::Step;
  // For Marked the hook below never throws, so that sending runs to its end.
  const HeldCase cases[] = {
      {"sent", Step::Marked, "Attenzione.... Scontrino %1 già in cassa 2: non si possono aggiungere articoli."},
      {"taken by the till, marks pending", Step::TillWritten,
       "Attenzione.... Scontrino %1 già in cassa 2: non si possono aggiungere articoli."},
      {"recorded, the till not written yet", Step::Recorded,
       "Attenzione.... Scontrino %1 in invio alla cassa 2: non si possono aggiungere articoli finché l'invio non è "
       "concluso. Per concluderlo: inviarlo a una cassa da "
       "\"Vedo Scontrini\", oppure eliminarlo da \"Elimino Scontrino\"."},
      // Till 1 knows the number only by the key it gave up.
      {"half-sent to till 1, then sent to till 2", Step::Marked,
       "Attenzione.... Scontrino %1 già in cassa 2: non si possono aggiungere articoli.", true},
  };
  // Two tills are registered in casse, each with its own database file.
  const QString path = "C:\\casse\\cassa2.mdb";
  const QString path1 = "C:\\casse\\cassa1.mdb";
  auto till1 = this->till(1, path1);
  auto till = this->till(2, path);
  article({10, "8000000000011", "ACQUA NATURALE 1,5L", 1.5});
  // Each case takes the next number from 11 upwards, so no case reuses another's rows.
  int oper = 10;
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    preReceiptRow(oper, QString::number(oper), 13);
    // One article line (codope 2, codcasa 10, quantity 2), so the pre-receipt has something to
    // send.
    preReceiptRow(oper, "8000000000011", 2, 10, 2);
    // The throw at Recorded leaves the transfer as db::Error, which EXPECT_THROW requires.
    if (c.moved) {
      EXPECT_THROW(sendFromAnotherTerminal(oper, 1, path1,
                                           [](tilltransfer::Step s) {
                                             if (s == Step::Recorded) throw db::Error("stopped");
                                           }),
                   db::Error);
    }
    // The stop thrown at c.stop is swallowed here, so the case goes on from the state that the
    // interrupted sending left behind.
    try {
      sendFromAnotherTerminal(oper, 2, path, [&](tilltransfer::Step s) {
        if (s == c.stop && s != Step::Marked) throw db::Error("stopped");
      });
    } catch (const db::Error&) {
    }
    // Counted now, to prove that neither screen adds a row afterwards.
    const int rows = TestDrive::count(data(), "scontrini");
    sco01* m = open();
    m->operw->setText(QString::number(oper));
    click(m->Command12);
    EXPECT_EQ(drive.msg.lastText(), QString(c.message).arg(oper));
    EXPECT_FALSE(forms::loaded<sco02>());
    EXPECT_EQ(focused(), m->operw);
    // The view's "INSERISCO ARTICOLI" says the same, before opening anything.
    Modulo1.numope = qint16(oper);
    sco04* v = testing_support::openScreen<sco04>();
    // Cleared so that the next lastText can only have come from the view.
    drive.msg.clear();
    click(v->Command5);
    EXPECT_EQ(drive.msg.lastText(), QString(c.message).arg(oper));
    EXPECT_FALSE(forms::loaded<sco02>());
    EXPECT_EQ(TestDrive::count(data(), "scontrini"), rows);
    // Till 2 holds the type 13 row in every case except the one stopped at Recorded. Till 1 never
    // keeps one, not even after the moved case.
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ? AND tiporecord = 13", {oper}),
              c.stop == Step::Recorded ? 0 : 1);
    EXPECT_EQ(TestDrive::count(till1, "movimentiT", "bnumer = ?", {oper}), 0);
    // Every form is closed so the next case starts clean.
    testing_support::unloadAllForms();
  }
  // Marked by another program without a till that knows it.
  preReceiptRow(20, "20", 13);
  // Here 'T' is set directly with no till involved, which gives the plainer "già trasferito in
  // cassa" message.
  data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = 20");
  sco01* m = open();
  m->operw->setText("20");
  click(m->Command12);
  EXPECT_EQ(drive.msg.lastText(),
            "Attenzione.... Scontrino 20 già trasferito in cassa: non si possono aggiungere articoli.");
  EXPECT_FALSE(forms::loaded<sco02>());
}

}  // namespace
