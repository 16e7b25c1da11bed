/*
 * Tests the entry screen of a pre-receipt by typing and tapping as staff do, then reading its rows
 * in scontrini and the totals shown. SetUp sets pre-receipt 4 and a customer name, and adds the
 * articles: one with two EANs, a weighed one whose EAN head makes price codes, another ordinary
 * one, and the scale article at price 0. Later tests let another terminal send the pre-receipt to
 * a till, or rewrite scale ticket files. They then check what the screen refuses or lets through,
 * and that refused attempts leave the data as it was.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "base/numfmt.h"
#include "stock/velto05.h"
#include "stock/velto05er.h"
#include "tills/scaleticket.h"
#include "tills/sco02.h"
#include "support/posting_rows.h"
#include "tills_fixture.h"

using namespace tills_testing;

namespace {

class Entry : public TillsTest {
 protected:
  void SetUp() override {
    // The pre-receipt's number. Lines are written with oper 4, and refusal messages name it.
    Modulo1.numope = 4;
    // This name is written into desfor of each line, padded with blanks to 35 characters.
    Modulo1.nomcli = "SIG. BIANCHI";
    article({10, "8000000000011", "ACQUA NATURALE 1,5L", 1.5});
    ean("8000000000028", 10);  // a second EAN of the same article
    article({11, "2100001000007", "PROSCIUTTO COTTO", 21.9});
    article({20, "8000000000035", "OLIO EXTRAVERGINE 1L", 3.0});
    article({99, kScaleArticleEan, "ARTICOLO BILANCIA", 0});
  }
  // Shows the screen in front with the focus. A missing screen fails the test, yet the null is
  // still returned.
  sco02* open() {
    sco02* s = testing_support::openScreen<sco02>();
    EXPECT_TRUE(s);
    return s;
  }
  // Clicks the keypad button of each digit or comma in keys and passes over any other character.
  // For "2,5" it clicks Command6, Command16 and Command9.
  static void tap(sco02* s, const QString& keys) {
    for (QChar k : keys) {
      const std::pair<char, forms::CommandButton*> all[] = {
          {'0', s->Command14}, {'1', s->Command4}, {'2', s->Command6},  {'3', s->Command7},
          {'4', s->Command8},  {'5', s->Command9}, {'6', s->Command11}, {'7', s->Command2},
          {'8', s->Command3},  {'9', s->Command10}, {',', s->Command16}};
      for (auto [c, b] : all)
        if (k == QChar(c)) click(b);
    }
  }
  // A scan, a quantity tapped on the keypad, then "Conferma".
  void enter(sco02* s, const QString& code, const QString& quantity) {
    type(s->eanw, code);
    // The quantity box is clicked before tapping so that the keypad's keys go into it.
    click(s->quanw);
    tap(s, quantity);
    click(s->Command5);
  }
  // The code is padded with blanks to 13 characters to match eanrig as written. A 13-digit code is
  // unchanged, and "12345678" becomes eight digits followed by five blanks.
  db::Recordset lineOf(const QString& code) {
    return data()->query("SELECT * FROM scontrini WHERE eanrig = ? AND oper = 4",
                         {db::Value(code.leftJustified(13, ' '))});
  }
};

TEST_F(Entry, AnEanLineIsWrittenFieldByField) {
  sco02* s = open();
  EXPECT_EQ(s->windowTitle(), "Inserimento Articoli");
  EXPECT_EQ(s->operw->text(), "4");
  type(s->eanw, "8000000000011");
  EXPECT_EQ(s->descrw->text(), "ACQUA NATURALE 1,5L");
  EXPECT_EQ(s->codcasaw->text(), "10");
  EXPECT_EQ(s->Prezzow->text(), "1,50");
  EXPECT_EQ(s->ivaw->text(), "10");
  // A code that is found moves the focus to the quantity.
  EXPECT_EQ(focused(), s->quanw);
  click(s->quanw);
  tap(s, "2,5");
  s->Command5->setFocus();
  // The button gets the focus first so its focused colour can be checked. After the press it shows
  // another colour, and the two boxes show their resting ones.
  EXPECT_EQ(s->Command5->backColor(), 0xFFFFu);
  click(s->Command5);
  EXPECT_EQ(s->Command5->backColor(), 0xFF8080u);
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->quanw->backColor(), 0x80000005u);
  ASSERT_EQ(lineCount(4), 1);
  const db::Recordset r = lines(4);
  EXPECT_EQ(r["oper"].toLongLong(), 4);
  EXPECT_EQ(r["eanrig"].toString(), "8000000000011");
  EXPECT_EQ(r["codope"].toLongLong(), 2);
  EXPECT_EQ(r["trx"].toString(), "P");
  EXPECT_EQ(r["descrizione"].toString(), "ACQUA NATURALE 1,5L");
  EXPECT_EQ(r["desfor"].toString(), QStringLiteral("SIG. BIANCHI").leftJustified(35, ' '));
  // The line's date is today's, in ISO form.
  EXPECT_EQ(r["data"].toString(), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 2.5);
  // colli follows the quantity, 2.5 here.
  EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(r["prezzo"].toDouble(), 1.5);
  EXPECT_EQ(r["codcasa"].toLongLong(), 10);
  EXPECT_EQ(r["unitam"].toString(), "PZ");
  EXPECT_DOUBLE_EQ(r["imballo"].toDouble(), 6);
  EXPECT_EQ(r["iva"].toString(), "10");
  EXPECT_EQ(r["desgru"].toString(), "GRUPPO ALIMENTARI VA");
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->Prezzow->text(), "");
  // Totals after one line: quantity 2,5 and amount 2.5 × 1.50 = 3,75, with the Italian decimal
  // comma.
  EXPECT_EQ(s->totqw->text(), "2,5");
  EXPECT_EQ(s->qinvw->text(), "3,75");
  // The code and price are cleared, and the focus goes back to the code box for the next scan.
  EXPECT_EQ(focused(), s->eanw);
}

// A second scan of the same code with 3 replaces the 2 rather than adding to it. There is still
// one line, and the total is 3.
TEST_F(Entry, RescanningACodeRewritesItsLine) {
  sco02* s = open();
  enter(s, "8000000000011", "2");
  enter(s, "8000000000011", "3");
  ASSERT_EQ(lineCount(4), 1);
  EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), 3);
  EXPECT_EQ(s->totqw->text(), "3");
}

TEST_F(Entry, AnotherEanOfTheSameArticleGoesOnItsLine) {
  sco02* s = open();
  enter(s, "8000000000011", "2");
  type(s->eanw, "8000000000028");
  // The second EAN proposes 0, not the line's 2. Enter on 5 still rewrites the article's existing
  // line under its first EAN.
  EXPECT_EQ(s->quanw->text(), "0");
  type(s->quanw, "5");
  ASSERT_EQ(lineCount(4), 1);
  EXPECT_EQ(lines(4)["eanrig"].toString(), "8000000000011");
  EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), 5);
}

TEST_F(Entry, APriceCodeShowsItsArticleAndItsPrice) {
  sco02* s = open();
  // The price code resolves to article 11 at the price its digits carry, 12,34, and proposes
  // quantity 1. The code box keeps the code as typed.
  type(s->eanw, "2100001012347");
  EXPECT_EQ(s->descrw->text(), "PROSCIUTTO COTTO");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->Prezzow->text(), "12,34");
  EXPECT_EQ(s->eanw->text(), "2100001012347");
  EXPECT_EQ(focused(), s->quanw);
  // Conferma without touching the quantity writes the proposed 1.
  click(s->Command5);
  const db::Recordset r = lineOf("2100001012347");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 11);
  EXPECT_DOUBLE_EQ(r["prezzo"].toDouble(), 12.34);
  EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 1);
  EXPECT_EQ(r["descrizione"].toString(), "PROSCIUTTO COTTO");
}

// The quantity the screen proposes (1 after a price or scale code, the line's
// own after a code already entered) gives way to the first key, tapped or
// typed; the keys after it add to it.
TEST_F(Entry, TheFirstKeyAfterAProposalReplacesIt) {
  // For example, {"8000000000011", "", "25", 25}: the line of 4 is proposed, the first key 2
  // replaces it and 5 makes 25. In the last case Enter alone keeps the proposed 4.
  const struct {
    const char* code;
    const char* tapped;  // on the keypad, then "Conferma"
    const char* typed;   // on the keyboard, then Enter
    double quantita;
  } cases[] = {{"2100001012347", "1", "", 1},    {"2100001012347", "12", "", 12}, {"9900120000005", "2", "", 2},
               {"2100001012347", "", "3", 3},    {"2100001012347", "", "", 1},    {"8000000000011", "2", "", 2},
               {"8000000000011", "", "25", 25}, {"8000000000011", "", "", 4}};
  sco02* s = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 tapped '%2' typed '%3'").arg(c.code, c.tapped, c.typed).toStdString());
    // Each case starts with no lines written by the screen, so an earlier case's line cannot be
    // what is read.
    data()->execute("DELETE FROM scontrini WHERE codope = 2");
    // A line of 4 already there: the ordinary code proposes it again.
    enter(s, "8000000000011", "4");
    // The focus must be on the quantity, or the keys below would go elsewhere.
    type(s->eanw, c.code);
    ASSERT_EQ(focused(), s->quanw);
    // An empty tapped text means the keyboard path is used. An empty typed text then presses Enter
    // alone, which keeps the proposal.
    if (*c.tapped) {
      tap(s, c.tapped);
      click(s->Command5);
    } else {
      testing_support::typeAtFocus(c.typed);
    }
    const db::Recordset r = lineOf(c.code);
    ASSERT_FALSE(r.eof());
    EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), c.quantita);
  }
}

// The scale code resolves to the scale article at 0,00 with 1 proposed. Enter on the quantity
// writes it at price 0.
TEST_F(Entry, AScaleCodeIsTheScaleArticleAtPriceZero) {
  sco02* s = open();
  type(s->eanw, "9900120000005");
  EXPECT_EQ(s->descrw->text(), "ARTICOLO BILANCIA");
  EXPECT_EQ(s->Prezzow->text(), "0,00");
  EXPECT_EQ(s->quanw->text(), "1");
  type(s->quanw, "1");
  const db::Recordset r = lineOf("9900120000005");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 99);
  EXPECT_DOUBLE_EQ(r["prezzo"].toDouble(), 0);
}

// Each ticket and each priced piece is a line of its own: none is lost.
TEST_F(Entry, TwoScaleCodesAndTwoPriceCodesOfOneArticleAreFourLines) {
  sco02* s = open();
  // Two scale codes and two price codes of article 11 make four lines. Totals: 1 + 1 + 1 + 2 = 5
  // pieces, and 0 + 0 + 12.34 + 2 × 5.00 = 22,34.
  enter(s, "9900120000005", "1");
  enter(s, "9900130000004", "1");
  enter(s, "2100001012347", "1");
  enter(s, "2100001005005", "2");
  ASSERT_EQ(lineCount(4), 4);
  EXPECT_FALSE(lineOf("9900120000005").eof());
  EXPECT_FALSE(lineOf("9900130000004").eof());
  EXPECT_DOUBLE_EQ(lineOf("2100001012347")["prezzo"].toDouble(), 12.34);
  EXPECT_DOUBLE_EQ(lineOf("2100001005005")["prezzo"].toDouble(), 5.0);
  EXPECT_EQ(s->totqw->text(), "5");
  EXPECT_EQ(s->qinvw->text(), "22,34");
}

TEST_F(Entry, AnEanOfAnArticleWithAPriceCodeLineHasItsOwnLine) {
  // An ordinary EAN of article 11 gets a line of its own at the list price 21.90. The price-code
  // line keeps its quantity 1.
  ean("8000000000042", 11);
  sco02* s = open();
  enter(s, "2100001012347", "1");
  enter(s, "8000000000042", "2");
  EXPECT_EQ(lineCount(4), 2);
  EXPECT_DOUBLE_EQ(lineOf("8000000000042")["prezzo"].toDouble(), 21.9);
  EXPECT_DOUBLE_EQ(lineOf("2100001012347")["quantita"].toDouble(), 1);
}

TEST_F(Entry, APriceCodeLineReopenedKeepsItsPrice) {
  open();
  // The line is written with 3 and the screen closed with Command1. Its code is then handed back
  // in Modulo1.eansel, so reopening shows the stored price and quantity.
  enter(forms::loaded<sco02>(), "2100001012347", "3");
  click(forms::loaded<sco02>()->Command1);
  Modulo1.eansel = "2100001012347";
  sco02* s = open();
  EXPECT_EQ(s->eanw->text(), "2100001012347");
  EXPECT_EQ(s->descrw->text(), "PROSCIUTTO COTTO");
  EXPECT_EQ(s->Prezzow->text(), "12,34");
  EXPECT_EQ(s->quanw->text(), "3");
  // Conferma on the reopened line keeps the price code's 12.34 rather than the article's list
  // price.
  click(s->Command5);
  EXPECT_DOUBLE_EQ(lineOf("2100001012347")["prezzo"].toDouble(), 12.34);
  EXPECT_DOUBLE_EQ(lineOf("2100001012347")["quantita"].toDouble(), 3);
}

TEST_F(Entry, AnOrdinaryCodeHandedOverIsNotShown) {
  // An ordinary code handed over is not taken into the boxes: the screen opens empty.
  Modulo1.eansel = "8000000000011";
  sco02* s = open();
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
}

// 2 × 1.50 + 1 × 3.00 gives quantity 3 and amount 6,00.
TEST_F(Entry, TotalsOfTheWorkedExample) {
  sco02* s = open();
  enter(s, "8000000000011", "2");
  enter(s, "8000000000035", "1");
  EXPECT_EQ(s->totqw->text(), "3");
  EXPECT_EQ(s->qinvw->text(), "6,00");
  click(s->Command13);  // "Annulla" empties the amount until the next write
  EXPECT_EQ(s->qinvw->text(), "");
  EXPECT_EQ(s->totqw->text(), "3");
}

TEST_F(Entry, TheQuantityLimitHoldsOnEnterOnly) {
  struct Case {
    const char* typed;
    bool written;
  };
  // Whole units above 1000 are refused; the decimals don't count.
  const Case cases[] = {{"1000", true}, {"1000,9", true}, {"1001", false}};
  sco02* s = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    data()->execute("DELETE FROM scontrini WHERE codope = 2");
    drive.msg.clear();
    type(s->eanw, "8000000000011");
    // Enter on the quantity checks the limit. 1000 and 1000,9 are written; 1001 shows the
    // bad-quantity box, empties the quantity box and writes nothing.
    type(s->quanw, c.typed);
    if (c.written) {
      EXPECT_EQ(drive.msg.count(), 0u);
      ASSERT_EQ(lineCount(4), 1);
      // num::regional reads the comma as the decimal mark, so "1000,9" is 1000.9.
      EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), *num::regional(c.typed));
    } else {
      EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
      EXPECT_EQ(s->quanw->text(), "");
      EXPECT_EQ(lineCount(4), 0);
    }
  }
  // Conferma does not check the limit, so 1001 set directly is written.
  s->quanw->setText("1001");
  click(s->Command5);
  EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), 1001);
}

TEST_F(Entry, NoQuantityWritesOneAndANegativeOneIsKept) {
  sco02* s = open();
  type(s->eanw, "8000000000011");
  // An empty quantity confirmed is written as 1.
  s->quanw->clear();
  click(s->Command5);
  EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), 1);
  type(s->eanw, "8000000000035");
  // A negative quantity typed with Enter is written as it is, not refused.
  type(s->quanw, "-2");
  EXPECT_DOUBLE_EQ(lineOf("8000000000035")["quantita"].toDouble(), -2);
}

TEST_F(Entry, ConfermaWithoutACodeAsksForOne) {
  sco02* s = open();
  // With an empty code box, Conferma only asks for a code and writes nothing.
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE ! Inserire un codice");
  EXPECT_EQ(lineCount(4), 0);
}

TEST_F(Entry, AShortCodeConfirmedWithoutEnterIsZeroFilled) {
  ean("0000012345678", 20);
  sco02* s = open();
  // A code set without Enter is looked up at Conferma and filled with zeros on the left to 13
  // digits: 12345678 becomes 0000012345678.
  s->eanw->setText("12345678");
  s->quanw->setText("1");
  click(s->Command5);
  EXPECT_FALSE(lineOf("0000012345678").eof());
}

TEST_F(Entry, AnUnknownCodeShowsTheMissingTextAndStays) {
  sco02* s = open();
  // The description shows the missing-article text, and the focus stays on the code box for
  // another scan.
  type(s->eanw, "8000000009999");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(focused(), s->eanw);
}

// The code's own article, never the one looked up before it.
TEST_F(Entry, AnUnknownCodeConfirmedAfterALookupIsNotWrittenAsThatArticle) {
  sco02* s = open();
  type(s->eanw, "8000000000011");
  // The boxes still hold article 10's lookup when the code is replaced without Enter. Conferma
  // must look up the new code, write nothing, and open the missing-article question in place of
  // this screen.
  s->eanw->setText("8000000009999");
  click(s->Command5);
  EXPECT_EQ(lineCount(4), 0);
  EXPECT_FALSE(forms::loaded<sco02>());
  ASSERT_TRUE(forms::loaded<velto05er>());
}

TEST_F(Entry, TheMissingArticleQuestionAnswersComeBackHere) {
  sco02* s = open();
  s->eanw->setText("8000000009999");
  // An unknown code with quantity 2, confirmed, opens the question screen instead of writing a
  // line.
  s->quanw->setText("2");
  click(s->Command5);
  ASSERT_TRUE(forms::loaded<velto05er>());
  // "SI": the line is tried again; the article is still missing, so it asks again.
  click(forms::loaded<velto05er>()->Label16);
  EXPECT_FALSE(forms::loaded<velto05>());
  ASSERT_TRUE(forms::loaded<velto05er>());
  EXPECT_EQ(lineCount(4), 0);
  // Meanwhile the back office adds the article: "SI" writes the line.
  ean("8000000009999", 20);
  click(forms::loaded<velto05er>()->Label16);
  EXPECT_FALSE(forms::loaded<velto05er>());
  ASSERT_FALSE(lineOf("8000000009999").eof());
  EXPECT_DOUBLE_EQ(lineOf("8000000009999")["quantita"].toDouble(), 2);
  // "NO": back here, in the code box.
  s = forms::loaded<sco02>();
  s->eanw->setText("8000000008888");
  click(s->Command5);
  click(forms::loaded<velto05er>()->Label17);
  EXPECT_FALSE(forms::loaded<velto05>());
  ASSERT_TRUE(forms::loaded<sco02>());
  EXPECT_EQ(forms::loaded<sco02>()->focusWidget(), forms::loaded<sco02>()->eanw);
  // Only the line written at the second SI is there; the NO wrote nothing.
  EXPECT_EQ(lineCount(4), 1);
}

TEST_F(Entry, TheArticleCodeFindsTheArticlesLine) {
  sco02* s = open();
  enter(s, "8000000000028", "4");
  // Article code 10 finds the line entered under its second EAN. It brings back that EAN and the
  // quantity 4, ready to change.
  type(s->codcasaw, "10");
  EXPECT_EQ(s->eanw->text(), "8000000000028");
  EXPECT_EQ(s->quanw->text(), "4");
  EXPECT_EQ(focused(), s->quanw);
}

TEST_F(Entry, EliminaDeletesTheLineOnYes) {
  sco02* s = open();
  enter(s, "8000000000011", "2");
  enter(s, "8000000000035", "1");
  s->eanw->setText("8000000000011");
  // Yes to the question deletes only the line of the code in the box and closes the screen; the
  // other line stays.
  drive.msg.answer(forms::vbYes);
  click(s->Command12);
  EXPECT_EQ(drive.msg.lastText(), "Attenzione  !!  Sei sicuro di voler Eliminare questo articolo ?");
  EXPECT_EQ(lineCount(4), 1);
  EXPECT_TRUE(lineOf("8000000000011").eof());
  EXPECT_FALSE(forms::loaded<sco02>());
}

// Another terminal sends the pre-receipt while this screen shows it, or is
// sending it: its rows are the till's, and no path of this screen writes them
// again.
TEST_F(Entry, APreReceiptSentWhileOpenTakesNoMoreLines) {
  using tilltransfer::Step;
  // Two states are tested. In the first, Marked never throws, so the sending runs to its end. In
  // the second, an error at Recorded stops it before the till is written.
  const struct {
    const char* what;
    Step stop;  // where the other terminal's sending stopped; Marked: it did not
    const char* refused;
    const char* notDeleted;  // "Elimina"
  } states[] = {
      {"sent", Step::Marked, "Attenzione.... Scontrino %1 già in cassa 2: non si possono aggiungere articoli.",
       "Attenzione.... Scontrino %1 già in cassa 2: non si possono eliminare articoli."},
      {"on its way, the till not written yet", Step::Recorded,
       "Attenzione.... Scontrino %1 in invio alla cassa 2: non si possono aggiungere articoli finché l'invio non "
       "è concluso. Per concluderlo: inviarlo a una cassa da "
       "\"Vedo Scontrini\", oppure eliminarlo da \"Elimino Scontrino\".",
       "Attenzione.... Scontrino %1 in invio alla cassa 2: non si possono eliminare articoli finché l'invio non "
       "è concluso. Per concluderlo: inviarlo a una cassa da "
       "\"Vedo Scontrini\", oppure eliminarlo da \"Elimino Scontrino\"."},
  };
  const QString path = "C:\\casse\\cassa2.mdb";
  auto till = this->till(2, path);
  // Each state has its own pre-receipt number, 4 then 5, so one state's rows don't meet the
  // other's.
  int oper = 4;
  for (const auto& st : states) {
    SCOPED_TRACE(st.what);
    Modulo1.numope = qint16(oper);
    sco02* s = open();
    enter(s, "8000000000011", "2");
    try {
      // The error thrown stops the other terminal's sending at the chosen step. It is caught here
      // so the test can go on.
      sendFromAnotherTerminal(oper, 2, path, [&](Step at) {
        if (at == st.stop && at != Step::Marked) throw db::Error("stopped");
      });
    } catch (const db::Error&) {
    }
    const QString refused = QString(st.refused).arg(oper);
    // Everything the screen tries after this must leave every table of the data database as this
    // snapshot holds it.
    const auto before = testing_support::snapshot(*data());

    enter(s, "8000000000035", "1");  // a new line, by "Conferma"
    EXPECT_EQ(drive.msg.lastText(), refused);
    enter(s, "8000000000011", "5");  // the line sent, again
    EXPECT_EQ(drive.msg.lastText(), refused);
    drive.msg.clear();
    type(s->eanw, "8000000000035");  // a new line, by Enter on the quantity
    type(s->quanw, "3");
    EXPECT_EQ(drive.msg.lastText(), refused);
    drive.msg.clear();
    type(s->eanw, "8000000000011");
    drive.msg.answer(forms::vbYes);
    click(s->Command12);  // "Elimina"
    EXPECT_EQ(drive.msg.lastText(), QString(st.notDeleted).arg(oper));
    EXPECT_EQ(testing_support::snapshot(*data()), before);
    // The till holds two rows for the finished sending and none for the one stopped before writing
    // it.
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ?", {oper}), st.stop == Step::Marked ? 2 : 0);
    // Screens are closed so the next state opens its own screen afresh.
    testing_support::unloadAllForms();
    ++oper;
  }
}

// A sending left half-way to till 2, then given up there by another
// terminal's press on a till that isn't connected, holds nothing any more:
// the entry takes and deletes lines again, and says nothing.
TEST_F(Entry, APreReceiptWhoseSendingWasGivenUpTakesLinesAgain) {
  using tilltransfer::Step;
  const QString path = "C:\\casse\\cassa2.mdb";
  auto till = this->till(2, path);
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "Elimina" : "a new line");
    const int oper = deleting ? 5 : 4;
    Modulo1.numope = qint16(oper);
    sco02* s = open();
    enter(s, "8000000000011", "2");
    // This sending stops at Recorded, leaving the pre-receipt on its way to till 2.
    EXPECT_THROW(sendFromAnotherTerminal(oper, 2, path,
                                         [](Step at) {
                                           if (at == Step::Recorded) throw db::Error("stopped");
                                         }),
                 db::Error);
    // A sending to till 3, which has no path, comes back NotConnected.
    ASSERT_EQ(sendFromAnotherTerminal(oper, 3, "").outcome, tilltransfer::Outcome::NotConnected);
    drive.msg.clear();
    if (deleting) {
      type(s->eanw, "8000000000011");
      drive.msg.answer(forms::vbYes);
      click(s->Command12);
      EXPECT_EQ(drive.msg.count(), 1u) << drive.msg.lastText().toStdString();  // the question alone
      EXPECT_EQ(lineCount(oper), 0);
    } else {
      enter(s, "8000000000035", "1");
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(lineCount(oper), 2);
    }
    // Afterwards no till is recorded as sending this pre-receipt, and till 2 has no rows at all.
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    EXPECT_EQ(TestDrive::count(till, "movimentiT"), 0);
    testing_support::unloadAllForms();
  }
}

// A sending cut short, then the scales wrote the next customer's ticket
// under the scale line's name, and the pre-receipt was refused for it. The
// scale line scanned again without a new weighing (with "Conferma" or Enter
// in the quantity) is refused, and the line stays as it was; weighed again
// and scanned, or deleted, on this screen it lets the pre-receipt go.
TEST_F(Entry, AScaleLineRefusedForItsRewrittenTicketGoesOnceWeighedAgainOrDeleted) {
  using tilltransfer::Outcome;
  using tilltransfer::Step;
  enum class Way { Conferma, Enter, FromTheView, Elimina };
  const struct {
    const char* what;
    Way way;
  } cases[] = {{"Conferma", Way::Conferma},
               {"Enter in the quantity", Way::Enter},
               {"the line opened from the view, then Conferma", Way::FromTheView},
               {"Elimina", Way::Elimina}};
  const QString path = "C:\\casse\\cassa2.mdb";
  auto till = this->till(2, path);
  // Two later tickets differ only in the middle field. The till prices checked at the end come
  // from these two: 3.80 for the other customer's ticket and 7.77 for the new weighing.
  const QByteArray others = ticketLine("000123", "00000380", "00001");
  const QByteArray weighedAgain = ticketLine("000123", "00000777", "00001");
  int oper = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each way gets its own pre-receipt number, 41 to 44.
    ++oper;
    Modulo1.numope = qint16(oper);
    sco02* s = open();
    // The first weighing is written, then the scale line and an ordinary line are entered over it.
    writeTicket("sco10420.dat", ticketLine("000123", "00001250", "00001"));
    enter(s, "9900420000008", "1");
    enter(s, "8000000000011", "2");
    EXPECT_THROW(sendFromAnotherTerminal(oper, 2, path,
                                         [](Step at) {
                                           if (at == Step::Recorded) throw db::Error("stopped");
                                         }),
                 db::Error);
    // The scales rewrite the ticket under the same name, so the next sending reports
    // TicketChanged.
    writeTicket("sco10420.dat", others);
    // The sending's output on standard error is captured and dropped so it stays out of the test
    // log.
    testing::internal::CaptureStderr();
    ASSERT_EQ(sendFromAnotherTerminal(oper, 2, path).outcome, Outcome::TicketChanged);
    testing::internal::GetCapturedStderr();
    // Returns the scale line's quantity, or -1 when there isn't exactly one such line, so a lost
    // or doubled line fails the check.
    const auto scaleQuantity = [&] {
      return TestDrive::count(data(), "scontrini", "oper = ? AND eanrig = '9900420000008'", {oper}) == 1
                 ? data()->scalar("SELECT quantita FROM scontrini WHERE oper = ? AND eanrig = '9900420000008'", {oper})
                       .toDouble()
                 : -1;
    };
    // Scans the scale code again with 3, in the case's way: the keypad and Conferma, Enter on the
    // quantity, or the screen reopened with the code handed over.
    const auto scan = [&] {
      if (c.way == Way::Conferma) {
        enter(s, "9900420000008", "3");
      } else if (c.way == Way::FromTheView) {
        // The view hands the line's code over, as a click on its row does.
        testing_support::unloadAllForms();
        Modulo1.eansel = "9900420000008";
        s = open();
        EXPECT_EQ(s->eanw->text(), "9900420000008");
        click(s->quanw);
        tap(s, "3");
        click(s->Command5);
      } else {
        type(s->eanw, "9900420000008");
        type(s->quanw, "3");
      }
    };
    drive.msg.clear();
    if (c.way == Way::Elimina) {
      // Deleting the scale line needs no new weighing, so only the confirmation question is shown.
      type(s->eanw, "9900420000008");
      drive.msg.answer(forms::vbYes);
      click(s->Command12);
      EXPECT_EQ(drive.msg.count(), 1u) << drive.msg.lastText().toStdString();  // the question alone
    } else {
      // No new weighing: the file under the name is still the other customer's.
      scan();
      EXPECT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(),
                QString("Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat è cambiato dopo che la "
                        "riga della bilancia è stata scritta. Riga non inserita: pesare di nuovo la merce.")
                    .arg(oper));
      EXPECT_EQ(drive.msg.lastStyle(), int(forms::vbCritical));
      // The line keeps its quantity 1, and a sending is still refused.
      EXPECT_DOUBLE_EQ(scaleQuantity(), 1);
      testing::internal::CaptureStderr();
      EXPECT_EQ(sendFromAnotherTerminal(oper, 2, path).outcome, Outcome::TicketChanged);
      testing::internal::GetCapturedStderr();
      // Weighed again: the new ticket is this basket's.
      writeTicket("sco10420.dat", weighedAgain);
      drive.msg.clear();
      scan();
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_DOUBLE_EQ(scaleQuantity(), 3);
    }
    // Every way now lets the pre-receipt go: with the new weighing at 7.77, or with no scale line
    // after Elimina. The other customer's 3.80 never reaches the till.
    EXPECT_EQ(sendFromAnotherTerminal(oper, 2, path).outcome, Outcome::Transferred);
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ? AND prezzo = 7.77", {oper}),
              c.way == Way::Elimina ? 0 : 1);
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "prezzo = 3.8"), 0);
    // The ticket file is removed by the sending that carried its weighing. It stays after Elimina,
    // when no line carried it.
    EXPECT_EQ(QFile::exists(ticketFile("sco10420.dat")), c.way == Way::Elimina);
    testing_support::unloadAllForms();
  }
}

}  // namespace

// One weighing, one pre-receipt: the scale label scanned on a second
// pre-receipt while the first holds its weighing is refused, naming the
// first, and nothing is written, whichever way the line is confirmed; the
// first's line deleted, it is taken.
TEST_F(Entry, AWeighingAnotherPreReceiptHoldsIsRefusedNamingIt) {
  enum class Way { Conferma, EnterInTheQuantity, TypedWithoutEnterThenConferma, FromTheView };
  const struct {
    const char* what;
    Way way;
  } cases[] = {{"Conferma", Way::Conferma},
               {"Enter in the quantity", Way::EnterInTheQuantity},
               {"the code typed without Enter, then Conferma", Way::TypedWithoutEnterThenConferma},
               {"the line's code handed over by the view, then Conferma", Way::FromTheView}};
  const QString code = "9900420000008";
  // Holders run from 11, and each case's other pre-receipt is 20 above its holder.
  int holder = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++holder;
    const int other = holder + 20;
    // A fresh ticket per case, its middle field built from the holder. For holder 11 that is 1211,
    // padded to 00001211.
    writeTicket("sco10420.dat", ticketLine("000123", QString::number(1200 + holder).rightJustified(8, '0'), "00001"));
    Modulo1.numope = qint16(holder);
    sco02* s = open();
    // The holder scans the label first, which ties the weighing to its line.
    enter(s, code, "1");
    ASSERT_EQ(lineCount(holder), 1);
    testing_support::unloadAllForms();

    // The other pre-receipt scans the same label in the case's way. Modulo1.numope is switched
    // before its screen opens.
    const auto scanOnOther = [&] {
      Modulo1.numope = qint16(other);
      drive.msg.clear();
      switch (c.way) {
        case Way::Conferma:
          s = open();
          enter(s, code, "1");
          break;
        case Way::EnterInTheQuantity:
          s = open();
          type(s->eanw, code);
          type(s->quanw, "1");
          break;
        case Way::TypedWithoutEnterThenConferma:
          s = open();
          // keyClicks types the code without Enter, so nothing is looked up before Conferma.
          QTest::keyClicks(s->eanw, code);
          click(s->Command5);
          break;
        case Way::FromTheView:
          Modulo1.eansel = code;
          s = open();
          click(s->quanw);
          tap(s, "1");
          click(s->Command5);
          break;
      }
    };
    scanOnOther();
    EXPECT_EQ(drive.msg.lastText(),
              QString("Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat è la pesata dello scontrino "
                      "%2. Riga non inserita: pesare di nuovo la merce, oppure eliminare la riga della bilancia "
                      "dallo scontrino %2.")
                  .arg(other)
                  .arg(holder));
    // The refusal names the other pre-receipt first and the holder second, and the other
    // pre-receipt gets no line.
    EXPECT_EQ(lineCount(other), 0);
    testing_support::unloadAllForms();

    Modulo1.numope = qint16(holder);
    s = open();
    // The holder deletes its scale line, answering Yes to the question.
    type(s->eanw, code);
    drive.msg.answer(forms::vbYes);
    click(s->Command12);
    ASSERT_EQ(lineCount(holder), 0);
    testing_support::unloadAllForms();

    // The same scan on the other pre-receipt is now taken without a message, and its line is
    // written.
    scanOnOther();
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    EXPECT_EQ(lineCount(other), 1);
    testing_support::unloadAllForms();
  }
}

// A refusal names another pre-receipt only as what says the weighing is its
// own: a sending of it that read the ticket, or a till that took it with the
// ticket left standing, where deleting its line is no way out.
TEST_F(Entry, ARefusalSaysHowAnotherPreReceiptHoldsTheWeighing) {
  using tilltransfer::Step;
  enum class Holder { ItsSending, ItsLineOnItsWay, ItsTill };
  const struct {
    const char* what;
    Holder holder;
    const char* says;
  } cases[] = {
      {"a sending of it read the ticket", Holder::ItsSending,
       "Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat è la pesata letta da un invio dello "
       "scontrino %2. Riga non inserita: pesare di nuovo la merce."},
      {"its line, whose sending was cut short on its way", Holder::ItsLineOnItsWay,
       "Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat è la pesata letta da un invio dello "
       "scontrino %2. Riga non inserita: pesare di nuovo la merce."},
      {"a till took it and the ticket could not be deleted", Holder::ItsTill,
       "Attenzione.... Scontrino %1: lo scontrino bilancia sco10420.dat è la pesata dello scontrino %2, già in "
       "cassa: il file non si è potuto cancellare e va cancellato a mano. Riga non inserita: pesare di nuovo la "
       "merce."},
  };
  const QString path = "C:\\casse\\cassa2.mdb";
  auto till = this->till(2, path);
  // Holders run 61 to 63, and each case's other pre-receipt is 20 above its holder.
  int holder = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++holder;
    const int other = holder + 20;
    writeTicket("sco10420.dat", ticketLine("000123", QString::number(1300 + holder).rightJustified(8, '0'), "00001"));
    Modulo1.numope = qint16(holder);
    if (c.holder == Holder::ItsSending) {
      // A line written by a version that tied no weighing to it: only its
      // sending says whose the weighing is.
      preReceiptRow(holder, "9900420000008", 2, 0, 1);
    } else {
      // Entered through the screen, the line ties the weighing to itself.
      enter(open(), "9900420000008", "1");
    }
    ASSERT_EQ(lineCount(holder), 1);
    testing_support::unloadAllForms();
    testing::internal::CaptureStderr();
    // The first two holders get a sending stopped at Recorded. The till case gets a complete
    // sending in which removing the ticket fails.
    if (c.holder != Holder::ItsTill) {
      EXPECT_THROW(sendFromAnotherTerminal(holder, 2, path,
                                           [](Step at) {
                                             if (at == Step::Recorded) throw db::Error("stopped");
                                           }),
                   db::Error);
    } else {
      // cannotDelete is set as the ticket remover so the file is left after the till takes the
      // pre-receipt. It is cleared with nullptr once the sending is done.
      scaleticket::setRemover(&cannotDelete);
      EXPECT_EQ(sendFromAnotherTerminal(holder, 2, path).outcome, tilltransfer::Outcome::Transferred);
      scaleticket::setRemover(nullptr);
    }
    testing::internal::GetCapturedStderr();

    Modulo1.numope = qint16(other);
    drive.msg.clear();
    // The other pre-receipt scans the same label, and the message says which way the holder keeps
    // the weighing.
    enter(open(), "9900420000008", "1");
    EXPECT_EQ(drive.msg.lastText(), QString(c.says).arg(other).arg(holder));
    EXPECT_EQ(lineCount(other), 0);
    testing_support::unloadAllForms();
  }
}
