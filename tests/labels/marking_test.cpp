/*
 * Drives the label-marking screen velto08 through its boxes and buttons, then reads the `codean`
 * marks back through the LabelTest fixture. A scan (Enter in the EAN box) marks at once with one
 * label. A count in the count box is confirmed with Enter there or with Command5. After a lookup
 * by article code, the article's first EAN row is written along with the typed one, and each write
 * takes the next `taglia` from Modulo1.numtaglia, which goes on from the highest stored taglia and
 * is refused beyond 32767. `totqw` counts marked rows, and Modulo1's eansel, artsel, listino and
 * dbord carry state between the screen and the tests.
 */
#include <QApplication>
#include <QDate>
#include <QTest>
#include <functional>
#include <string>
#include <tuple>

#include "data/modulo1.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels_fixture.h"

namespace {

using labels_test::kUnmarked;
using labels_test::Mark;
using labels_test::marked;
using testing_support::click;
using testing_support::TestDrive;
using testing_support::typeEnter;

const QString kAlreadyMarked = "ATTENZIONE !!!! Prodotto gia caricato ...";
const QString kNoArticle = "ATTENZIONE !!!! Articolo inesistente ...";
const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kMissing = "???? Articolo non esiste ...";
// The EAN box shows these thirteen blanks when Modulo1.eansel is empty, and eansel is compared
// with the same text after the screen resets.
const QString kBlankEan(13, ' ');

// EANs of the tests' articles.
const QString kA1 = "8000000000011", kA2 = "8000000000028", kA3 = "8000000000035";
const QString kB1 = "8000000000042";
const QString kC1 = "8000000000059";

class Marking : public labels_test::LabelTest {
 protected:
  velto08* open() { return testing_support::openScreen<velto08>(); }
  // Types a count into the count box the way staff do: a tap empties it.
  static void typeCount(velto08* s, const QString& text) {
    click(s->quanw);
    QTest::keyClicks(s->quanw, text);
  }
  // An EAN typed into the code box without Enter.
  static void typeEan(velto08* s, const QString& text) {
    // Clearing first keeps the opening blanks or an earlier EAN out of the text typed.
    s->eanw->clear();
    QTest::keyClicks(s->eanw, text);
  }
};

// ---- opening ------------------------------------------------------------------

TEST_F(Marking, OpensEmptyWithTheMarkedRowsCounted) {
  article(1, "PASTA", {kA1, kA2});
  article(2, "RISO", {kB1});
  setMark(kA2, marked(2, 5));
  // totqw counts marked rows, not labels, so kA2's 2 labels and kB1's null count give 2.
  setMark(kB1, {"S", "S", db::Value(), db::Value()});  // marked by the price change
  // These are stale values the opening must reset: artsel goes to 0 and listino to "01".
  Modulo1.eansel.clear();
  Modulo1.artsel = 9;
  Modulo1.listino = "07";
  velto08* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowTitle(), "Stampa Frontalini");
  EXPECT_EQ(s->totqw->text(), "2");
  EXPECT_EQ(s->eanw->text(), kBlankEan);
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

TEST_F(Marking, OpeningOnACurrentEanShowsItsArticleAndMarksNothing) {
  article(1, "PASTA", {kA1});
  Modulo1.eansel = kA1;
  velto08* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->text(), kA1);
  EXPECT_EQ(s->descrw->text(), "PASTA");
  EXPECT_EQ(s->codcasaw->text(), "1");
  // An EAN that is already current fills the count with 1 and moves the focus there to wait for a
  // confirmation; it does not mark.
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  EXPECT_EQ(mark(kA1), kUnmarked);
  EXPECT_EQ(s->totqw->text(), "0");
}

TEST_F(Marking, WithoutTheOrderDatabasePathItSaysSoAndReadsNothing) {
  article(1, "PASTA", {kA1});
  setMark(kA1, marked(1, 30));
  Modulo1.dbord.clear();
  Modulo1.eansel = kA1;
  Modulo1.numtaglia = 4;
  velto08* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->totqw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  // The missing path stops the opening early: numtaglia keeps 4 and listino is left as two blanks
  // instead of "01".
  EXPECT_EQ(Modulo1.numtaglia, 4);
  EXPECT_EQ(Modulo1.listino.str(), "  ");
}

// ---- a scan marks at once -----------------------------------------------------

