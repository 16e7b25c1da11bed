/*
 * Exercises returndoc::post on the return fixture, both for a new return and for an addition to
 * the supplier's open one. Each test seeds articles, pending return rows and headers, posts
 * through the Return helper, then checks the outcome, every written field and the stock counters,
 * with the numbers worked in comments. Refusals and failures compare a whole-database snapshot
 * taken before and after, so any partial write would show. The helper fixes the request's date and
 * supplier name and records each progress value the posting reports.
 */
#include <gtest/gtest.h>

#include "supplier/return_fixture.h"
#include "supplier/returndoc.h"

using namespace return_testing;
using returndoc::Outcome;

namespace {

// Longer than the 35 characters the header's dsccliente holds, so the test expects it cut with
// left(35).
const QString kLongName = "FORNITORE DAL NOME DAVVERO MOLTO LUNGO SPA";  // 42 characters

class Return : public ::testing::Test, public ReturnData {
 protected:
  returndoc::Request request(qint64 numero, bool append) {
    returndoc::Request r;
    r.anno = year;
    r.numero = numero;
    r.dataor = QDate(year, 1, 15);
    r.day = QDate::currentDate();
    r.cliente = kSupplier;
    r.nome = kLongName;
    r.codlis = "01";
    r.append = append;
    return r;
  }
  returndoc::Result post(qint64 numero, bool append = false) {
    // Every progress value the posting reports is appended to bar, in call order.
    return returndoc::post(d, request(numero, append), [this](int v) { bar.push_back(v); });
  }
  std::vector<int> bar;
};

// ---- a new return -----------------------------------------------------------------------

TEST_F(Return, NewReturnWritesHeaderLinesNumberAndCountersFieldByField) {
  rf.numbering(57);
  stockedArticle(100, kEanA);
  // In codean only: its line moves no units, its stock is counted again.
  d->insert("codean", {{"eanare", kEanB}, {"codare", 200}, {"einv", 1.0}, {"eacq", 1.0}, {"eres", 0.0},
                       {"even", 0.0}});
  // Empty counters on the article (qinv) and on the EAN (even).
  article(300, "0000012345678",
          {{"desart", "ACQUA"}, {"umart", "PZ"}, {"imbart", 6.0}, {"cofart", 0.5}, {"ivart", "22"},
           {"desgru", "BEVANDE"}, {"qacq", 0.0}, {"qres", 0.0}, {"qven", 0.0}, {"cosmp", 1.0}});
  d->execute("UPDATE codean SET einv = 5, eacq = 0, eres = 0 WHERE eanare = '0000012345678'");
  returned(100, kEanA, 2.0);
  returned(100, kEanA, 0.0);
  returned(200, kEanB, 4.0);
  returned(300, kShort, 1.0);
  returned(100, kEanA, 1.0);
  returned(100, kEanA, db::Value());

  const auto res = post(58);
  ASSERT_EQ(res.outcome, Outcome::Posted);
  // Six pending rows give four lines: the rows with 0 packs and with no packs are skipped. In a
  // new return the later kEanA rows stay separate lines, bns 1 and 4, rather than merging.
  EXPECT_EQ(res.lines, 4);

  auto h = d->query("SELECT * FROM reste");
  expectFields(h, {{"codutente", 1}, {"anno", year}, {"numero", 58},
                   {"dataor", QDate(year, 1, 15).toString(Qt::ISODate)}, {"dsccliente", kLongName.left(35)},
                   {"cliente", kSupplier}, {"codlis", "01"}, {"fl1ts", " "}, {"regis", "P"}, {"datafa", today},
                   {"tipodoc", "DDTRESFOR   "}, {"codtipdoc", "RF"}});
  h.moveNext();
  EXPECT_TRUE(h.eof());
  // Only this terminal's RF counter for this year moves to the posted number; the RF counters for
  // codutente 2 and for last year must keep their values.
  EXPECT_EQ(rf.ultnum().toLongLong(), 58);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE codutente = 2 AND tipo = 'RF'").toLongLong(), 77);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'RF' AND anno = ?", {year - 1}).toLongLong(), 300);

  auto l = lines(58);
  const Fields common = {{"codutente", 1}, {"bannoc", year}, {"bnumer", 58}, {"codtipdoc", "RF"},
                         {"bdator", today}, {"tipmov", "AR"}, {"bflag1", "V"}};
  // The unit is padded to two characters, the description cut to 35 and the group to 20; cost and
  // price both come from the article's cofart.
  const Fields biscuits = {{"articoli", 100}, {"unitam", "C "}, {"imballo", 3.0}, {"costof", 1.23456},
                           {"prezzo", 1.23456}, {"descrizione", "BISCOTTI FROLLINI AL CACAO E NOCCIO"},
                           {"iva", 10}, {"desgru", "DOLCI DA FORNO E BIS"}, {"eanrig", kEanA}};
  expectFields(l, common);
  expectFields(l, biscuits);
  // quantita = colli × imbart = 2 × 3 = 6; totrig = 6 × 1.23456 = 7.40736.
  expectFields(l, {{"bns", 1}, {"colli", 2.0}, {"quantita", 6.0}, {"totrig", 7.40736}});
  l.moveNext();
  expectFields(l, common);
  // Article 200 exists only in codean: its line keeps the 4 packs but takes a placeholder
  // description, unit "00", zero cost and zero units.
  expectFields(l, {{"bns", 2}, {"articoli", 200}, {"unitam", "00"}, {"imballo", 0.0}, {"costof", 0.0},
                   {"prezzo", 0.0}, {"colli", 4.0}, {"quantita", 0.0},
                   {"descrizione", pad("Articolo non Trovato !!!!!!!", 35)}, {"iva", 0}, {"desgru", pad("", 20)},
                   {"eanrig", kEanB}, {"totrig", 0.0}});
  l.moveNext();
  expectFields(l, common);
  expectFields(l, {{"bns", 3}, {"articoli", 300}, {"unitam", "PZ"}, {"colli", 1.0}, {"quantita", 6.0},
                   {"costof", 0.5}, {"iva", 22}, {"desgru", pad("BEVANDE", 20)}, {"descrizione", pad("ACQUA", 35)},
                   {"eanrig", "0000012345678"}, {"totrig", 3.0}});
  l.moveNext();
  expectFields(l, common);
  expectFields(l, biscuits);
  expectFields(l, {{"bns", 4}, {"colli", 1.0}, {"quantita", 3.0}, {"totrig", 3.70368}});
  l.moveNext();
  EXPECT_TRUE(l.eof());

  // Both lines of the article: 1 + 6 + 3 returned; 10 + 5 - 10 - 4 = 1 on hand at 2.5.
  expectFields(articleRow(100), {{"qres", 10.0}, {"qgia", 1.0}, {"valgia", 2.5}, {"qinv", 10.0}, {"qacq", 5.0},
                                 {"qven", 4.0}, {"colliuo", 9.0}, {"datauo", "2020-01-01"}});
  // EAN counters: eres 0 + 6 + 3 = 9, egia = 20 + 2 - 9 - 3 = 10, and eacq stays 2.
  expectFields(eanRow(kEanA), {{"eres", 9.0}, {"egia", 10.0}, {"eacq", 2.0}});
  // No units moved, so eres stays 0 while egia is still worked out: 1 + 1 - 0 - 0 = 2.
  expectFields(eanRow(kEanB), {{"eres", 0.0}, {"egia", 2.0}});
  expectFields(articleRow(300), {{"qres", 6.0}, {"qgia", db::Value()}, {"valgia", db::Value()}});
  expectFields(eanRow("0000012345678"), {{"eres", 6.0}, {"egia", db::Value()}});
  EXPECT_EQ(TestDrive::count(d, "resi"), 0);
  // 1000 / 6 = 167 per row, every row counted.
  EXPECT_EQ(bar, (std::vector<int>{167, 334, 501, 668, 835, 1002}));
}

