/*
 * Tests inventorydoc::post, which turns one operator's counted rows in inventario into an
 * inventory document: a header in invte, lines numbered from 1 in invmo, and the series' last
 * number in numeri. The Posting fixture builds requests and reads the lines back in the order they
 * were written. Parameterised suites check single-line values and the refusals that leave every
 * table untouched. Other tests force a mid-posting failure and bad numeric values to show a full
 * rollback, check the line-number limit, and run two connections at once to show no number is
 * shared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "stock/inventorydoc.h"
#include "stock/inventory_support.h"

using namespace inventory_support;
using inventorydoc::Outcome;

namespace {

const QString kEanA = "8001234567890";
const QString kEanB = "8009999999991";  // not in codean
const QString kEanC = "8007777777772";
// Description given to a line whose code has no codean row, as the first test's second line shows.
const QString kNotFound = "AAAAAA Articolo non Trovato !!!!";

// InventoryData supplies the database handle d, the year and the arranging and checking helpers
// used below.
class Posting : public ::testing::Test, public InventoryData {
 protected:
  // Every request is for the current year, user 1, series "IN" and price list "01"; oper is
  // narrowed to int16_t, and the Refused test may overwrite anno afterwards.
  inventorydoc::Request request(int oper, int numero) {
    inventorydoc::Request r;
    r.oper = int16_t(oper);
    r.anno = year;
    r.numero = numero;
    r.utente = 1;
    r.serie = "IN";
    r.tipdoc = "INVENTARIO";
    r.listino = "01";
    r.day = QDate::currentDate();
    return r;
  }
  inventorydoc::Result post(int oper, int numero) { return inventorydoc::post(d, request(oper, numero)); }

  // Ordered by rowid, so lines come back in the order the posting inserted them.
  db::Recordset lines(int numero) {
    return d->query("SELECT * FROM invmo WHERE bannoc = ? AND bnumer = ? ORDER BY rowid", {year, numero});
  }
  std::vector<int> lineNumbers(int numero) {
    std::vector<int> out;
    for (auto rs = lines(numero); !rs.eof(); rs.moveNext()) out.push_back(int(rs["bns"].toLongLong()));
    return out;
  }
  // An article with every field the posting reads, under EAN `ean`.
  void fullArticle(int code, const QString& ean, const db::Value& cofart) {
    // A posted line keeps only 35 characters of desfor and 20 of desgru, which is why the supplier
    // and group texts are longer than that.
    article(code, ean,
            {{"desart", "PASTA SPAGHETTI N.5"},
             {"cofart", cofart},
             {"ivart", "4"},
             {"umart", "CF"},
             {"cosmp", 0.87},
             {"desfor", "PASTIFICIO ARTIGIANO BIANCHI E FIGLI SRL"},  // 40 characters
             {"desgru", "PASTA SECCA DI SEMOLA DURA"}});              // 26 characters
  }
};

// ---- what a posting writes ---------------------------------------------------------

TEST_F(Posting, TwoFoundAndOneMissingEanGiveAHeaderThreeLinesAndTheNumber) {
  // The series' last number is 7, so 8 is the next one free.
  numbering(7);
  fullArticle(100, kEanA, 2.345);
  article(200, kEanC, {{"desart", "RISO"}, {"cofart", 1.2}, {"ivart", "10"}, {"umart", "KG"}, {"cosmp", 1.1},
                       {"desfor", "RISERIA"}, {"desgru", "RISO"}});
  count(2, kEanA, 1.5);
  count(1, kEanC, 9.0);  // another operator's: not posted
  count(2, kEanB, 4.0);
  count(2, kEanC, -2.0);
  auto before = snapshot(*d);

  // lastEan and lastArticle are those of the last row posted, kEanC and its article 200.
  const inventorydoc::Result res = post(2, 8);
  EXPECT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.numero, 8);
  EXPECT_EQ(res.lines, 3);
  EXPECT_EQ(res.lastEan, kEanC);
  EXPECT_EQ(res.lastArticle, 200);

  auto h = d->query("SELECT * FROM invte");
  ASSERT_EQ(h.recordCount(), 1);
  expectFields(h, header(year, 8, today, "01"));

  auto l = lines(8);
  ASSERT_EQ(l.recordCount(), 3);
  EXPECT_EQ(TestDrive::count(d, "invmo"), 3);
  expectFields(l, lineConstants(year, 8));
  // totrig is quantita times cofart, 1.5 × 2.345 = 3.5175. costof and prezzo carry cofart, Colli
  // repeats the quantity, and iva is blank-padded to two characters.
  expectFields(l, {{"bns", 1},
                   {"articoli", 100},
                   {"quantita", 1.5},
                   {"unitam", "CF"},
                   {"Colli", 1.5},
                   {"totrig", 3.52},  // 3.5175, the half to the even cent
                   {"descrizione", "PASTA SPAGHETTI N.5"},
                   {"iva", "4 "},
                   {"eanrig", kEanA},
                   {"costof", 2.345},
                   {"prezzo", 2.345},
                   {"cosmp", 0.87},
                   {"desfor", "PASTIFICIO ARTIGIANO BIANCHI E FIGL"},
                   {"desgru", "PASTA SECCA DI SEMOL"}});
  l.moveNext();
  expectFields(l, lineConstants(year, 8));
  // A code missing from codean still gets a line: article 999999, unit XX, zero cost and total,
  // and empty supplier, group and cosmp.
  expectFields(l, {{"bns", 2},
                   {"articoli", 999999},
                   {"quantita", 4.0},
                   {"unitam", "XX"},
                   {"Colli", 4.0},
                   {"totrig", 0.0},
                   {"descrizione", kNotFound},
                   {"iva", "0 "},
                   {"eanrig", kEanB},
                   {"costof", 0.0},
                   {"prezzo", 0.0},
                   {"cosmp", db::Value()},
                   {"desfor", db::Value()},
                   {"desgru", db::Value()}});
  l.moveNext();
  // A negative count carries its sign through: −2 × 1.2 = −2.4.
  expectFields(l, {{"bns", 3},
                   {"articoli", 200},
                   {"quantita", -2.0},
                   {"unitam", "KG"},
                   {"Colli", -2.0},
                   {"totrig", -2.4},
                   {"descrizione", "RISO"},
                   {"iva", "10"},
                   {"eanrig", kEanC},
                   {"costof", 1.2},
                   {"cosmp", 1.1},
                   {"desfor", "RISERIA"},
                   {"desgru", "RISO"}});

  // The number is stored in its own row only; the count stays as it was.
  EXPECT_EQ(ultnum().toLongLong(), 8);
  auto after = snapshot(*d);
  // Posting reads these tables but changes none of them; the counted rows stay in inventario.
  for (const char* t : {"inventario", "listi01", "codean", "tipodoc"}) EXPECT_EQ(after[t], before[t]) << t;
  after["numeri"][3] = before["numeri"][3];  // the series' row, checked above
  EXPECT_EQ(after["numeri"], before["numeri"]);
}

// One article's field overrides, the quantity counted, and the only line fields that case checks.
struct LineCase {
  const char* what;
  Fields articleFields;
  db::Value quantita;
  Fields want;
};

// Worked values: 2.34567 rounds to 2.3457, and 2 × 2.3457 gives 4.69. 0.125 and 0.135 both end in
// a half cent and go to the even cent, 0.12 and 0.14. 9.9 × 0.355 = 3.5145 gives 3.51. "104" is
// cut to "10". An empty cofart leaves cost and total empty, while an empty ivart still gives a
// total.
const LineCase kLines[] = {
    {"unit left empty is PZ", {{"umart", db::Value()}, {"cofart", 1.0}, {"ivart", "22"}}, 1.0, {{"unitam", "PZ"}}},
    {"empty unit text stays as it is", {{"umart", ""}, {"cofart", 1.0}, {"ivart", "22"}}, 1.0, {{"unitam", ""}}},
    {"cost keeps four decimals",
     {{"cofart", 2.34567}, {"ivart", "22"}},
     2.0,
     {{"costof", 2.3457}, {"prezzo", 2.3457}, {"totrig", 4.69}}},
    {"a half cent goes to the even cent", {{"cofart", 0.125}, {"ivart", "22"}}, 1.0, {{"totrig", 0.12}}},
    {"and up when that is even", {{"cofart", 0.135}, {"ivart", "22"}}, 1.0, {{"totrig", 0.14}}},
    {"weights keep their decimals", {{"cofart", 9.9}, {"ivart", "22"}}, 0.355, {{"quantita", 0.355}, {"Colli", 0.355}, {"totrig", 3.51}}},
    {"VAT code cut to two", {{"cofart", 1.0}, {"ivart", "104"}}, 1.0, {{"iva", "10"}}},
    {"description kept whole",
     {{"desart", "FARINA DI GRANO TENERO TIPO 00 PER DOLCI E PIZZA KG 1"}, {"cofart", 1.0}, {"ivart", "4"}},
     1.0,
     {{"descrizione", "FARINA DI GRANO TENERO TIPO 00 PER DOLCI E PIZZA KG 1"}}},
    {"no cost: cost and total left empty",
     {{"cofart", db::Value()}, {"ivart", "22"}},
     3.0,
     {{"costof", db::Value()}, {"prezzo", db::Value()}, {"totrig", db::Value()}, {"iva", "22"}}},
    {"no VAT code: left empty", {{"cofart", 1.5}, {"ivart", db::Value()}}, 2.0, {{"iva", db::Value()}, {"totrig", 3.0}}},
    {"supplier and group left empty stay empty",
     {{"cofart", 1.0}, {"ivart", "4"}, {"desfor", db::Value()}, {"desgru", db::Value()}, {"cosmp", db::Value()}},
     1.0,
     {{"desfor", db::Value()}, {"desgru", db::Value()}, {"cosmp", db::Value()}}},
};

class LineValues : public Posting, public ::testing::WithParamInterface<LineCase> {};

// Each case posts one row for operator 1 as document 8 and checks only the fields the case names.
TEST_P(LineValues, OneCountedRow) {
  const LineCase& c = GetParam();
  SCOPED_TRACE(c.what);
  numbering(7);
  article(100, kEanA, c.articleFields);
  count(1, kEanA, c.quantita);
  ASSERT_EQ(post(1, 8).outcome, Outcome::Posted);
  auto l = lines(8);
  ASSERT_EQ(l.recordCount(), 1);
  expectFields(l, c.want);
}

INSTANTIATE_TEST_SUITE_P(Articles, LineValues, ::testing::ValuesIn(kLines));

TEST_F(Posting, ZeroQuantitiesAndArticlesMissingFromTheMasterArePassedOver) {
  numbering(7);
  fullArticle(100, kEanA, 1.0);
  fullArticle(200, kEanC, 1.0);
  // In codean, but its article is not in listi01.
  d->insert("codean", {{"eanare", "8005555555556"}, {"codare", 300}});
  count(1, kEanA, 1.0);
  count(1, "8005555555556", 5.0);
  count(1, kEanB, 0.0);
  count(1, kEanC, db::Value());
  count(1, kEanB, 2.0);
  count(1, kEanC, 3.0);

  const auto res = post(1, 8);
  EXPECT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.lines, 3);
  // Skipped rows leave no gaps: the three written lines are numbered 1, 2, 3.
  EXPECT_EQ(lineNumbers(8), (std::vector<int>{1, 2, 3}));
  std::vector<QString> eans;
  for (auto rs = lines(8); !rs.eof(); rs.moveNext()) eans.push_back(rs["eanrig"].toString());
  EXPECT_EQ(eans, (std::vector<QString>{kEanA, kEanB, kEanC}));
}

TEST_F(Posting, CountWithNothingToLineStillGetsItsHeaderAndNumber) {
  numbering(7);
  d->insert("codean", {{"eanare", "8005555555556"}, {"codare", 300}});
  count(3, "8005555555556", 5.0);
  count(3, kEanA, 0.0);
  const auto res = post(3, 8);
  EXPECT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.lines, 0);
  // lastEan follows the last row read even though it was skipped. lastArticle stays 300: the kEanA
  // row, with no codean entry here, does not change it.
  EXPECT_EQ(res.lastEan, kEanA);
  EXPECT_EQ(res.lastArticle, 300);
  auto h = d->query("SELECT * FROM invte");
  ASSERT_EQ(h.recordCount(), 1);
  expectFields(h, header(year, 8, today, "01"));
  EXPECT_EQ(TestDrive::count(d, "invmo"), 0);
  EXPECT_EQ(ultnum().toLongLong(), 8);
}

TEST_F(Posting, EachDocumentNumbersItsLinesFromOne) {
  numbering(7);
  fullArticle(100, kEanA, 1.0);
  count(1, kEanA, 1.0);
  count(1, kEanB, 1.0);
  count(2, kEanB, 1.0);
  ASSERT_EQ(post(1, 8).outcome, Outcome::Posted);
  ASSERT_EQ(post(2, 9).outcome, Outcome::Posted);
  // Operator 1's rows are still in inventario after document 8, so document 10 posts them again,
  // numbering its lines from 1.
  ASSERT_EQ(post(1, 10).outcome, Outcome::Posted);
  EXPECT_EQ(lineNumbers(8), (std::vector<int>{1, 2}));
  EXPECT_EQ(lineNumbers(9), (std::vector<int>{1}));
  EXPECT_EQ(lineNumbers(10), (std::vector<int>{1, 2}));
  EXPECT_EQ(ultnum().toLongLong(), 10);
  EXPECT_EQ(TestDrive::count(d, "invte"), 3);
}

TEST_F(Posting, ShortCodeIsWrittenAndSoughtBlankPadded) {
  numbering(7);
  // codean holds the short code blank-padded to 13 characters; the count is looked up and written
  // in that padded form.
  article(100, pad("12345678", 13), {{"desart", "GOMME"}, {"cofart", 0.5}, {"ivart", "22"}});
  count(1, "12345678", 2.0);
  ASSERT_EQ(post(1, 8).outcome, Outcome::Posted);
  auto l = lines(8);
  expectFields(l, {{"eanrig", "12345678     "}, {"articoli", 100}, {"descrizione", "GOMME"}, {"totrig", 1.0}});
}

TEST_F(Posting, CodeOnTwoCodeanRowsTakesTheFirstOnesArticle) {
  numbering(7);
  article(300, "8001111111116", {{"desart", "PRIMO"}, {"cofart", 1.0}, {"ivart", "4"}});
  article(200, kEanA, {{"desart", "SECONDO"}, {"cofart", 2.0}, {"ivart", "4"}});
  article(100, "8002222222223", {{"desart", "TERZO"}, {"cofart", 3.0}, {"ivart", "4"}});
  // Three codean rows now carry kEanA, for articles 300, 200 and 100 in insertion order; both
  // lines must take 300's article.
  d->execute("UPDATE codean SET eanare = ? WHERE codare IN (100, 300)", {kEanA});
  count(1, kEanA, 1.0);
  count(1, kEanA, 2.0);
  ASSERT_EQ(post(1, 8).outcome, Outcome::Posted);
  auto l = lines(8);
  ASSERT_EQ(l.recordCount(), 2);
  for (; !l.eof(); l.moveNext()) expectFields(l, {{"articoli", 300}, {"descrizione", "PRIMO"}});
}

// ---- refusals: nothing written ------------------------------------------------------

struct Refusal {
  const char* what;
  // Runs after the common rows are counted; most cases use it to set the series' last number.
  std::function<void(Posting&)> arrange;
  int oper, anno, numero;  // anno 0: this year; -1: none
  Outcome outcome;
  int proposed;  // the number the result carries
};

class Refused : public Posting, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, WritesNothing) {
  const Refusal& c = GetParam();
  SCOPED_TRACE(c.what);
  fullArticle(100, kEanA, 1.0);
  count(1, kEanA, 2.0);
  count(1, kEanB, 1.0);
  c.arrange(*this);
  // Taken after arranging, so the check covers only what post writes.
  const auto before = snapshot(*d);
  auto r = request(c.oper, c.numero);
  // anno −1 in a case means a request with year 0.
  if (c.anno < 0) r.anno = 0;
  const auto res = inventorydoc::post(d, r);
  EXPECT_EQ(res.outcome, c.outcome);
  EXPECT_EQ(res.numero, c.proposed);
  EXPECT_EQ(res.lines, 0);
  EXPECT_EQ(snapshot(*d), before);
}

void documentHeader(Posting& p, int numero) {
  // A bare header that occupies a number without touching numeri.
  p.d->insert("invte", {{"anno", p.year}, {"numero", numero}, {"codutente", 1}});
}

// With last number 8, asking for 8 is refused with 9 offered; with 12, 13 is offered. With last
// number 7 and headers 8 and 9 already present, 10 is offered, so headers are checked as well as
// numeri. A request for number 0 is refused and offers 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        Refusal{"no number", [](Posting& p) { p.numbering(7); }, 1, 0, 0, Outcome::NoNumber, 0},
        Refusal{"no year", [](Posting& p) { p.numbering(7); }, 1, -1, 8, Outcome::NoNumber, 8},
        Refusal{"operator without rows", [](Posting& p) { p.numbering(7); }, 4, 0, 8, Outcome::NoRows, 8},
        Refusal{"numbering row gone", [](Posting&) {}, 1, 0, 8, Outcome::NumberingMissing, 8},
        Refusal{"number taken by another terminal", [](Posting& p) { p.numbering(8); }, 1, 0, 8,
                Outcome::NumberTaken, 9},
        Refusal{"numbering moved on past it", [](Posting& p) { p.numbering(12); }, 1, 0, 8, Outcome::NumberTaken,
                13},
        Refusal{"a document already has the number",
                [](Posting& p) {
                  p.numbering(7);
                  documentHeader(p, 8);
                  documentHeader(p, 9);
                },
                1, 0, 8, Outcome::NumberTaken, 10}));

TEST_F(Posting, NumberAboveTheNextOneIsStillFree) {
  numbering(3);
  count(1, kEanB, 1.0);
  // Skipping ahead is allowed, and numeri jumps straight to 8.
  EXPECT_EQ(post(1, 8).outcome, Outcome::Posted);
  EXPECT_EQ(ultnum().toLongLong(), 8);
}

TEST_F(Posting, NumberingWithNoLastNumberStartsAtOne) {
  // An empty last number counts as 0, so 1 is the next one.
  numbering(db::Value());
  count(1, kEanB, 1.0);
  EXPECT_EQ(post(1, 1).outcome, Outcome::Posted);
  EXPECT_EQ(ultnum().toLongLong(), 1);
}

// ---- failures: everything rolled back ------------------------------------------------

TEST_F(Posting, FailureInTheMiddleLeavesEveryTableAsItWas) {
  numbering(7);
  fullArticle(100, kEanA, 1.0);
  for (int i = 0; i < 5; ++i) count(1, kEanA, 1.0 + i);
  // Aborts the fourth line insert, after three of the five lines are in.
  d->execute(
      "CREATE TRIGGER guasto BEFORE INSERT ON invmo WHEN (SELECT count(*) FROM invmo) = 3 "
      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const auto before = snapshot(*d);
  try {
    post(1, 8);
    FAIL() << "the posting went through";
  } catch (const db::Error& e) {
    // SQLite's words are for support; staff read what happened.
    EXPECT_TRUE(e.detail().contains("disco pieno")) << e.detail().toStdString();
    EXPECT_FALSE(e.text().contains("disco pieno")) << e.text().toStdString();
  }
  // The header and the three lines already written are undone too.
  EXPECT_EQ(snapshot(*d), before);

  // The connection is left with no transaction open: the next posting goes in.
  d->execute("DROP TRIGGER guasto");
  // Number 8 was not used up by the failed attempt, so it is still free.
  EXPECT_EQ(post(1, 8).outcome, Outcome::Posted);
  EXPECT_EQ(lineNumbers(8), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Posting, QuantityThatIsNoNumberStopsThePostingWholly) {
  numbering(7);
  fullArticle(100, kEanA, 1.0);
  count(1, kEanB, 1.0);
  count(1, kEanA, 2.0);
  // SQLite keeps "9e999" in a number column as infinity.
  for (const char* sql : {"UPDATE inventario SET quantita = 'tanti' WHERE rowid = 2",
                          "UPDATE inventario SET quantita = '9e999' WHERE rowid = 2",
                          "UPDATE listi01 SET cofart = '-9e999' WHERE codart = 100"}) {
    SCOPED_TRACE(sql);
    // Each pass first resets row 2, the kEanA count, and article 100's cost, so only the one bad
    // value under trace is present.
    d->execute("UPDATE inventario SET quantita = 2 WHERE rowid = 2");
    d->execute("UPDATE listi01 SET cofart = 1 WHERE codart = 100");
    d->execute(sql);
    const auto before = snapshot(*d);
    // Text, an infinite quantity and an infinite cost each throw rather than write a line.
    EXPECT_THROW(post(1, 8), db::Error);
    EXPECT_EQ(snapshot(*d), before);
  }
}

TEST_F(Posting, LinesBeyondWhatALineNumberHoldsAreRefused) {
  numbering(7);
  {
    db::Transaction tx(d);
    // 32768 rows, one more than the largest value of a 16-bit signed line number, 32767.
    for (int i = 0; i < 32768; ++i) count(5, kEanB, 1.0);
    tx.commit();
  }
  const auto before = snapshot(*d);
  // Refused before anything is written, instead of wrapping the line number.
  EXPECT_EQ(post(5, 8).outcome, Outcome::TooManyLines);
  EXPECT_EQ(snapshot(*d), before);

  // Dropping one row leaves exactly 32767, which posts.
  d->execute("DELETE FROM inventario WHERE rowid = (SELECT max(rowid) FROM inventario)");
  const auto res = post(5, 8);
  EXPECT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.lines, 32767);
  EXPECT_EQ(d->scalar("SELECT max(bns) FROM invmo").toLongLong(), 32767);
}

// ---- terminals posting at once ---------------------------------------------------------

TEST_F(Posting, TwoTerminalsPostingAtOnceNeverShareANumber) {
  numbering(7);
  fullArticle(100, kEanA, 1.0);
  for (int i = 0; i < 200; ++i) {
    count(1, kEanA, 1.0);
    count(2, kEanB, 1.0);
  }
  // Each terminal has its own connection to the file.
  auto first = db::Database::openSeparate(TestDrive::dataPath);
  auto second = db::Database::openSeparate(TestDrive::dataPath);

  int number = 8;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    // Both menus opened when the next number was `number`.
    std::atomic<int> ready{0};
    inventorydoc::Result a, b;
    std::string errorA, errorB;
    auto run = [&](std::shared_ptr<db::Database> conn, int oper, inventorydoc::Result& out, std::string& err) {
      ++ready;
      while (ready < 2) {
      }
      try {
        out = inventorydoc::post(conn, request(oper, number));
      } catch (const std::exception& e) {
        // Errors are carried out as text and checked after both threads have joined.
        err = e.what();
      }
    };
    std::thread ta(run, first, 1, std::ref(a), std::ref(errorA));
    std::thread tb(run, second, 2, std::ref(b), std::ref(errorB));
    ta.join();
    tb.join();
    ASSERT_EQ(errorA, "");
    ASSERT_EQ(errorB, "");

    // One got the number; the other was refused and offered the next one.
    ASSERT_NE(a.outcome == Outcome::Posted, b.outcome == Outcome::Posted);
    inventorydoc::Result& refused = a.outcome == Outcome::Posted ? b : a;
    EXPECT_EQ(refused.outcome, Outcome::NumberTaken);
    EXPECT_EQ(refused.numero, number + 1);
    // Tells which operator, and so which connection, was refused, by comparing addresses.
    const int refusedOper = &refused == &a ? 1 : 2;
    EXPECT_EQ(TestDrive::count(d, "invte", "anno = ? AND numero = ?", {year, number}), 1);
    // The winning document has all 200 of its operator's lines.
    EXPECT_EQ(TestDrive::count(d, "invmo", "bannoc = ? AND bnumer = ?", {year, number}), 200);

    // Its second press takes the number offered.
    EXPECT_EQ(inventorydoc::post(refusedOper == 1 ? first : second, request(refusedOper, number + 1)).outcome,
              Outcome::Posted);
    // Each round uses two numbers: after ten rounds from 8, number is 28, the last number is 27,
    // and there are 20 headers.
    number += 2;
  }
  EXPECT_EQ(ultnum().toLongLong(), number - 1);
  // No year and number pair appears on more than one header.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM (SELECT anno, numero FROM invte GROUP BY anno, numero HAVING "
                      "count(*) > 1)")
                .toLongLong(),
            0);
  EXPECT_EQ(TestDrive::count(d, "invte"), 20);
}

}  // namespace