TEST_F(Marking, WithoutAnyTagliaTheFirstMarkedRowGetsOne) {
  article(1, "PASTA", {kA1, kA2});
  velto08* s = open();
  typeEnter(s->eanw, kA2);
  // The article's first EAN row, then the one scanned.
  EXPECT_EQ(mark(kA1), marked(1, 1));
  EXPECT_EQ(mark(kA2), marked(1, 2));
  EXPECT_EQ(Modulo1.numtaglia, 2);
  EXPECT_EQ(s->totqw->text(), "2");
  EXPECT_EQ(drive.msg.count(), 0u);
  // The screen is ready for the next scan.
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  // After a scan, eansel is left as the same thirteen blanks the empty EAN box shows.
  EXPECT_EQ(Modulo1.eansel.str(), kBlankEan);
}

struct ScanCase {
  int eans;         // EAN rows of the article
  int scanned;      // which one is scanned
  std::vector<Mark> after;
  const char* total;
};

class ScanMarks : public Marking, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanMarks, TheFirstEanRowAndTheScannedOne) {
  const QString eans[] = {kA1, kA2, kA3};
  data()->insert("listi01", {{"codart", 1}, {"desart", "PASTA"}});
  // Only as many EAN rows as the case asks for are inserted, in order, so eans[0] is always the
  // article's first row.
  for (int i = 0; i < GetParam().eans; ++i) ean(eans[i], 1);
  article(2, "RISO", {kB1});
  setMark(kB1, marked(4, 10));  // another article's mark counts in the total
  velto08* s = open();
  typeEnter(s->eanw, eans[GetParam().scanned]);
  for (int i = 0; i < GetParam().eans; ++i) EXPECT_EQ(mark(eans[i]), GetParam().after[size_t(i)]) << "row " << i;
  EXPECT_EQ(mark(kB1), marked(4, 10));
  EXPECT_EQ(s->totqw->text(), GetParam().total);
}

// kB1 at taglia 10 makes the two writes 11 and 12: the first EAN row gets 11 and the scanned row
// 12, and when they are the same row the 12 is what remains. Each total is kB1 plus the distinct
// rows marked.
INSTANTIATE_TEST_SUITE_P(
    Velto08, ScanMarks,
    ::testing::Values(
        // One row found twice: written twice, the sequence advances by 2.
        ScanCase{1, 0, {marked(1, 12)}, "2"},
        ScanCase{3, 0, {marked(1, 12), kUnmarked, kUnmarked}, "2"},
        ScanCase{3, 1, {marked(1, 11), marked(1, 12), kUnmarked}, "3"},
        ScanCase{3, 2, {marked(1, 11), kUnmarked, marked(1, 12)}, "3"}));

TEST_F(Marking, TheSameEanScannedAgainIsMarkedAgainAfterTheNotice) {
  article(1, "PASTA", {kA1, kA2});
  velto08* s = open();
  typeEnter(s->eanw, kA2);
  ASSERT_EQ(mark(kA2), marked(1, 2));
  ASSERT_EQ(drive.msg.count(), 0u);
  typeEnter(s->eanw, kA2);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kAlreadyMarked);
  // The notice is only information: the scan still rewrites both rows with the next numbers 3 and
  // 4, and the total stays 2 because no new row became marked.
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(mark(kA1), marked(1, 3));
  EXPECT_EQ(mark(kA2), marked(1, 4));
  EXPECT_EQ(s->totqw->text(), "2");
}

TEST_F(Marking, ACountTypedBeforeAScanGivesOneLabel) {
  article(1, "PASTA", {kA1});
  velto08* s = open();
  typeCount(s, "5");
  typeEnter(s->eanw, kA1);
  // A scan ignores the typed 5 and writes one label; the taglia is 2 because the single EAN row is
  // both the first row and the scanned one, written as 1 and then 2.
  EXPECT_EQ(mark(kA1), marked(1, 2));
}

