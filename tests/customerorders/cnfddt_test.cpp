/*
 * Drives the delivery-note confirmation screen cnfddt against a test database, checking what it
 * proposes on load and what a posting writes. The fixture seeds customers, document types and
 * numbering rows, and sets the Modulo1 customer choice that the screen reads. Helpers add
 * numbering rows, articles with their EAN mapping, and rows of the working list in ordine. Most
 * tests open the screen, may type a date or click the mode boxes, and then press Command1. They
 * then check the header in bolte, the lines in bolmo, the last number in numeri, the counters in
 * listi01 and the messages the drive captured, expecting refusals and failures to leave every
 * table as it was.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <QTime>

#include "customerorders/cnfddt.h"
#include "data/modulo1.h"
#include "support/fixture.h"
#include "support/posting_rows.h"

using testing_support::TestDrive;
using testing_support::click;
using testing_support::expectFields;
using testing_support::Fields;

namespace {

// These texts are compared whole with EXPECT_EQ, so their spacing must match the screen's messages
// character for character.
const QString kNoDate = " Attenzione !!     Devi Inserire la data dell' Ordine ";
const QString kNoNumber = " Attenzione !!     Devi Inserire il numero dell' Ordine ";
const QString kNoRows = " Attenzione !! Non esisteno articoli inseriti ";
const QString kNoType = "Attenzione!   manca il tipo documento -DDTVEN- Vedi tabella TIPODOC";

using testing_support::pad;

// One row of the working list. The tests build rows with brace initialisers in this field order,
// so reordering the fields would silently change every row they write.
struct WorkRow {
  db::Value eanrig, descrizione, unitam, prezzo, colli, imballo, quantita, iva, desgru, codrep, codgru;
};

class CnfddtTest : public ::testing::Test {
 protected:
  TestDrive drive;
  // This is the database the screen reads and writes, as the assertions made through d show.
  std::shared_ptr<db::Database> d = drive.data();
  // Expected years and numbering rows use the current year, because the screen proposes the year
  // of the day it is opened, as the load test checks through annow.
  const int year = QDate::currentDate().year();
  const QString today = QDate::currentDate().toString(Qt::ISODate);

  void SetUp() override {
    d->insert("clienti", {{"codcliente", 7}, {"dsccliente", "ROSSI MARIO"}});
    d->insert("clienti", {{"codcliente", 9}, {"dsccliente", "BIANCHI ANNA"}});
    // Type codes are padded to twelve characters, the form Modulo1.tipdoc takes after load.
    d->insert("tipodoc", {{"coddoc", "INVENTARIO  "}, {"numeratore", "IN"}});
    d->insert("tipodoc", {{"coddoc", "DDTVEN      "}, {"numeratore", "DV"}});
    // The IN series with last number 7 is there so the posting test can show that only the DV
    // series moves.
    d->insert("numeri", {{"codutente", 1}, {"tipo", "IN"}, {"anno", year}, {"ultnum", 7}});
    // The menu leaves these as the customer choice does.
    Modulo1.clisel = 7;
    Modulo1.nomcli = "ROSSI MARIO";
    // The header's codlis comes from listino, as the posting test expects "01".
    Modulo1.listino = "01";
  }

  // Adds the DV numbering row for user 1 in this year. A null ultnum is allowed and is proposed
  // just as if there were no row.
  void numbering(const db::Value& ultnum) {
    d->insert("numeri", {{"codutente", 1}, {"tipo", "DV"}, {"anno", year}, {"ultnum", ultnum}});
  }
  // Tests compare this to the value passed to numbering, to show whether a posting took a number.
  db::Value ultnum() {
    return d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'DV' AND anno = ?", {year});
  }
  // Puts an article into listi01 and maps its EAN to the code in codean, so a working row with
  // that EAN finds the article. qven and qgia are the counters a posting adjusts.
  void article(int code, const db::Value& desart, const db::Value& imbart, const db::Value& przart,
               const db::Value& ivart, const db::Value& desgru, const db::Value& qven, const db::Value& qgia,
               const QString& ean) {
    d->insert("listi01",
              {{"codart", code}, {"desart", desart}, {"imbart", imbart}, {"przart", przart},
               {"ivart", ivart}, {"desgru", desgru}, {"qven", qven}, {"qgia", qgia}});
    d->insert("codean", {{"eanare", ean}, {"codare", code}});
  }
  void work(const WorkRow& r) {
    // Every working row gets codcasa 0 and desfor "."; only the WorkRow fields vary between rows.
    d->insert("ordine",
              {{"codcasa", 0}, {"eanrig", r.eanrig}, {"descrizione", r.descrizione},
               {"unitam", r.unitam}, {"prezzo", r.prezzo}, {"colli", r.colli},
               {"imballo", r.imballo}, {"quantita", r.quantita}, {"iva", r.iva},
               {"desfor", "."}, {"desgru", r.desgru}, {"codrep", r.codrep}, {"codgru", r.codgru}});
  }
  // A row of an article that is nowhere in the tables.
  void plainRow(const QString& ean, double colli) {
    // Price and pack are 1 and the quantity equals the packs, so a packs value of 0 gives a row
    // that posting skips.
    work({ean, "VARIE", "PZ", 1.0, colli, 1.0, colli, "22", "VARIE", 1, 1});
  }
  std::pair<db::Value, db::Value> counters(int code) {
    // Returns qven and qgia as a pair, keeping null values null so tests can tell an untouched
    // null from zero.
    auto rs = d->query("SELECT qven, qgia FROM listi01 WHERE codart = ?", {code});
    return {rs["qven"], rs["qgia"]};
  }

  // forms::show hands back the instance already loaded when one is open, as the customer test
  // checks with EXPECT_EQ(open(), s).
  cnfddt* open() { return forms::show<cnfddt>(); }
  void confirm(cnfddt* s) { click(s->Command1); }
  void typeDate(cnfddt* s, const QString& text) {
    // The box is cleared first so the typed text replaces the proposed date instead of adding to
    // it.
    s->datorw->selectAll();
    s->datorw->del();
    QTest::keyClicks(s->datorw, text);
  }

  // What a refused posting leaves: no document, the number not taken, the
  // working list and the counters as they were, the button still offered.
  void expectNothingWritten(cnfddt* s, int workingRows, const db::Value& lastNumber) {
    EXPECT_EQ(TestDrive::count(d, "bolte"), 0);
    EXPECT_EQ(TestDrive::count(d, "bolmo"), 0);
    EXPECT_EQ(ultnum(), lastNumber);
    EXPECT_EQ(TestDrive::count(d, "ordine"), workingRows);
    // Label2 shows and Command1 hides only after a completed posting, so these two checks tell
    // whether posting finished.
    EXPECT_FALSE(s->Label2->isVisible());
    EXPECT_TRUE(s->Command1->isVisible());
  }
};

// ultnum 41 proposes 42 both in numerow and in Modulo1.numdoc, with 41 shown as the last number.
// Nuovo (Check2) starts ticked and Aggiunta (Check1) unticked.
TEST_F(CnfddtTest, LoadProposesTheNextNumberOfTheSeries) {
  numbering(41);
  auto* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), "Conferma Ordine ");
  EXPECT_EQ(s->datorw->text(), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(s->annow->text(), QString::number(year));
  EXPECT_EQ(s->numerow->text(), "42");
  EXPECT_EQ(s->numulw->text(), "41");
  EXPECT_EQ(s->descliw->text(), pad("ROSSI MARIO", 35));
  EXPECT_TRUE(s->Check2->isChecked());
  EXPECT_FALSE(s->Check1->isChecked());
  EXPECT_TRUE(s->Command1->isEnabled());
  EXPECT_FALSE(s->Command2->isEnabled());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
  EXPECT_FALSE(s->Label2->isVisible());
  EXPECT_EQ(Modulo1.tipdoc.str(), "DDTVEN      ");
  EXPECT_EQ(Modulo1.serie.str(), "DV");
  EXPECT_EQ(Modulo1.annodoc, year);
  EXPECT_EQ(Modulo1.numdoc, 42);
}

TEST_F(CnfddtTest, SeriesOfTheTypeNumbersTheNoteWhateverItsCase) {
  // The type's series becomes lowercase 'dv' while the numbering row stays 'DV'. The note must
  // still be numbered 42 and the counter must move to 42, so the series match ignores case.
  d->execute("UPDATE tipodoc SET numeratore = 'dv' WHERE numeratore = 'DV'");
  numbering(41);  // "DV"
  plainRow("8000000000001", 2);
  auto* s = open();
  EXPECT_EQ(s->numerow->text().toStdString(), "42");
  confirm(s);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(d, "bolte", "numero = 42"), 1);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'DV'").toLongLong(), 42);
}

TEST_F(CnfddtTest, LoadWithoutANumberingRowOrWithNoLastNumberProposesOne) {
  // A missing DV row and a row with a null ultnum both propose number 1 with last number 0. unload
  // closes the screen so the next pass loads afresh.
  for (bool row : {false, true}) {
    SCOPED_TRACE(row);
    d->execute("DELETE FROM numeri WHERE tipo = 'DV'");
    if (row) numbering(db::Value());
    auto* s = open();
    EXPECT_EQ(s->numerow->text(), "1");
    EXPECT_EQ(s->numulw->text(), "0");
    EXPECT_EQ(Modulo1.numdoc, 1);
    s->unload();
  }
}

TEST_F(CnfddtTest, UnknownCustomerLeavesOnlyTheDateAndPostingStopsAtTheNumber) {
  // Customer 55 is not in clienti, so load fills only the date and leaves both mode boxes
  // unticked.
  numbering(41);
  Modulo1.clisel = 55;
  plainRow("8000000000001", 2);
  auto* s = open();
  EXPECT_EQ(s->datorw->text(), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(s->annow->text(), "");
  EXPECT_EQ(s->numerow->text(), "");
  EXPECT_EQ(s->numulw->text(), "");
  EXPECT_EQ(s->descliw->text(), "");
  EXPECT_FALSE(s->Check1->isChecked());
  EXPECT_FALSE(s->Check2->isChecked());
  EXPECT_TRUE(s->Command1->isEnabled());
  EXPECT_FALSE(s->Command2->isEnabled());

  // A box with an empty number box gives no number.
  s->Check2->click();
  // Unticking Nuovo while the number box is empty sets numdoc to 0. Posting then stops at the
  // number check, leaving the row in ordine and the counter at 41.
  EXPECT_EQ(Modulo1.numdoc, 0);
  confirm(s);
  EXPECT_EQ(drive.msg.lastText(), kNoNumber);
  expectNothingWritten(s, 1, 41);
}

TEST_F(CnfddtTest, PostingWritesHeaderLinesNumberAndCountersAndEmptiesTheList) {
  numbering(41);
  article(100, "PASTA SPAGHETTI", 6.0, 2.5, "4", "PASTA", 10.0, 50.0, "8001234567890");
  article(101, "RISO", 1.0, 1.0, "4", "RISO", 3.0, 3.0, "8001234567891");
  // Written out of the posting's order: department, then group, then description.
  work({"12345678", "OLIO SFUSO", "PZ", 2.5, 3.0, 6.0, 3.0, "10", "CONDIMENTI", 2, 1});
  // ACQUA has zero packs. With SPAGHETTI at department 1, group 5 and OLIO at department 2, group
  // 1, the expected lines are SPAGHETTI first and OLIO second.
  work({"8000000000009", "ACQUA", "CT", 0.3, 0.0, 6.0, 0.0, "22", "BEVANDE", 1, 9});
  work({"8001234567890", "SPAGHETTI N.5", "CT", 1.99, 3.0, 12.0, 18.0, "22", "X", 1, 5});

  auto* s = open();
  typeDate(s, "15/03/2026");
  // Allowing one second on each side lets the stored time of day be checked without freezing the
  // clock.
  const QTime before = QTime::currentTime().addSecs(-1);
  confirm(s);
  const QTime after = QTime::currentTime().addSecs(1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();

  auto h = d->query("SELECT * FROM bolte");
  ASSERT_EQ(h.recordCount(), 1);
  // Every header column is named below, so a column added to bolte trips this count first.
  ASSERT_EQ(h.fieldCount(), 31);
  // The typed date lands in dataor, databo and dataus, and 42 lands in numero and numbo. The
  // customer comes from Modulo1, and the type and series come from DDTVEN.
  expectFields(h, {{"codutente", 1},
                   {"anno", year},
                   {"numero", 42},
                   {"dataor", "2026-03-15"},
                   {"dsccliente", pad("ROSSI MARIO", 35)},
                   {"cliente", 7},
                   {"codlis", "01"},
                   {"fl1ts", "B"},
                   {"annobo", year},
                   {"databo", "2026-03-15"},
                   {"numbo", 42},
                   {"dataus", "2026-03-15"},
                   {"codsede", 0},
                   {"dscsede", ""},
                   {"regis", ""},
                   {"commesso", 0},
                   {"tipodoc", "DDTVEN      "},
                   {"agente", 0},
                   {"codtra", 0},
                   {"codpagamento", 0},
                   {"aspetto", db::Value()},
                   {"porto", db::Value()},
                   {"peso", db::Value()},
                   {"colli", 0},
                   {"causa", db::Value()},
                   {"spese", db::Value()},
                   {"acura", db::Value()},
                   {"flagfa", "B"},
                   {"note", db::Value()},
                   {"codtipdoc", "DV"}});
  // Only the time of day.
  const QTime oraus = QTime::fromString(h["oraus"].toString(), "HH:mm:ss");
  // oraus must parse as HH:mm:ss and fall inside the window taken around confirm.
  ASSERT_TRUE(oraus.isValid()) << h["oraus"].toString().toStdString();
  EXPECT_GE(oraus, before);
  EXPECT_LE(oraus, after);

  // The lines' bdator is today's date, even though the header took the typed date.
  auto l = d->query("SELECT * FROM bolmo ORDER BY bns");
  ASSERT_EQ(l.recordCount(), 2);
  // For SPAGHETTI the article's pack of 6 replaces the row's 12, so 3 cartons give 18 and totrig
  // is 18 x 2.5 = 45.
  ASSERT_EQ(l.fieldCount(), 17);
  // The article found: its own values, the row's unit and quantities; a carton
  // multiplies by the article's pack size.
  expectFields(l, {{"codute", 1},
                   {"bannoc", year},
                   {"bnumer", 42},
                   {"bns", 1},
                   {"bdator", today},
                   {"articoli", 100},
                   {"unitam", "CT"},
                   {"imballo", 6.0},
                   {"prezzo", 2.5},
                   {"colli", 3.0},
                   {"quantita", 18.0},
                   {"descrizione", pad("PASTA SPAGHETTI", 35)},
                   {"iva", 4},
                   {"desgru", pad("PASTA", 20)},
                   {"eanrig", "8001234567890"},
                   {"codtipdoc", "DV"},
                   {"totrig", 45.0}});
  // The row with no packs took no line number; the unknown EAN keeps the
  // row's own values and is filled to 13 with zeros.
  l.moveNext();
  // OLIO's eight-digit EAN gains five leading zeros, its quantity stays 3 because the unit is PZ,
  // and totrig is 3 x 2.5 = 7.5.
  expectFields(l, {{"codute", 1},
                   {"bannoc", year},
                   {"bnumer", 42},
                   {"bns", 2},
                   {"bdator", today},
                   {"articoli", 0},
                   {"unitam", "PZ"},
                   {"imballo", 6.0},
                   {"prezzo", 2.5},
                   {"colli", 3.0},
                   {"quantita", 3.0},
                   {"descrizione", pad("OLIO SFUSO", 35)},
                   {"iva", 10},
                   {"desgru", pad("CONDIMENTI", 20)},
                   {"eanrig", "0000012345678"},
                   {"codtipdoc", "DV"},
                   {"totrig", 7.5}});

  // Only the DV counter moves, from 41 to 42; the IN series stays at 7.
  EXPECT_EQ(ultnum().toLongLong(), 42);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'IN'").toLongLong(), 7);
  // Article 100 sold 18, so qven goes from 10 + 18 to 28 and qgia from 50 - 18 to 32. Article 101
  // had no working row and is unchanged.
  EXPECT_EQ(counters(100), std::make_pair(db::Value(28.0), db::Value(32.0)));
  EXPECT_EQ(counters(101), std::make_pair(db::Value(3.0), db::Value(3.0)));
  // A completed posting empties the working list.
  EXPECT_EQ(TestDrive::count(d, "ordine"), 0);

  EXPECT_TRUE(s->Label2->isVisible());
  EXPECT_FALSE(s->Command1->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
}

TEST_F(CnfddtTest, ArticleOfTheEanMissingFromTheMasterGivesTheRowsOwnValues) {
  // EAN 8001111111111 maps to code 555, which listi01 lacks. The line therefore falls back to the
  // row's values with articoli 0 and totrig 2 x 1.25 = 2.5, and article 100's counters stay at 10
  // and 50.
  numbering(41);
  d->insert("codean", {{"eanare", "8001111111111"}, {"codare", 555}});
  article(100, "PASTA", 1.0, 1.0, "4", "PASTA", 10.0, 50.0, "8001234567890");
  work({"8001111111111", "BISCOTTI", "PZ", 1.25, 2.0, 8.0, 2.0, "10", "DOLCI", 1, 1});
  auto* s = open();
  confirm(s);
  auto l = d->query("SELECT * FROM bolmo");
  ASSERT_EQ(l.recordCount(), 1);
  expectFields(l, {{"articoli", 0},
                   {"imballo", 8.0},
                   {"prezzo", 1.25},
                   {"descrizione", pad("BISCOTTI", 35)},
                   {"iva", 10},
                   {"desgru", pad("DOLCI", 20)},
                   {"unitam", "PZ"},
                   {"totrig", 2.5}});
  EXPECT_EQ(counters(100), std::make_pair(db::Value(10.0), db::Value(50.0)));
}

// Prices are rounded to four decimals, and a tie goes to the even last digit. So 0.0123|5 rises to
// 0.0124 and 0.0127|5 rises to 0.0128 because 3 and 7 are odd, while 1.2346|5 stays 1.2346 because
// 6 is even.
TEST_F(CnfddtTest, PricesReachTheLinesWithFourDecimalsHalvesToEven) {
  // The half is the one the decimal text shows: 0.01235 is stored a hair below
  // it, 1.23465 a hair above, and 0.01275 x 10000 comes to 127.49999999999999.
  struct Case {
    double stored, prezzo;
  } cases[] = {
      {0.0125, 0.0125},  // 240 pieces come to 3.00, not 2.40
      {0.01235, 0.0124},
      {1.23456, 1.2346},
      {1.23465, 1.2346},
      {0.01275, 0.0128},
  };
  numbering(41);
  // Each pass clears articles, EANs and lines but keeps the DV row, so every pass posts a new note
  // with the next number and queries see only that pass's lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    d->execute("DELETE FROM listi01");
    d->execute("DELETE FROM codean");
    d->execute("DELETE FROM bolmo");
    article(100, "PASTA", 1.0, c.stored, "4", "PASTA", 0.0, 0.0, "8001234567890");
    // The row's price of 9.0 is ignored because the EAN finds article 100, whose stored price is
    // used. The second row's EAN is unknown, so its own price goes through the same rounding.
    work({"8001234567890", "PASTA", "PZ", 9.0, 240.0, 1.0, 240.0, "4", "PASTA", 1, 1});       // the article's price
    work({"8000000000009", "SFUSO", "PZ", c.stored, 240.0, 1.0, 240.0, "4", "VARIE", 1, 2});  // the row's own
    auto* s = open();
    confirm(s);
    ASSERT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    auto l = d->query("SELECT * FROM bolmo ORDER BY bns");
    ASSERT_EQ(l.recordCount(), 2);
    expectFields(l, {{"articoli", 100}, {"prezzo", c.prezzo}, {"totrig", 240 * c.prezzo}});
    l.moveNext();
    expectFields(l, {{"articoli", 0}, {"prezzo", c.prezzo}, {"totrig", 240 * c.prezzo}});
    s->unload();
  }
}

// Article 200 has every field null except qgia 5. The second row has an unknown EAN with null text
// and numbers, LATTE's row has a null quantity, and the last row has null packs.
TEST_F(CnfddtTest, NullValuesCountAsZeroOrEmptyAndANullCounterStaysNull) {
  numbering(41);
  article(200, db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), 5.0,
          "8000000000200");
  article(300, "LATTE", 1.0, 1.0, "4", "LATTE", 1.0, 1.0, "8000000000300");
  work({"8000000000200", "X", "CT", 9.0, 2.0, 9.0, 4.0, "22", "X", 1, 1});
  work({"8000000000999", db::Value(), db::Value(), db::Value(), 2.0, db::Value(), db::Value(), db::Value(),
        db::Value(), 1, 2});
  work({"8000000000300", "LATTE", "PZ", 1.0, 1.0, 1.0, db::Value(), "4", "LATTE", 1, 3});
  work({"8000000000301", "SENZA COLLI", "PZ", 1.0, db::Value(), 1.0, 1.0, "4", "X", 1, 4});

  auto* s = open();
  confirm(s);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  auto l = d->query("SELECT * FROM bolmo ORDER BY bns");
  ASSERT_EQ(l.recordCount(), 3);
  // A null description and group become blanks padded to 35 and 20, a null price and VAT become 0,
  // and the article's null pack size stays null, so totrig is 0.
  expectFields(l, {{"articoli", 200},
                   {"descrizione", pad("", 35)},
                   {"imballo", db::Value()},
                   {"prezzo", 0.0},
                   {"iva", 0},
                   {"desgru", pad("", 20)},
                   {"totrig", 0.0}});
  l.moveNext();
  // The unknown EAN with null values gives the same zeros, while its null unit and quantity stay
  // null on the line.
  expectFields(l, {{"articoli", 0},
                   {"unitam", db::Value()},
                   {"descrizione", pad("", 35)},
                   {"imballo", db::Value()},
                   {"prezzo", 0.0},
                   {"iva", 0},
                   {"desgru", pad("", 20)},
                   {"quantita", db::Value()},
                   {"totrig", 0.0}});
  l.moveNext();
  expectFields(l, {{"articoli", 300}, {"bns", 3}, {"quantita", db::Value()}});

  // No sold quantity moves nothing; a counter without a value keeps none.
  EXPECT_EQ(counters(200), std::make_pair(db::Value(), db::Value(1.0)));
  EXPECT_EQ(counters(300), std::make_pair(db::Value(1.0), db::Value(1.0)));
  // The row without packs went without a line.
  EXPECT_EQ(TestDrive::count(d, "ordine"), 0);
}

// The expected values are multiples of 1000 divided by the row count and rounded: 333 for 3 rows,
// 250 for 4, and 143 for 7 (1000 / 7 = 142.86). Seven steps therefore reach 1001.
TEST_F(CnfddtTest, ProgressBarStepsAndWrapsPastElevenHundred) {
  struct Case {
    int rows;
    std::vector<int> shown;  // by row number, from 1
  } cases[] = {
      {3, {333, 666, 999}},
      {4, {250, 500, 750, 1000}},
      {7, {143, 286, 429, 572, 715, 858, 1001}},
  };
  numbering(41);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each row gets its own EAN, 80000000 followed by its index in five digits.
    for (int i = 0; i < c.rows; ++i) plainRow(QString("80000000%1").arg(i, 5, 10, QChar('0')), 1);
    auto* s = open();
    QSignalSpy spy(s->ProgressBar1, &QProgressBar::valueChanged);
    confirm(s);
    std::vector<int> shown;
    for (const auto& args : spy) shown.push_back(args.at(0).toInt());
    EXPECT_EQ(shown, c.shown);
    s->unload();
  }
}

// With 285 rows the step is 4 (1000 / 285 = 3.51, rounded). The 275th value is 275 x 4 = 1100, the
// next would pass 1100 and shows 0, and the last is 9 steps later at 9 x 4 = 36.
TEST_F(CnfddtTest, ProgressOfALongListStartsAgainFromZero) {
  numbering(41);
  // Only odd indexes get a pack, so 142 of the 285 rows post, yet every row moves the bar.
  for (int i = 0; i < 285; ++i) plainRow(QString("8000000%1").arg(i, 6, 10, QChar('0')), i % 2);
  auto* s = open();
  QSignalSpy spy(s->ProgressBar1, &QProgressBar::valueChanged);
  confirm(s);
  ASSERT_EQ(spy.size(), 285);
  EXPECT_EQ(spy.at(274).at(0).toInt(), 1100);
  EXPECT_EQ(spy.at(275).at(0).toInt(), 0);
  EXPECT_EQ(spy.at(284).at(0).toInt(), 36);
  // Line numbers run from 1 to 142 with no gaps left by the skipped rows.
  EXPECT_EQ(TestDrive::count(d, "bolmo"), 142);
  EXPECT_EQ(d->scalar("SELECT max(bns) FROM bolmo").toLongLong(), 142);
}

// Each click on Aggiunta (Check1) leaves Nuovo unticked, disables Command1 and sets numdoc to the
// last number, 41. Each click on Nuovo sets numdoc to 42 and enables Command1. A box already
// ticked unticks when clicked.
TEST_F(CnfddtTest, ModeBoxesNestAsTheirStatesChange) {
  numbering(41);
  enum Before { NuovoTicked, BothUnticked, AggiuntaTicked };
  struct Case {
    Before before;
    bool clickAggiunta;
    bool aggiuntaAfter, nuovoAfter;
    int numdoc;
    bool confermiEnabled;
  } cases[] = {
      {NuovoTicked, true, false, false, 41, false},   {BothUnticked, true, true, false, 41, false},
      {AggiuntaTicked, true, false, false, 41, false}, {BothUnticked, false, false, true, 42, true},
      {AggiuntaTicked, false, false, false, 42, true}, {NuovoTicked, false, false, false, 42, true},
  };
  for (const Case& c : cases) {
    // The case's index in the array labels the trace.
    SCOPED_TRACE(int(&c - cases));
    auto* s = open();
    if (c.before != NuovoTicked) s->Check2->click();  // unticks it
    if (c.before == AggiuntaTicked) s->Check1->click();
    ASSERT_EQ(s->Check1->isChecked(), c.before == AggiuntaTicked);
    ASSERT_EQ(s->Check2->isChecked(), c.before == NuovoTicked);

    (c.clickAggiunta ? s->Check1 : s->Check2)->click();
    EXPECT_EQ(s->Check1->isChecked(), c.aggiuntaAfter);
    EXPECT_EQ(s->Check2->isChecked(), c.nuovoAfter);
    EXPECT_EQ(Modulo1.numdoc, c.numdoc);
    EXPECT_EQ(s->Command1->isEnabled(), c.confermiEnabled);
    // Nothing appends to a delivery note.
    EXPECT_FALSE(s->Command2->isEnabled());
    s->unload();
  }
}

// Unticking Nuovo still leaves numdoc at 42 and Command1 enabled, so the note is written as number
// 42 and the counter moves.
TEST_F(CnfddtTest, ConfirmWithNuovoUntickedStillWritesHeaderAndNumber) {
  numbering(41);
  plainRow("8000000000001", 2);
  auto* s = open();
  s->Check2->click();
  ASSERT_FALSE(s->Check2->isChecked());
  ASSERT_TRUE(s->Command1->isEnabled());
  confirm(s);
  EXPECT_EQ(TestDrive::count(d, "bolte", "anno = ? AND numero = 42", {year}), 1);
  EXPECT_EQ(TestDrive::count(d, "bolmo", "bnumer = 42"), 1);
  EXPECT_EQ(ultnum().toLongLong(), 42);
  EXPECT_TRUE(s->Label2->isVisible());
}

TEST_F(CnfddtTest, NothingToPostWritesNothingAndTakesNoNumber) {
  // An empty list and a list of zero-pack rows both give the no-articles message once. The
  // zero-pack rows stay in ordine, the counter stays at 41 and the bar never shows.
  numbering(41);
  for (int zeroRows : {0, 2}) {
    SCOPED_TRACE(zeroRows);
    d->execute("DELETE FROM ordine");
    for (int i = 0; i < zeroRows; ++i) plainRow(QString("800000000000%1").arg(i), 0);
    drive.msg.clear();
    auto* s = open();
    confirm(s);
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), kNoRows);
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    expectNothingWritten(s, zeroRows, 41);
    EXPECT_FALSE(s->ProgressBar1->isVisible());
    s->unload();
  }
}

TEST_F(CnfddtTest, MissingDocumentTypeIsRefused) {
  // With DDTVEN removed from tipodoc, posting is refused with the type message even though
  // Modulo1.serie still holds DV. Article 100's counters stay as they were.
  numbering(41);
  article(100, "PASTA", 1.0, 1.0, "4", "PASTA", 10.0, 50.0, "8001234567890");
  work({"8001234567890", "PASTA", "PZ", 1.0, 2.0, 1.0, 2.0, "4", "PASTA", 1, 1});
  d->execute("DELETE FROM tipodoc WHERE coddoc LIKE 'DDTVEN%'");
  // A series left by an earlier screen must not number the note.
  Modulo1.serie = "DV";
  auto* s = open();
  confirm(s);
  EXPECT_EQ(drive.msg.lastText(), kNoType);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  expectNothingWritten(s, 1, 41);
  EXPECT_EQ(counters(100), std::make_pair(db::Value(10.0), db::Value(50.0)));
}

TEST_F(CnfddtTest, NoteNumberAlreadyInTheHeadersIsRefused) {
  // Without a numbering row every note would be number 1.
  plainRow("8000000000001", 2);
  auto* s = open();
  confirm(s);
  ASSERT_EQ(TestDrive::count(d, "bolte", "numero = 1"), 1);
  s->unload();

  plainRow("8000000000002", 3);
  s = open();
  EXPECT_EQ(s->numerow->text(), "1");
  drive.msg.clear();
  confirm(s);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_TRUE(drive.msg.lastText().contains(QString::fromUtf8("esiste già")))
      << drive.msg.lastText().toStdString();
  EXPECT_TRUE(drive.msg.lastText().contains(QString("numero 1 dell'anno %1").arg(year)));
  EXPECT_EQ(TestDrive::count(d, "bolte"), 1);
  EXPECT_EQ(TestDrive::count(d, "bolmo"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordine"), 1);
  EXPECT_EQ(TestDrive::count(d, "numeri", "tipo = 'DV'"), 0);
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->Label2->isVisible());
}

TEST_F(CnfddtTest, FailureMidPostingUndoesEverythingAndSaysSo) {
  // The trigger aborts the insert of the second note line, which comes after the header and the
  // first line. The user sees a generic failure in style 16, the database error goes only to
  // stderr, and the whole posting is rolled back.
  numbering(41);
  article(100, "PASTA", 6.0, 2.5, "4", "PASTA", 10.0, 50.0, "8001234567890");
  article(101, "RISO", 1.0, 1.0, "4", "RISO", 3.0, 3.0, "8001234567891");
  work({"8001234567890", "PASTA", "PZ", 1.0, 2.0, 1.0, 2.0, "4", "PASTA", 1, 1});
  work({"8001234567891", "RISO", "PZ", 1.0, 1.0, 1.0, 1.0, "4", "RISO", 1, 2});
  d->execute(
      "CREATE TRIGGER guasto BEFORE INSERT ON bolmo WHEN NEW.bns = 2 "
      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");

  auto* s = open();
  testing::internal::CaptureStderr();
  confirm(s);
  const std::string detail = testing::internal::GetCapturedStderr();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_TRUE(drive.msg.lastText().contains(QString::fromUtf8("non è stato creato")));
  EXPECT_FALSE(drive.msg.lastText().contains("disco pieno"));
  EXPECT_NE(detail.find("disco pieno"), std::string::npos) << detail;
  expectNothingWritten(s, 2, 41);
  EXPECT_FALSE(s->ProgressBar1->isVisible());
  EXPECT_EQ(counters(100), std::make_pair(db::Value(10.0), db::Value(50.0)));

  // Once the fault is gone the same screen posts the note.
  d->execute("DROP TRIGGER guasto");
  // The same screen can post after a failure. It takes number 42 and moves article 100 by its 2
  // pieces, qven from 10 to 12 and qgia from 50 to 48.
  confirm(s);
  EXPECT_EQ(TestDrive::count(d, "bolmo"), 2);
  EXPECT_EQ(ultnum().toLongLong(), 42);
  EXPECT_EQ(counters(100), std::make_pair(db::Value(12.0), db::Value(48.0)));
  EXPECT_TRUE(s->Label2->isVisible());
}

TEST_F(CnfddtTest, DateAndNumberChecksComeBeforeAnythingIsWritten) {
  // Empty, impossible and non-date texts all give the date message. An ultnum of -1 proposes 0,
  // which the number check refuses, and each refusal leaves the counter as set.
  struct Case {
    const char* date;
    int ultnum;
    QString message;
  } cases[] = {
      {"", 41, kNoDate},
      {"31/02/2026", 41, kNoDate},
      {"domani", 41, kNoDate},
      {"15/03/2026", -1, kNoNumber},  // proposes "0"
  };
  plainRow("8000000000001", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    d->execute("DELETE FROM numeri WHERE tipo = 'DV'");
    numbering(c.ultnum);
    drive.msg.clear();
    auto* s = open();
    typeDate(s, c.date);
    confirm(s);
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), c.message);
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    expectNothingWritten(s, 1, c.ultnum);
    s->unload();
  }
}

// The year box is only shown: the header's anno and annobo and the lines' bannoc keep the year set
// at load.
TEST_F(CnfddtTest, YearTypedAfterLoadChangesNothing) {
  numbering(41);
  plainRow("8000000000001", 2);
  auto* s = open();
  s->annow->selectAll();
  s->annow->del();
  QTest::keyClicks(s->annow, "2030");
  confirm(s);
  EXPECT_EQ(TestDrive::count(d, "bolte", "anno = ? AND annobo = ?", {year, year}), 1);
  EXPECT_EQ(TestDrive::count(d, "bolmo", "bannoc = ?", {year}), 1);
}

// Opening again returns the same screen without refreshing descliw, yet posting reads Modulo1 at
// confirm, so customer 9 reaches the header.
TEST_F(CnfddtTest, CustomerChosenWhileOpenIsTheOneTheHeaderGets) {
  numbering(41);
  plainRow("8000000000001", 2);
  auto* s = open();
  Modulo1.clisel = 9;
  Modulo1.nomcli = "BIANCHI ANNA";
  EXPECT_EQ(open(), s);
  EXPECT_EQ(s->descliw->text(), pad("ROSSI MARIO", 35));
  confirm(s);
  auto h = d->query("SELECT cliente, dsccliente FROM bolte");
  expectFields(h, {{"cliente", 9}, {"dsccliente", pad("BIANCHI ANNA", 35)}});
}

// After a posting Command1 stays hidden even when Nuovo is clicked. Annulla unloads the screen,
// and the next opening proposes 43 with Command1 shown again.
TEST_F(CnfddtTest, OneNotePerOpeningAndUscitaLetsTheNextOpeningProposeAgain) {
  numbering(41);
  plainRow("8000000000001", 2);
  auto* s = open();
  confirm(s);
  EXPECT_FALSE(s->Command1->isVisible());
  s->Check2->click();
  EXPECT_FALSE(s->Command1->isVisible());

  click(s->Annulla);
  EXPECT_EQ(forms::loaded<cnfddt>(), nullptr);
  s = open();
  EXPECT_EQ(s->numerow->text(), "43");
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->Label2->isVisible());
}

}  // namespace