TEST_F(Return, NothingToPostWritesNothing) {
  rf.numbering(4);
  stockedArticle(100, kEanA);
  // Both modes must refuse in the same way: first with no pending rows at all, then with only rows
  // whose packs are 0 or null.
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "new");
    d->execute("DELETE FROM resi");
    if (append && TestDrive::count(d, "reste") == 0) header(5);
    {
      const auto before = snapshot(*d);
      EXPECT_EQ(post(5, append).outcome, Outcome::NoRows);
      EXPECT_EQ(snapshot(*d), before);
    }
    returned(100, kEanA, 0.0);
    returned(100, kEanA, db::Value());
    const auto before = snapshot(*d);
    // The rows without packs are not posted and stay in the list, as the unchanged snapshot shows.
    EXPECT_EQ(post(5, append).outcome, Outcome::NoRows);
    EXPECT_EQ(snapshot(*d), before);
  }
}

TEST_F(Return, MissingDocumentTypeIsRefusedAndNothingWritten) {
  rf.numbering(4);
  stockedArticle(100, kEanA);
  header(3);
  returned(100, kEanA, 1.0);
  // With the document type gone, both a new return numbered 5 and an addition to open return 3 are
  // refused before any write.
  d->execute("DELETE FROM tipodoc WHERE coddoc = 'DDTRESFOR   '");
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "new");
    const auto before = snapshot(*d);
    EXPECT_EQ(post(append ? 3 : 5, append).outcome, Outcome::NoType);
    EXPECT_EQ(snapshot(*d), before);
  }
}