TEST_F(Marking, ReopeningGoesOnFromTheHighestStoredTaglia) {
  article(1, "PASTA", {kA1});
  article(2, "RISO", {kB1});
  article(3, "SALE", {kC1});
  // The highest number counts whether its row is marked or not.
  setMark(kB1, {"", "S", 1.0, 40});
  setMark(kC1, marked(1, 7));
  // A numtaglia of 3 is below the stored 40 and is passed over, so the writes take 41 and 42.
  Modulo1.numtaglia = 3;
  velto08* s = open();
  typeEnter(s->eanw, kA1);
  EXPECT_EQ(mark(kA1), marked(1, 42));
  click(s->Command1);
  ASSERT_EQ(forms::loaded<velto08>(), nullptr);

  // Another terminal went on meanwhile.
  setMark(kB1, {"", "S", 1.0, 100});
  s = open();
  typeEnter(s->eanw, kC1);
  // The 100 written while the screen was closed is read at the next opening, so the writes take
  // 101 and 102 instead of following 42.
  EXPECT_EQ(mark(kC1), marked(1, 102));
}

TEST_F(Marking, WithNoTagliaStoredTheSequenceKeepsItsValue) {
  article(1, "PASTA", {kA1});
  Modulo1.numtaglia = 10;
  velto08* s = open();
  typeEnter(s->eanw, kA1);
  // No row has a taglia, so numtaglia 10 stands and the single row is written as 11 and then 12.
  EXPECT_EQ(mark(kA1), marked(1, 12));
}

// ---- another number of labels ------------------------------------------------

TEST_F(Marking, AnotherCountIsConfirmedForTheEanInTheBox) {
  article(1, "PASTA", {kA1, kA2, kA3});
  velto08* s = open();
  // No lookup has chosen the article: the EAN in the box alone is marked,
  // and marking it is no lookup for the next EAN.
  typeEan(s, kA2);
  typeCount(s, "3");
  QTest::keyClick(s->quanw, Qt::Key_Return);
  // Enter in the count box marks only the typed EAN, which takes taglia 1, then empties the EAN
  // box and gives it the focus.
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  typeEan(s, kA3);
  typeCount(s, "7");
  click(s->Command5);
  EXPECT_EQ(mark(kA1), kUnmarked);
  EXPECT_EQ(mark(kA2), marked(3, 1));
  EXPECT_EQ(mark(kA3), marked(7, 2));
  EXPECT_EQ(markedRows(), 2);
  EXPECT_EQ(s->totqw->text(), "2");

  // After a lookup by the article's code the first EAN row goes with it.
  typeEnter(s->codcasaw, "1");
  typeEan(s, kA3);
  typeCount(s, "4");
  click(s->Command5);
  // The two writes take the next numbers, 3 and 4, and kA1's count becomes 4.
  EXPECT_EQ(mark(kA1), marked(4, 3));
  EXPECT_EQ(mark(kA3), marked(4, 4));
  EXPECT_EQ(s->totqw->text(), "3");
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(Marking, AnEanTypedAfterTheOpeningsBlanksIsMarked) {
  article(1, "PASTA", {kA1});
  Modulo1.eansel.clear();  // as the menu leaves it
  velto08* s = open();
  ASSERT_EQ(s->eanw->text(), kBlankEan);
  click(s->eanw);
  // end(false) puts the cursor after the blanks the box opened with, so the EAN is typed after
  // them and is still found.
  s->eanw->end(false);
  QTest::keyClicks(s->eanw, kA1);
  typeCount(s, "2");
  click(s->Command5);
  EXPECT_EQ(mark(kA1), marked(2, 1));
}

// Pairs a typed count with the label count it should store; each case runs on both paths.
struct CountCase {
  std::string typed;
  double neti;  // 0: refused
};
// Prints no more than 24 characters, so the 5000-digit case keeps the failure output short.
void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << c.typed.substr(0, 24) << '"'; }

// The same count on both paths: Enter in the count box and "Conferma".
class Counts : public Marking, public ::testing::WithParamInterface<std::tuple<CountCase, bool>> {};