TEST_F(Return, NumberUsedMeanwhileIsRefusedWithTheNextFree) {
  rf.numbering(4);
  stockedArticle(100, kEanA);
  returned(100, kEanA, 1.0);
  header(5, 9, "R");  // another supplier's, closed: the number is taken all the same
  header(9, kSupplier, "P", year - 1);
  const auto before = snapshot(*d);
  // Number 5 is taken this year and 0 is refused too; both get 6, one past this year's highest
  // number, while last year's return 9 is not counted.
  for (qint64 numero : {5, 0}) {
    SCOPED_TRACE(numero);
    const auto res = post(numero);
    EXPECT_EQ(res.outcome, Outcome::NumberTaken);
    EXPECT_EQ(res.proposed, 6);
    EXPECT_EQ(snapshot(*d), before);
  }
  EXPECT_EQ(returndoc::nextFree(*d, year - 1), 10);
  EXPECT_EQ(returndoc::nextFree(*d, year + 1), 1);
}

TEST_F(Return, MissingNumberingRowStillPosts) {
  stockedArticle(100, kEanA);
  returned(100, kEanA, 1.0);
  ASSERT_EQ(post(1).outcome, Outcome::Posted);
  EXPECT_EQ(TestDrive::count(d, "reste"), 1);
  EXPECT_EQ(TestDrive::count(d, "numeri", "tipo = 'RF' AND anno = ? AND codutente = 1", {year}), 0);
}

// ---- an addition to the open return ---------------------------------------------------------

TEST_F(Return, AppendMergesByEanAndNumbersNewLinesAfterTheLast) {
  rf.numbering(3);
  header(3);
  stockedArticle(100, kEanA, 6);
  article(300, kEanC,
          {{"desart", "ACQUA"}, {"umart", "PZ"}, {"imbart", 4.0}, {"cofart", 0.75}, {"ivart", "22"},
           {"desgru", "BEVANDE"}, {"qinv", 0.0}, {"qacq", 10.0}, {"qres", 0.0}, {"qven", 0.0}, {"cosmp", 0.5}});
  line(3, 1, kEanB, 1, 1, 1);
  // Line 2 was written at a cost of 2, the article costs 1.23456 now.
  line(3, 2, kEanA, 1, 6, 2);
  line(3, 3, kEanB, 1, 1, 1);
  line(3, 4, kEanB, 1, 1, 1);
  returned(100, kEanA, 3.0);
  returned(300, kEanC, 2.0);
  const auto reste = snapshot(*d)["reste"];
  const db::Value ultnum = rf.ultnum();

  const auto res = post(3, true);
  ASSERT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.lastLine, 4);

  auto l = lines(3);
  l.moveNext();
  // 6 + 3 x 6 units; the total at the line's own cost.
  expectFields(l, {{"bns", 2}, {"colli", 4.0}, {"quantita", 24.0}, {"totrig", 48.0}, {"costof", 2.0},
                   {"eanrig", kEanA}, {"tipmov", "AR"}});
  l.moveNext();
  l.moveNext();
  l.moveNext();
  // Number 5 went to the merged row.
  expectFields(l, {{"bannoc", year}, {"bnumer", 3}, {"bns", 6}, {"codtipdoc", "RF"}, {"codutente", 1},
                   {"bdator", today}, {"articoli", 300}, {"unitam", "PZ"}, {"imballo", 4.0}, {"costof", 0.75},
                   {"prezzo", 0.75}, {"colli", 2.0}, {"quantita", 8.0}, {"descrizione", pad("ACQUA", 35)},
                   {"iva", 22}, {"desgru", "BEVANDE"}, {"eanrig", kEanC}, {"totrig", 6.0},
                   {"tipmov", db::Value()}, {"bflag1", db::Value()}});
  l.moveNext();
  EXPECT_TRUE(l.eof());

  // The same counters as a new return; the last-order fields stay.
  expectFields(articleRow(100), {{"qres", 19.0}, {"qgia", -8.0}, {"valgia", -20.0}, {"qacq", 5.0},
                                 {"colliuo", 9.0}, {"datauo", "2020-01-01"}});
  // Article 100: qres 1 + 18 = 19, qgia 10 + 5 - 19 - 4 = -8, valgia -8 × 2.5 = -20; its EAN: eres
  // 18, egia 20 + 2 - 18 - 3 = 1.
  expectFields(eanRow(kEanA), {{"eres", 18.0}, {"egia", 1.0}});
  // Article 300: qres 8, qgia 0 + 10 - 8 - 0 = 2, valgia 2 × 0.5 = 1; its last-order fields were
  // never set and stay null.
  expectFields(articleRow(300), {{"qres", 8.0}, {"qgia", 2.0}, {"valgia", 1.0}, {"colliuo", db::Value()},
                                 {"datauo", db::Value()}});
  // An addition leaves the header and the numbering as they were: it writes lines and counters
  // only.
  EXPECT_EQ(snapshot(*d)["reste"], reste);
  EXPECT_EQ(rf.ultnum().toLongLong(), ultnum.toLongLong());
  EXPECT_EQ(TestDrive::count(d, "resi"), 0);
}

TEST_F(Return, AppendMergesRowsOfOneEanAndKeepsALinesTotalOnItsCost) {
  header(3);
  stockedArticle(100, kEanA);
  // A line of an article the price list no longer has.
  line(3, 1, kEanB, 2, 12, 1.5);
  returned(200, kEanB, 3.0);
  returned(100, kEanA, 1.0);
  returned(100, kEanA, 0.0);
  returned(100, kEanA, 2.0);
  ASSERT_EQ(post(3, true).outcome, Outcome::Posted);

  // kEanB's line gains 3 packs, 2 + 3 = 5, but no units since article 200 is missing; its total
  // stays 12 × 1.5 = 18.
  auto l = lines(3);
  // Packs but no units for the missing article; its total is not zeroed.
  expectFields(l, {{"bns", 1}, {"colli", 5.0}, {"quantita", 12.0}, {"totrig", 18.0}});
  // The kEanA rows of 1 and 2 packs, the 0 one skipped, become one line of 3 packs and 3 × 3 = 9
  // units, its cost held to four decimals: 9 × 1.2346 = 11.1114.
  l.moveNext();
  // Two rows of an EAN the return did not have: one line of both.
  expectFields(l, {{"bns", 3}, {"colli", 3.0}, {"quantita", 9.0}, {"costof", 1.2346}, {"totrig", 11.1114},
                   {"eanrig", kEanA}});
  l.moveNext();
  EXPECT_TRUE(l.eof());
  expectFields(articleRow(100), {{"qres", 10.0}});
  expectFields(eanRow(kEanA), {{"eres", 9.0}});
}