TEST_P(Counts, OnlyAWholeNumberOfLabelsBelowAMillionIsMarked) {
  const auto& [c, enter] = GetParam();
  SCOPED_TRACE(c.typed.substr(0, 40) + (enter ? " enter" : " conferma"));
  article(1, "PASTA", {kA1});
  article(2, "RISO", {kB1});
  setMark(kB1, marked(4, 10));
  velto08* s = open();
  const auto before = allMarks();
  typeEan(s, kA1);
  typeCount(s, QString::fromStdString(c.typed));
  if (enter) QTest::keyClick(s->quanw, Qt::Key_Return);
  else click(s->Command5);
  if (c.neti != 0) {
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    // Once accepted, the count gives one write with no lookup, so the taglia is 11, after kB1's
    // 10.
    EXPECT_EQ(mark(kA1), marked(c.neti, 11));
    EXPECT_EQ(mark(kB1), marked(4, 10));
  } else {
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbOKOnly);
    EXPECT_EQ(allMarks(), before);
    // Once refused, the count leaves every row as it was, empties the count box and focuses it.
    // The next count of 2 still takes taglia 11, so the refused try used no number.
    EXPECT_EQ(s->quanw->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), s->quanw);
    // The EAN stays in the box for a count that can be taken.
    typeCount(s, "2");
    QTest::keyClick(s->quanw, Qt::Key_Return);
    EXPECT_EQ(mark(kA1), marked(2, 11));
  }
}

// 999998 is the highest count accepted here and 999999 is already refused; a leading zero, as in
// "05", is read as 5.
INSTANTIATE_TEST_SUITE_P(
    Velto08, Counts,
    ::testing::Combine(
        ::testing::Values(CountCase{"1", 1}, CountCase{"999998", 999998}, CountCase{"05", 5},
                          CountCase{"999999", 0}, CountCase{"5000000", 0}, CountCase{"1.000.000", 0},
                          // A thousand as typed, 1 by its leading number.
                          CountCase{"1.000", 0}, CountCase{"0", 0}, CountCase{"", 0}, CountCase{"-5", 0},
                          CountCase{"-1,99", 0}, CountCase{"-3", 0},
                          // "0,5" would be stored as 0 labels, "2,5" as 2.
                          CountCase{"0,5", 0}, CountCase{"2,5", 0}, CountCase{"2.5", 0}, CountCase{"tre", 0},
                          CountCase{"1e3", 0},
                          CountCase{"1e308", 0}, CountCase{std::string(18, '9'), 0},
                          CountCase{std::string(5000, '9'), 0}),
        ::testing::Bool()));

// ---- lookups that mark nothing -------------------------------------------------

TEST_F(Marking, ACodeLookupShowsTheArticleButConfermaMarksNothing) {
  article(1, "PASTA", {kA1}, 1.25, "10", 2.0);
  article(2, "RISO", {kB1}, 3.0, "4", 5.0);
  Modulo1.eansel = kA1;
  velto08* s = open();
  ASSERT_EQ(s->Prezzow->text(), "2,00");
  // With kA1 current the margin is 31,50: the cost 1,25 plus 10% VAT is rounded to 1,37, and (2,00
  // − 1,37) / 2,00 gives the percentage.
  ASSERT_EQ(s->margw->text(), "31,50");
  typeEnter(s->codcasaw, "2");
  EXPECT_EQ(s->descrw->text(), "RISO");
  EXPECT_EQ(s->codcasaw->text(), "2");
  // 3,00 plus 4% VAT gives 3,12.
  EXPECT_EQ(s->costow->text(), "3,12");
  EXPECT_EQ(s->eanw->text(), kBlankEan);
  // The prices stay as they were.
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  EXPECT_EQ(s->margw->text(), "31,50");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  setMark(kA1, marked(1, 9));  // meanwhile, on another terminal
  // Conferma with an empty EAN box writes nothing but clears the panel and counts totqw again from
  // the table, so the mark set from another terminal shows as 1.
  click(s->Command5);
  EXPECT_EQ(mark(kB1), kUnmarked);
  EXPECT_EQ(markedRows(), 1);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->Prezzow->text(), "");
  EXPECT_EQ(s->totqw->text(), "1");
}