TEST_F(Return, AppendGoesOnlyToAnOpenReturnOfTheSupplier) {
  stockedArticle(100, kEanA);
  header(3, kSupplier, "R");
  header(4, 9, "P");
  header(0, kSupplier, "P");
  header(6, kSupplier, "P", year - 1);
  returned(100, kEanA, 1.0);
  struct Case {
    const char* name;
    qint64 numero;
  };
  const Case cases[] = {{"closed", 3}, {"another supplier's", 4}, {"number 0", 0}, {"last year's", 6},
                        {"no such return", 99}};
  const auto before = snapshot(*d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post(c.numero, true).outcome, Outcome::NoReturn);
    EXPECT_EQ(snapshot(*d), before);
  }
  // openReturn gives 0 when the supplier has no open return this year, and finds supplier 9's open
  // return 4.
  EXPECT_EQ(returndoc::openReturn(*d, year, kSupplier), 0);
  EXPECT_EQ(returndoc::openReturn(*d, year, 9), 4);

  header(10);
  header(8);
  // With open returns 0, 8 and 10, the highest number is the one offered.
  EXPECT_EQ(returndoc::openReturn(*d, year, kSupplier), 10);
  ASSERT_EQ(post(10, true).outcome, Outcome::Posted);
  // A return without lines starts them at 1.
  expectFields(lines(10), {{"bns", 1}, {"colli", 1.0}});
}

TEST_F(Return, AppendBeyondTheLastLineNumberIsRefused) {
  header(3);
  stockedArticle(100, kEanA);
  // A line already numbered 32767 leaves no number for the next line.
  line(3, 32767, kEanB, 1, 1, 1);
  returned(100, kEanA, 1.0);
  const auto before = snapshot(*d);
  EXPECT_EQ(post(3, true).outcome, Outcome::TooManyLines);
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(Return, FailureInTheMiddleLeavesEveryTableAsItWas) {
  rf.numbering(4);
  stockedArticle(100, kEanA);
  header(3);
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "new");
    for (int i = 0; i < 3; ++i) returned(100, kEanA, 1.0);
    // The second row's counters fail to store.
    d->execute(
        "CREATE TRIGGER guasto BEFORE UPDATE OF eres ON codean WHEN NEW.eres > 3 "
        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    // The trigger lets eres reach 3 from the first row and aborts at 6 from the second, midway
    // through the posting.
    const auto before = snapshot(*d);
    // The storage error comes out as db::Error, and the snapshot shows every earlier write of that
    // posting undone.
    EXPECT_THROW(post(append ? 3 : 5, append), db::Error);
    EXPECT_EQ(snapshot(*d), before);

    d->execute("DROP TRIGGER guasto");
    ASSERT_EQ(post(append ? 3 : 5, append).outcome, Outcome::Posted);
    // eres goes back to 0 so that the next round again fails at its second row, not its first.
    d->execute("UPDATE codean SET eres = 0");
  }
  EXPECT_EQ(TestDrive::count(d, "resmo", "bnumer = 5"), 3);
  // The three rows of one EAN make one line of the open return.
  expectFields(lines(3), {{"colli", 3.0}, {"quantita", 9.0}});
}

// SQLite keeps "9e999" in a number column as infinity: a posting that took it
// would leave counters no later posting repairs.
TEST_F(Return, AnInfiniteStoredNumberStopsThePostingWholly) {
  struct Case {
    const char* field;
    bool append;
    const char* sql;
  };
  const Case cases[] = {
      {"colli", false, "UPDATE resi SET colli = '9e999'"},
      {"cofart", false, "UPDATE listi01 SET cofart = '-9e999'"},
      {"quantita", true, "UPDATE resmo SET quantita = '9e999'"},
  };
  rf.numbering(4);
  stockedArticle(100, kEanA);
  header(3);
  line(3, 1, kEanA, 1, 3, 1);
  returned(100, kEanA, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    d->execute(c.sql);
    testing_support::expectRefusedNaming(*d, c.field, [&] { post(c.append ? 3 : 5, c.append); });
    d->execute("UPDATE resi SET colli = 1");
    d->execute("UPDATE listi01 SET cofart = 1.23456");
    d->execute("UPDATE resmo SET quantita = 3");
  }
}

}  // namespace