TEST_F(Marking, ACodeBoxWithoutAWholeNumberShowsNothing) {
  article(1, "PASTA", {kA1});
  velto08* s = open();
  // None of these names an article; none raises a message, and artsel stays 0.
  const QString typed[] = {"", "pasta", "99999999999", "1'", "0", QString(18, '9'), "1e308", QString(5000, '9')};
  for (const QString& t : typed) {
    typeEnter(s->codcasaw, t);
    EXPECT_EQ(s->descrw->text(), "") << t.left(20).toStdString();
    EXPECT_EQ(Modulo1.artsel, 0) << t.left(20).toStdString();
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // A code below 0 is no article either, and says so.
  for (const char* t : {"-5", "-1,99"}) {
    drive.msg.clear();
    typeEnter(s->codcasaw, t);
    EXPECT_EQ(s->descrw->text(), "") << t;
    EXPECT_EQ(drive.msg.lastText(), kNoArticle) << t;
  }
  EXPECT_EQ(markedRows(), 0);
}

TEST_F(Marking, AnnullaAndEliminaClearTheScreenAndKeepTheMarks) {
  article(1, "PASTA", {kA1});
  velto08* s = open();
  // Each button gets a marked kA1 and a pending count of 4, and neither button writes that count.
  for (auto* button : {s->Command12, s->Command13}) {
    typeEnter(s->eanw, kA1);
    const Mark before = mark(kA1);
    ASSERT_EQ(before.flagean, db::Value("S"));
    typeEan(s, kA1);
    typeCount(s, "4");
    click(button);
    EXPECT_EQ(mark(kA1), before);
    // totqw counts kA1's single marked row.
    EXPECT_EQ(s->totqw->text(), "1");
    EXPECT_EQ(s->eanw->text(), "");
    EXPECT_EQ(s->quanw->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), s->eanw);
    EXPECT_EQ(Modulo1.eansel.str(), kBlankEan);
  }
}

// ---- the article marked is the EAN's own ----------------------------------------

TEST_F(Marking, AnArticleLookedUpBeforeIsNeverMarkedForAnotherEan) {
  article(1, "PASTA", {kA1, kA2});
  article(2, "RISO", {kB1, "8000000000066"});
  velto08* s = open();
  typeEnter(s->codcasaw, "1");
  ASSERT_EQ(Modulo1.artsel, 1);
  typeEan(s, "8000000000066");
  typeCount(s, "2");
  click(s->Command5);
  EXPECT_EQ(mark(kA1), kUnmarked);
  EXPECT_EQ(mark(kA2), kUnmarked);
  EXPECT_EQ(mark(kB1), marked(2, 1));
  EXPECT_EQ(mark("8000000000066"), marked(2, 2));
  // The typed EAN belongs to RISO, so RISO's first EAN row and the typed one are written and
  // artsel follows to 2; PASTA, looked up before, gets no mark.
  EXPECT_EQ(Modulo1.artsel, 2);

  // An EAN that has no row marks nothing at all.
  typeEnter(s->codcasaw, "1");
  typeEan(s, "8000000000097");
  typeCount(s, "2");
  click(s->Command5);
  EXPECT_EQ(mark(kA1), kUnmarked);
  // An EAN with no row after the lookup of 1 writes nothing and raises no message, and the two
  // RISO rows stay the only marked ones.
  EXPECT_EQ(markedRows(), 2);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// ---- a marking the archive refuses -------------------------------------------------

// A marking the archive refuses (a row it won't take after the first is
// written, another terminal reading on at the commit) leaves every mark and
// the sequence, tells staff once the transaction has ended, and keeps the
// EAN and the count for another try, which takes the next numbers.
TEST_F(Marking, AMarkingTheArchiveRefusesLeavesTheMarksAndTheNumbers) {
  // Each case breaks the write in spoil and repairs it in mend, around the same Conferma.
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
  };
  const Case cases[] = {
      {"a row refused",
       [&] {
         // The trigger lets kA1's update through and aborts on kA2's, so the first write has
         // already happened when the marking fails.
         data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF flagean ON codean WHEN old.eanare = '" + kA2 +
                         "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [&] { data()->execute("DROP TRIGGER refuse"); }},
      {"the commit waits too long", [&] { holdData("BEGIN; SELECT count(*) FROM codean;"); },
       [&] { releaseData(); }},
  };
  article(1, "PASTA", {kA1, kA2});
  article(2, "RISO", {kB1});
  setMark(kB1, marked(4, 10));
  // Every message is answered OK, and each is checked for an open transaction on this terminal's
  // connection.
  watchTransactionsAtMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velto08* s = open();
    const auto before = allMarks();
    const int16_t sequence = Modulo1.numtaglia;
    // After a lookup two rows are written: the article's first and the typed one.
    typeEnter(s->codcasaw, "1");
    typeEan(s, kA2);
    typeCount(s, "3");
    // Clearing the log here leaves only the refusal's message to count.
    forms::msgBoxLog().clear();
    c.spoil();
    click(s->Command5);
    c.mend();
    ASSERT_EQ(forms::msgBoxLog().size(), 1u);
    EXPECT_EQ(forms::msgBoxLog().back().style, forms::vbCritical);
    EXPECT_FALSE(transactionOpenAtAMessage);
    EXPECT_EQ(allMarks(), before);
    // Nothing stays written and numtaglia is back where it was, so the retry below takes 11 and
    // 12, after kB1's 10.
    EXPECT_EQ(Modulo1.numtaglia, sequence);
    EXPECT_EQ(s->totqw->text(), "1");
    EXPECT_EQ(s->eanw->text(), kA2);
    EXPECT_EQ(s->quanw->text(), "3");
    click(s->Command5);
    EXPECT_EQ(mark(kA1), marked(3, 11));
    EXPECT_EQ(mark(kA2), marked(3, 12));
    EXPECT_EQ(s->totqw->text(), "3");
    click(s->Command1);
    // Unmarking also nulls both taglias, so the highest stored is kB1's 10 again and the next case
    // expects the same 11 and 12.
    setMark(kA1, kUnmarked);
    setMark(kA2, kUnmarked);
  }
}

// ---- the sequence's end ------------------------------------------------------------

struct SequenceCase {
  const char* name;
  qlonglong stored;  // the highest taglia, on another article's row
  bool withArticle;  // the EAN row has an article, looked up first (two writes), or none (one)
  bool accepted;
  qlonglong taglia;  // of the scanned row when accepted
};

class SequenceEnd : public Marking, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceEnd, BeyondItNothingIsWritten) {
  const SequenceCase& c = GetParam();
  article(2, "RISO", {kB1});
  setMark(kB1, {"", "S", 1.0, c.stored});
  if (c.withArticle) article(1, "PASTA", {kA1});
  else ean(kA1, 0);
  velto08* s = open();
  const auto before = allMarks();
  // The article's first EAN row goes with the EAN after a lookup.
  if (c.withArticle) typeEnter(s->codcasaw, "1");
  typeEan(s, kA1);
  typeCount(s, "3");
  QTest::keyClick(s->quanw, Qt::Key_Return);
  if (c.accepted) {
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    EXPECT_EQ(mark(kA1), marked(3, c.taglia));
    EXPECT_EQ(s->totqw->text(), "1");
  } else {
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_TRUE(drive.msg.lastText().startsWith("ATTENZIONE")) << drive.msg.lastText().toStdString();
    // The refusal message names 32767 as the end of the sequence.
    EXPECT_TRUE(drive.msg.lastText().contains("32767")) << drive.msg.lastText().toStdString();
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
    EXPECT_EQ(allMarks(), before);
    // kB1 is only numbered, not marked, so a refusal leaves the total at 0.
    EXPECT_EQ(s->totqw->text(), "0");
  }
  // Whatever was refused, numtaglia stays within 1 to 32767, the range of the int16_t the refusal
  // test copies it into.
  EXPECT_LE(Modulo1.numtaglia, 32767);
  EXPECT_GT(Modulo1.numtaglia, 0);
}

// A stored 32765 leaves 32766 and 32767 for the two writes on kA1, so the row ends at 32767. With
// 32766 stored, the second write would need 32768, so the whole marking is refused. A single write
// from 32766 fits, and 32767 or a stored 40000 leaves no room.
INSTANTIATE_TEST_SUITE_P(Velto08, SequenceEnd,
                         ::testing::Values(SequenceCase{"room_for_two", 32765, true, true, 32767},
                                           SequenceCase{"room_for_one_of_two", 32766, true, false, 0},
                                           SequenceCase{"room_for_one", 32766, false, true, 32767},
                                           SequenceCase{"full", 32767, false, false, 0},
                                           SequenceCase{"stored_beyond", 40000, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- code resolution ---------------------------------------------------------------

struct CodeCase {
  const char* name;
  const char* typed;
  const char* markedEan;  // the row the scan marks; "" for none
};

class Codes : public Marking, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(Codes, WhatIsTypedResolvesToOneEan) {
  article(12345, "ARTICOLO 12345", {"8000000012345", "8000000012346"});
  article(1234, "ARTICOLO 1234", {"8000000001234"});
  article(99999999, "ARTICOLO 99999999", {"8000099999999"});
  article(5, "ARTICOLO 5", {"0800000000001"});
  article(6, "ARTICOLO 6", {"0000999999999"});
  velto08* s = open();
  typeEnter(s->eanw, GetParam().typed);
  // No case raises a message box; an unresolved code shows kMissing in the description instead.
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  if (*GetParam().markedEan) {
    EXPECT_EQ(mark(GetParam().markedEan).flagean, db::Value("S"));
    EXPECT_EQ(markedRows(), 1);
  } else {
    EXPECT_EQ(markedRows(), 0);
    EXPECT_EQ(s->descrw->text(), kMissing);
  }
}

// Twelve digits get a leading zero, and blanks around a code are dropped. A longer number falls
// back to its leading five digits, or to four when five name no article, as 123499 does. Nine
// digits are padded with leading zeros to thirteen.
INSTANTIATE_TEST_SUITE_P(
    Velto08, Codes,
    ::testing::Values(
        CodeCase{"twelve_digits_get_a_zero", "800000000001", "0800000000001"},
        CodeCase{"article_code", "12345", "8000000012345"},
        CodeCase{"article_code_with_blanks", "  12345 ", "8000000012345"},
        CodeCase{"first_five_digits", "123456", "8000000012345"},
        CodeCase{"first_four_digits", "123499", "8000000001234"},
        // Not tried as an article code (its first eight digits are one).
        CodeCase{"nine_nines", "999999999", "0000999999999"},
        CodeCase{"thirteen_digits", "8000000001234", "8000000001234"},
        CodeCase{"unknown_ean", "8000000099999", ""},
        CodeCase{"letters", "PASTA", ""},
        CodeCase{"quote", "8000'000", ""},
        CodeCase{"minus_five", "-5", ""},
        CodeCase{"minus_decimal", "-1,99", ""},
        CodeCase{"zero", "0", ""},
        CodeCase{"eighteen_nines", "999999999999999999", ""},
        CodeCase{"exponent", "1e308", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Marking, AnUnknownEanSaysSoAndMarksNothing) {
  article(1, "PASTA", {kA1});
  velto08* s = open();
  typeEnter(s->eanw, "8000000099999");
  EXPECT_EQ(s->descrw->text(), kMissing);
  // The EAN box is emptied for the next scan even though nothing was found.
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(markedRows(), 0);
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(Marking, AnEanWhoseArticleIsNotOnThePriceList) {
  ean(kA1, 777);
  velto08* s = open();
  typeEnter(s->eanw, kA1);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_EQ(s->descrw->text(), "");
  // artsel keeps the EAN row's article code 777, though the price list has no such article.
  EXPECT_EQ(Modulo1.artsel, 777);
  // No "1" was put in the count box: nothing is marked.
  EXPECT_EQ(mark(kA1), kUnmarked);

  // With a count already in the box the scan marks.
  typeCount(s, "4");
  typeEnter(s->eanw, kA1);
  // The typed 4 is not used and the scan writes one label; kA1 is both the first EAN row and the
  // scanned one, so it ends at taglia 2.
  EXPECT_EQ(mark(kA1), marked(1, 2));
}

// ---- the price panel ------------------------------------------------------------

struct PanelCase {
  const char* name;
  const char* ivart;
  db::Value przpub, przsal, cosoff;
  bool offerOver;  // the promotion's days are past
  const char *cost, *price, *offer, *margin;
};

class Panel : public Marking, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(Panel, CostPricesAndMargin) {
  const PanelCase& c = GetParam();
  article(1, "PASTA", {kA1}, 1.25, c.ivart, 0);
  const QDate today = QDate::currentDate();
  // The offer runs from yesterday to tomorrow, or ended ten days ago when offerOver is set; the
  // cases expect the same panel either way.
  data()->execute("UPDATE listi01 SET przpub = ?, przsal = ?, cosoff = ?, data1 = ?, data2 = ?",
                  {c.przpub, c.przsal, c.cosoff,
                   db::Value(today.addDays(c.offerOver ? -20 : -1).toString(Qt::ISODate)),
                   db::Value(today.addDays(c.offerOver ? -10 : 1).toString(Qt::ISODate))});
  Modulo1.eansel = kA1;
  velto08* s = open();
  EXPECT_EQ(s->costow->text(), c.cost);
  EXPECT_EQ(s->Prezzow->text(), c.price);
  EXPECT_EQ(s->offew->text(), c.offer);
  EXPECT_EQ(s->margw->text(), c.margin);
}

// With no offer price, or a zero one, the margin is (price − cost) / price as a percentage: (2,00
// − 1,37) / 2,00 gives 31,50, and (1.234,50 − 1,37) / 1.234,50 gives 99,89. A null offer shows "0"
// and a stored 0 shows "0,00", and a selling price of 0 leaves the margin empty.
INSTANTIATE_TEST_SUITE_P(
    Velto08, Panel,
    ::testing::Values(
        // 1,25 + 0,125 VAT, the half cent to the even cent.
        PanelCase{"no_offer", "10", 2.0, db::Value(), db::Value(), false, "1,37", "2,00", "0", "31,50"},
        PanelCase{"offer_zero", "10", 2.0, 0.0, 0.9, false, "1,37", "2,00", "0,00", "31,50"},
        // The offer's cost with VAT; the margin on the offer price.
        PanelCase{"offer", "4", 2.0, 1.5, 1.0, false, "1,04", "2,00", "1,50", "64,00"},
        PanelCase{"offer_days_over", "4", 2.0, 1.5, 1.0, true, "1,04", "2,00", "1,50", "64,00"},
        // 50 or more: no VAT, and no offer cost.
        PanelCase{"vat_code_60", "60", 2.0, 1.8, 1.0, false, "1,25", "2,00", "1,80", "41,67"},
        PanelCase{"no_vat_code", "", 2.0, db::Value(), db::Value(), false, "1,25", "2,00", "0", "37,50"},
        PanelCase{"no_selling_price", "10", 0.0, db::Value(), db::Value(), false, "1,37", "0,00", "0", ""},
        PanelCase{"thousands", "10", 1234.5, db::Value(), db::Value(), false, "1,37", "1.234,50", "0", "99,89"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- clearing, then marking again ---------------------------------------------------

TEST_F(Marking, AfterTheMarksAreClearedTheTotalIsZeroAndTheNumbersGoOn) {
  article(1, "PASTA", {kA1});
  article(2, "RISO", {kB1});
  velto08* s = open();
  typeEnter(s->eanw, kA1);
  typeEnter(s->eanw, kB1);
  ASSERT_EQ(s->totqw->text(), "2");
  click(s->Command1);

  velto07* menu = testing_support::openScreen<velto07>();
  click(menu->Command3);
  // Clearing through the menu empties flagean only, so kB1 keeps sta_eti, its count and taglia 4.
  EXPECT_EQ(mark(kB1), (Mark{"", "S", 1.0, 4}));

  s = open();
  EXPECT_EQ(s->totqw->text(), "0");
  typeEnter(s->eanw, kA1);
  // The cleared rows' taglia still counts as the highest, so kA1's two writes take 5 and 6.
  EXPECT_EQ(mark(kA1), marked(1, 6));
  EXPECT_EQ(s->totqw->text(), "1");
}

// ---- focus, clicks, exit -------------------------------------------------------------

TEST_F(Marking, TheFocusedBoxIsYellowAndTheOthersArePaintedBack) {
  velto08* s = open();
  s->codcasaw->setFocus();
  QApplication::processEvents();
  // Each focus change paints the new control 0xFFFF and gives the one it left its own colour back;
  // the text boxes and the button go back to different values.
  EXPECT_EQ(s->codcasaw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);
  s->Command5->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->Command5->backColor(), 0xFFFFu);
  EXPECT_EQ(s->codcasaw->backColor(), 0x80000005u);
  s->quanw->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->quanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->Command5->backColor(), 0x8000000Au);
}

TEST_F(Marking, ClicksInTheBoxesAndTheExit) {
  velto08* s = open();
  s->eanw->setText("8000000000011");
  Modulo1.artsel = 5;
  click(s->eanw);
  // A click in the EAN box copies its text into eansel and drops the article looked up before.
  EXPECT_EQ(Modulo1.eansel.str(), "8000000000011");
  EXPECT_EQ(Modulo1.artsel, 0);
  s->quanw->setText("12");
  click(s->quanw);
  EXPECT_EQ(s->quanw->text(), "");
  // Leaving through Command1 unloads the screen and sets eansel back to thirteen blanks.
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto08>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), kBlankEan);
}

}  // namespace
