/*
 * Checks how receiving goods moves the stock counters, and how pending received rows in carico are
 * posted into a receipt header in testaof and receipt lines in ordinif. The pure rule stock::moved
 * is tried first against tables of counters before and after. The Receipt fixture seeds a database
 * through InventoryData, builds a receiptdoc::Request, calls receiptdoc::post and reads the
 * written rows back field by field. Refused or failed postings are judged by comparing a snapshot
 * of the whole database taken before and after. ReceiptScreen drives the cnfordc screen on the
 * same data, while separate connections change the file the way another terminal would.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <cstdio>

#include "data/modulo1.h"
#include "data/stock.h"
#include "stock/cnfordc.h"
#include "stock/inventory_support.h"
#include "stock/receiptdoc.h"

using namespace inventory_support;
using receiptdoc::Outcome;

namespace {

// ---- the stock rule -----------------------------------------------------------------

struct ArticleCase {
  // Each case gives the counters before, the units received and returned, and the four results.
  // The counters are listed in the same order as stockedArticle sets them: qinv, qacq, qres, qven,
  // then cosmp.
  const char* name;
  stock::ArticleCounters in;
  double received, returned;
  db::Value qacq, qres, qgia, valgia;
};
// A default-constructed Value, which expectSame reads as "the result must be Null".
const db::Value N;  // Null

// Worked example for the first case: qacq 5 + 6 = 11, qgia 10 + 11 - 1 - 4 = 16 and valgia 16 ×
// 2.5 = 40. Returning 3 gives qres 4, qgia 10 + 5 - 4 - 4 = 7 and valgia 17.5. A Null in any
// counter that qgia depends on makes qgia and valgia Null, while the other moved counter is still
// computed.
const ArticleCase kArticleCases[] = {
    {"received", {10, 5, 1, 4, 2.5}, 6, 0, 11.0, 1.0, 16.0, 40.0},
    {"returned", {10, 5, 1, 4, 2.5}, 0, 3, 5.0, 4.0, 7.0, 17.5},
    {"negative receipt lowers the stock", {10, 5, 1, 4, 2.5}, -6, 0, -1.0, 1.0, 4.0, 10.0},
    // 0.125 and 0.375 lie halfway: the even cent wins.
    {"value half to even down", {1, 0, 0, 0, 0.125}, 0, 0, 0.0, 0.0, 1.0, 0.12},
    {"value half to even up", {1, 0, 0, 0, 0.375}, 0, 0, 0.0, 0.0, 1.0, 0.38},
    {"empty qacq stays empty and empties the stock", {10, N, 1, 4, 2.5}, 6, 0, N, 1.0, N, N},
    {"empty qinv empties stock and value only", {N, 5, 1, 4, 2.5}, 6, 0, 11.0, 1.0, N, N},
    {"empty average cost empties the value only", {10, 5, 1, 4, N}, 6, 0, 11.0, 1.0, 16.0, N},
    {"empty qres is kept empty by a receipt", {10, 5, N, 4, 2.5}, 6, 0, 11.0, N, N, N},
};

void expectSame(const db::Value& got, const db::Value& want) {
  if (want.isNull()) {
    EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
  } else {
    ASSERT_FALSE(got.isNull());
    EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
  }
}

TEST(StockRule, Article) {
  // SCOPED_TRACE adds the case name to every failure raised inside this iteration.
  for (const ArticleCase& c : kArticleCases) {
    SCOPED_TRACE(c.name);
    // This overload of moved takes ArticleCounters and returns ArticleStock; the Ean test uses the
    // EanCounters overload.
    const stock::ArticleStock s = stock::moved(c.in, c.received, c.returned);
    expectSame(s.qacq, c.qacq);
    expectSame(s.qres, c.qres);
    expectSame(s.qgia, c.qgia);
    expectSame(s.valgia, c.valgia);
  }
}

TEST(StockRule, Ean) {
  // The counters are einv, eacq, eres, even. Receiving 4 gives eacq 2 + 4 = 6 and egia 7 + 6 - 1 -
  // 3 = 9.
  const stock::EanStock s = stock::moved(stock::EanCounters{7, 2, 1, 3}, 4, 0);
  expectSame(s.eacq, 6.0);
  expectSame(s.eres, 1.0);
  expectSame(s.egia, 9.0);
  // Returning 2 raises eres to 3, so egia = 7 + 2 - 3 - 3 = 3.
  const stock::EanStock r = stock::moved(stock::EanCounters{7, 2, 1, 3}, 0, 2);
  expectSame(r.eres, 3.0);
  expectSame(r.egia, 3.0);
  // A Null even leaves eacq computed but makes egia Null.
  const stock::EanStock e = stock::moved(stock::EanCounters{7, 2, 1, N}, 4, 0);
  expectSame(e.eacq, 6.0);
  expectSame(e.egia, N);
  // An empty counter stays empty, whatever moves, and so does the stock.
  const stock::EanStock q = stock::moved(stock::EanCounters{7, 2, N, 3}, 4, 0);
  expectSame(q.eacq, 6.0);
  expectSame(q.eres, N);
  expectSame(q.egia, N);
  // A Null eacq stays Null on a return, while eres still moves to 3.
  const stock::EanStock a = stock::moved(stock::EanCounters{7, N, 1, 3}, 0, 2);
  expectSame(a.eacq, N);
  expectSame(a.eres, 3.0);
  expectSame(a.egia, N);
}

// ---- the receipt posting ----------------------------------------------------------------

const QString kEanA = "8001234567890";
const QString kEanB = "8009999999991";  // in codean, article not in listi01
// Posting turns this code into the 13-character EAN "0000012345678" by padding it with leading
// zeros, as the expected eanrig and codean counters below show.
const QString kShort = "12345678";      // 8 characters

// The fixture takes d, year, article(), expectFields, pad and snapshot from InventoryData. The
// tipodoc row is stored padded, and the header reads it back trimmed as "FATTACQIMM".
class Receipt : public ::testing::Test, public InventoryData {
 protected:
  Receipt() {
    d->insert("tipodoc", {{"coddoc", "FATTACQIMM  "}, {"numeratore", "CF"}});
    cf.neighbours();
  }
  // Members are initialised before the constructor body runs, so the body can already call
  // neighbours on cf. The base InventoryData supplies d and year before cf is built.
  const testing_support::Series cf{d, "CF", year};
  // The article of the edge case: counted 10, received 5, returned 1, sold 4 at 2.5.
  void stockedArticle(int code, const QString& ean) {
    article(code, ean,
            {{"desart", "BISCOTTI FROLLINI AL CACAO E NOCCIOLA GRANDI"},  // 44 characters
             {"umart", "C"},
             {"imbart", 12.0},
             {"przart", 1.23456},
             {"ivart", "10"},
             {"desgru", "DOLCI DA FORNO E BISCOTTERIA"},  // 28 characters
             {"qinv", 10.0},
             {"qacq", 5.0},
             {"qres", 1.0},
             {"qven", 4.0},
             {"cosmp", 2.5}});
    // The EAN counters are set apart from the article's. With these values, receiving 36 gives
    // eacq 38 and egia 20 + 38 - 0 - 3 = 55.
    d->execute("UPDATE codean SET einv = 20, eacq = 2, eres = 0, even = 3 WHERE eanare = ?", {ean});
  }
  // colli and quantita are Values so that a row can hold Null. The supplier defaults match the
  // codfor of request().
  void received(int oper, qlonglong codcasa, const QString& ean, const db::Value& colli,
                const db::Value& quantita, int codfor = 12, const QString& desfor = "GRANDI MOLINI") {
    d->insert("carico", {{"codcasa", codcasa}, {"eanrig", ean}, {"descrizione", "RICEVUTO"},
                         {"colli", colli}, {"quantita", quantita}, {"codfor", codfor}, {"desfor", desfor},
                         {"oper", oper}});
  }
  // The order date is fixed at 15 January of the test year so headers can be compared exactly,
  // while the posting day is today.
  receiptdoc::Request request(qint64 numero, bool append = false) {
    receiptdoc::Request r;
    r.anno = year;
    r.numero = numero;
    r.dataor = QDate(year, 1, 15);
    r.day = QDate::currentDate();
    r.append = append;
    r.codfor = 12;
    return r;
  }
  receiptdoc::Result post(qint64 numero, bool append = false) {
    // Every progress value reported by the posting is recorded in bar, so the test can check the
    // steps taken per row.
    return receiptdoc::post(d, request(numero, append), [this](int v) { bar.push_back(v); });
  }
  db::Recordset lines(qint64 numero) {
    // The lines are sorted by bns, so moveNext walks them in line order.
    return d->query("SELECT * FROM ordinif WHERE bannoc = ? AND bnumer = ? ORDER BY bns", {year, numero});
  }
  db::Recordset articleRow(int code) { return d->query("SELECT * FROM listi01 WHERE codart = ?", {code}); }
  db::Recordset eanRow(const QString& ean) { return d->query("SELECT * FROM codean WHERE eanare = ?", {ean}); }

  std::vector<int> bar;
};

TEST_F(Receipt, WritesHeaderLinesNumberAndCountersFieldByField) {
  // The CF counter starts at 57, so 58 is the next number. After the posting, ultnum reads 58.
  cf.numbering(57);
  stockedArticle(100, kEanA);
  article(200, kEanB, {});
  // Article 200 stays in codean but is removed from listi01, giving an EAN with no article.
  d->execute("DELETE FROM listi01 WHERE codart = 200");
  d->insert("codean", {{"eanare", "0000012345678"}, {"codare", 300}, {"einv", 1.0}, {"eacq", 1.0},
                       {"eres", 0.0}, {"even", 0.0}});
  received(1, 100, kEanA, 3.0, 36.0);
  received(2, 200, kEanB, 2.0, 5.0);  // a second operator
  // Rows of two operators and three codes all go into the single receipt 58.
  received(1, 300, kShort, 1.0, 4.0);

  const auto res = post(58);
  ASSERT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(res.lines, 3);

  auto h = d->query("SELECT * FROM testaof");
  ASSERT_FALSE(h.eof());
  // The supplier name comes from the received rows, padded to 35. The tipodoc code comes back
  // without the padding it was stored with.
  expectFields(h, {{"codutente", 1}, {"anno", year}, {"numero", 58}, {"dataor", QDate(year, 1, 15).toString(Qt::ISODate)},
                   {"dscfornitore", pad("GRANDI MOLINI", 35)}, {"codfor", 12}, {"fl1ts", "E"}, {"fl3ts", "F"},
                   {"fl2ts", ""}, {"dataco", today}, {"tipodoc", "FATTACQIMM"}});
  h.moveNext();
  EXPECT_TRUE(h.eof());
  EXPECT_EQ(cf.ultnum().toLongLong(), 58);
  // Rows for another codutente and for the previous year keep their counters; only codutente 1's
  // CF row for this year moves.
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE codutente = 2 AND tipo = 'CF'").toLongLong(), 77);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'CF' AND anno = ?", {year - 1}).toLongLong(), 300);

  auto l = lines(58);
  const Fields common = {{"codutente", 1}, {"bannoc", year}, {"bnumer", 58}, {"bdator", today}, {"tipmov", "AR"}};
  expectFields(l, common);
  // The cost 1.23456 is rounded to 1.2346, and totrig = 36 × 1.2346 = 44.4456. The 44-character
  // description is cut to 35 and the 28-character group name to 20. The unit is padded to two
  // characters.
  expectFields(l, {{"bns", 1}, {"articoli", 100}, {"unitam", "C "}, {"imballo", 12.0}, {"costob", 1.2346},
                   {"costof", 1.2346}, {"quantita", 36.0}, {"quanci", 36.0}, {"collic", 3.0}, {"Colli", 3.0},
                   {"descrizione", "BISCOTTI FROLLINI AL CACAO E NOCCIO"}, {"iva", 10},
                   {"desgru", "DOLCI DA FORNO E BIS"}, {"eanrig", kEanA}, {"totrig", 44.4456}});
  l.moveNext();
  expectFields(l, common);
  // A code with no listi01 article still gets a line, with placeholder text and every cost and
  // total set to zero.
  const Fields missing = {{"unitam", "00"}, {"imballo", 0.0}, {"costob", 0.0}, {"costof", 0.0},
                          {"descrizione", pad("Articolo non Trovato !!!!!!!", 35)}, {"iva", 0}, {"totrig", 0.0},
                          {"desgru", pad("", 20)}};
  expectFields(l, missing);
  expectFields(l, {{"bns", 2}, {"articoli", 200}, {"eanrig", kEanB}, {"quantita", 5.0}, {"Colli", 2.0}});
  l.moveNext();
  expectFields(l, missing);
  expectFields(l, {{"bns", 3}, {"articoli", 300}, {"eanrig", "0000012345678"}, {"quantita", 4.0}});

  // 10 + (5 + 36) - 1 - 4 = 46 units at 2.5.
  expectFields(articleRow(100), {{"qacq", 41.0}, {"qgia", 46.0}, {"valgia", 115.0}, {"qultcar", 3.0},
                                 {"dultcar", today}, {"qinv", 10.0}, {"qres", 1.0}, {"qven", 4.0}});
  // Receiving 36 moves this EAN from eacq 2 to 38, and egia to 20 + 38 - 0 - 3 = 55.
  expectFields(eanRow(kEanA), {{"eacq", 38.0}, {"egia", 55.0}});
  // The article is missing: the EAN still moves, its Null counters stay Null.
  expectFields(eanRow(kEanB), {{"eacq", db::Value()}, {"egia", db::Value()}});
  // The short code moved the zero-padded EAN's counters.
  expectFields(eanRow("0000012345678"), {{"eacq", 5.0}, {"egia", 6.0}});
  // Every posted row is deleted from carico.
  EXPECT_EQ(TestDrive::count(d, "carico"), 0);
  // 1000 / 3 = 333 per row.
  EXPECT_EQ(bar, (std::vector<int>{333, 666, 999}));
}

// Rows with zero or Null in both packs and units are skipped without using up a bns number. A row
// with units and no packs, and a row with a negative quantity, still post.
TEST_F(Receipt, RowsWithNeitherPacksNorUnitsLeaveNoLineAndNoGap) {
  cf.numbering(0);
  stockedArticle(100, kEanA);
  received(1, 100, kEanA, 0.0, 0.0);
  received(1, 100, kEanA, 0.0, 6.0);  // units without packs: posted
  received(2, 100, kEanA, db::Value(), db::Value());
  received(2, 100, kEanA, 2.0, -4.0);  // a negative quantity lowers the stock
  ASSERT_EQ(post(1).outcome, Outcome::Posted);
  auto l = lines(1);
  expectFields(l, {{"bns", 1}, {"Colli", 0.0}, {"quantita", 6.0}});
  l.moveNext();
  expectFields(l, {{"bns", 2}, {"Colli", 2.0}, {"quantita", -4.0}});
  l.moveNext();
  EXPECT_TRUE(l.eof());
  // Both operators' rows go into the one receipt: 5 + 6 - 4.
  expectFields(articleRow(100), {{"qacq", 7.0}, {"qgia", 12.0}, {"valgia", 30.0}, {"qultcar", 2.0}});
  EXPECT_EQ(TestDrive::count(d, "carico"), 0);
}

TEST_F(Receipt, NothingToPostWritesNothing) {
  cf.numbering(4);
  stockedArticle(100, kEanA);
  {
    const auto before = snapshot(*d);
    EXPECT_EQ(post(5).outcome, Outcome::NoRows);
    EXPECT_EQ(snapshot(*d), before);
  }
  received(1, 100, kEanA, 0.0, 0.0);
  const auto before = snapshot(*d);
  // A carico holding only a row with neither packs nor units also counts as nothing to post, and
  // that row is left in place.
  EXPECT_EQ(post(5).outcome, Outcome::NoRows);
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(Receipt, NumberUsedMeanwhileIsRefusedWithTheNextFree) {
  cf.numbering(4);
  stockedArticle(100, kEanA);
  received(1, 100, kEanA, 1.0, 12.0);
  d->insert("testaof", {{"anno", year}, {"numero", 5}});
  d->insert("testaof", {{"anno", year - 1}, {"numero", 9}});
  const auto before = snapshot(*d);
  // Receipt 5 already exists this year, so the posting is refused. The number proposed is 6, one
  // past the highest header of the year, not one past the CF counter's 4.
  const auto res = post(5);
  EXPECT_EQ(res.outcome, Outcome::NumberTaken);
  EXPECT_EQ(res.proposed, 6);
  EXPECT_EQ(snapshot(*d), before);
  // Each year is separate: the previous year's highest number is 9, giving 10, and a year with no
  // headers starts at 1.
  EXPECT_EQ(receiptdoc::nextFree(*d, year - 1), 10);
  EXPECT_EQ(receiptdoc::nextFree(*d, year + 1), 1);
}

// cf.numbering is never called, so numeri has no CF row. The posting still succeeds and does not
// create one.
TEST_F(Receipt, MissingNumberingRowStillPosts) {
  stockedArticle(100, kEanA);
  received(1, 100, kEanA, 1.0, 12.0);
  ASSERT_EQ(post(1).outcome, Outcome::Posted);
  EXPECT_EQ(TestDrive::count(d, "testaof"), 1);
  EXPECT_EQ(d->scalar("SELECT count(*) FROM numeri WHERE tipo = 'CF' AND anno = ? AND codutente = 1", {year})
                .toLongLong(),
            0);
}

TEST_F(Receipt, AppendAddsLinesAfterTheLastOneWithoutHeaderOrNumber) {
  cf.numbering(3);
  stockedArticle(100, kEanA);
  received(1, 100, kEanA, 1.0, 12.0);
  ASSERT_EQ(post(3 + 1).outcome, Outcome::Posted);
  received(1, 100, kEanA, 2.0, 24.0);
  // Appending to receipt 4 adds a line without writing a header or moving the counter. qacq ends
  // at 5 + 12 + 24 = 41.
  const auto res = post(4, true);
  ASSERT_EQ(res.outcome, Outcome::Posted);
  EXPECT_EQ(TestDrive::count(d, "testaof"), 1);
  EXPECT_EQ(cf.ultnum().toLongLong(), 4);
  auto l = lines(4);
  l.moveNext();
  expectFields(l, {{"bns", 2}, {"Colli", 2.0}, {"quantita", 24.0}});
  expectFields(articleRow(100), {{"qacq", 41.0}});

  received(1, 100, kEanA, 2.0, 24.0);
  const auto before = snapshot(*d);
  // No receipt 9 exists to append to, so the posting is refused and nothing changes, not even
  // carico.
  EXPECT_EQ(post(9, true).outcome, Outcome::NoReceipt);
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(Receipt, FailureInTheMiddleLeavesEveryTableAsItWas) {
  cf.numbering(4);
  stockedArticle(100, kEanA);
  // The five rows of 12 units would take egia from 19 past 50, so the trigger aborts the posting
  // during the codean updates.
  for (int i = 0; i < 5; ++i) received(1, 100, kEanA, 1.0, 12.0);
  d->execute(
      "CREATE TRIGGER guasto BEFORE UPDATE OF egia ON codean WHEN NEW.egia > 50 "
      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const auto before = snapshot(*d);
  EXPECT_THROW(post(5), db::Error);
  // The unchanged snapshot shows that the writes done before the abort were undone as well.
  EXPECT_EQ(snapshot(*d), before);

  d->execute("DROP TRIGGER guasto");
  // Once the trigger is dropped, the same rows post, one line each.
  ASSERT_EQ(post(5).outcome, Outcome::Posted);
  EXPECT_EQ(TestDrive::count(d, "ordinif"), 5);
}

TEST_F(Receipt, VatThatIsNoNumberStopsThePostingWholly) {
  cf.numbering(4);
  // An ivart that is not a number makes the posting throw, and no table keeps any of its writes.
  article(100, kEanA, {{"ivart", "esente"}});
  received(1, 100, kEanA, 1.0, 1.0);
  const auto before = snapshot(*d);
  EXPECT_THROW(post(5), db::Error);
  EXPECT_EQ(snapshot(*d), before);
}

// SQLite keeps "9e999" in a number column as infinity: a posting that took it
// would leave counters no later posting repairs.
TEST_F(Receipt, AnInfiniteStoredNumberStopsThePostingWholly) {
  struct Case {
    const char* field;
    const char* sql;
  };
  const Case cases[] = {
      {"colli", "UPDATE carico SET colli = '9e999'"},
      {"quantita", "UPDATE carico SET quantita = '-9e999'"},
      {"imbart", "UPDATE listi01 SET imbart = '9e999'"},
  };
  cf.numbering(4);
  stockedArticle(100, kEanA);
  received(1, 100, kEanA, 1.0, 12.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const auto clean = snapshot(*d);
    d->execute(c.sql);
    // This confirms the stored text is read back as infinite, so the refusal that follows is
    // caused by that value.
    ASSERT_EQ(d->scalar("SELECT count(*) FROM carico JOIN listi01 ON codart = codcasa "
                        "WHERE abs(colli) + abs(quantita) + abs(imbart) > 1e308").toLongLong(), 1);
    testing_support::expectRefusedNaming(*d, c.field, [&] { post(5); });
    // Restoring the original values must give back the clean snapshot. That shows the refused
    // posting wrote nothing, and the next case starts from the same state.
    d->execute("UPDATE carico SET colli = 1, quantita = 12");
    d->execute("UPDATE listi01 SET imbart = 12");
    ASSERT_EQ(snapshot(*d), clean);
  }
}

// ---- the posting screen -------------------------------------------------------------------

// Goods receiving is reached after the supplier login: one file for all.
class ReceiptScreen : public Receipt {
 protected:
  void SetUp() override {
    // All three database handles point at the data file, so the screen reads and writes the same
    // database as d.
    Modulo1.dbord = Modulo1.dbconf = Modulo1.dbdati;
    Modulo1.forsel = 12;
    stockedArticle(100, kEanA);
    // Each screen test starts with one pending row of 1 pack and 12 units for supplier 12.
    received(1, 100, kEanA, 1.0, 12.0);
  }
  void TearDown() override {
    // Forms are unloaded and their deferred deletes processed, so no widget outlives the test.
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ReceiptScreen, AppendToAReceiptDeletedMeanwhileSaysSoAndWritesNothing) {
  d->insert("testaof", {{"anno", year}, {"numero", 4}});
  d->insert("ordinif", {{"bannoc", year}, {"bnumer", 4}, {"bns", 1}});
  auto* s = testing_support::openScreen<cnfordc>();
  ASSERT_NE(s, nullptr);
  // Ticking Check1 chooses appending to the last receipt, which shows Command2.
  s->Check1->click();
  ASSERT_TRUE(s->Command2->isVisible());
  {
    // The separate connection is closed at the end of the block, before the button is pressed.
    auto other = db::Database::openSeparate(TestDrive::dataPath);
    other->execute("DELETE FROM ordinif WHERE bnumer = 4");
    other->execute("DELETE FROM testaof WHERE numero = 4");
  }
  const auto before = snapshot(*d);
  testing_support::click(s->Command2);
  EXPECT_EQ(drive.msg.lastText(),
            QString(" Attenzione !!     Non esiste il Carico n. 4 dell'anno %1 a cui aggiungere gli articoli ").arg(year));
  EXPECT_EQ(snapshot(*d), before);
  // Offered again, as before the press.
  EXPECT_EQ(forms::loaded<cnfordc>(), s);
  // After the refusal the screen stays loaded and offers Command2 again, with the progress bar
  // hidden.
  EXPECT_TRUE(s->Command2->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
}

// Another terminal posts a receipt under the number the screen proposed: the
// press writes nothing, the next free number is proposed, and the button is
// there again to post under it.
TEST_F(ReceiptScreen, ANumberTakenMeanwhileIsRefusedAndTheNextFreeOneOffered) {
  auto* s = testing_support::openScreen<cnfordc>();
  ASSERT_NE(s, nullptr);
  // With no header this year, the screen proposes 1.
  ASSERT_EQ(s->numerow->text(), "1");
  {
    auto other = db::Database::openSeparate(TestDrive::dataPath);
    other->execute("INSERT INTO testaof (anno, numero) VALUES (?, 1)", {year});
    other->execute("INSERT INTO ordinif (bannoc, bnumer, bns) VALUES (?, 1, 1)", {year});
  }
  const auto before = snapshot(*d);
  testing_support::click(s->Command1);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(),
            QString("Attenzione!   Il carico numero 1 dell'anno %1 esiste già: il carico non è stato confermato. "
                    "Il prossimo numero libero è 2.")
                .arg(year));
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_EQ(s->numerow->text(), "2");
  // The proposal goes into both the number box and Modulo1.numdoc.
  EXPECT_EQ(Modulo1.numdoc, 2);
  ASSERT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());

  testing_support::click(s->Command1);
  // The message count staying at 1 shows that the second press, under number 2, raised no message.
  EXPECT_EQ(drive.msg.count(), 1u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(d, "testaof", "numero = 2"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordinif", "bnumer = 2"), 1);
  // The other terminal's receipt 1 keeps its single line.
  EXPECT_EQ(TestDrive::count(d, "ordinif", "bnumer = 1"), 1);
  EXPECT_EQ(TestDrive::count(d, "carico"), 0);
}

// A restore or a back-office copy put in the place of the file while the
// screen was open: the posting goes into the file now there.
TEST_F(ReceiptScreen, AFileReplacedUnderTheOpenScreenIsPostedIntoTheNewOne) {
  auto* s = testing_support::openScreen<cnfordc>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->numerow->text(), "1");
  const QString file = drive.folder() + "/c/vimbo/dati.mdb";
  ASSERT_TRUE(QFile::copy(file, file + ".copia"));
  // After the rename, the path names a different file from the one d still holds open.
  ASSERT_EQ(std::rename(QFile::encodeName(file + ".copia").constData(), QFile::encodeName(file).constData()), 0);
  testing_support::click(s->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // A successful posting closes the screen through a deferred delete, which is processed here.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(forms::loaded<cnfordc>());
  // A fresh connection reads the file now at the path, where the posting must have landed.
  auto now = db::Database::openSeparate(TestDrive::dataPath);
  EXPECT_EQ(TestDrive::count(now, "testaof", "numero = 1"), 1);
  EXPECT_EQ(TestDrive::count(now, "ordinif"), 1);
  EXPECT_EQ(TestDrive::count(now, "carico"), 0);
  // Whoever still holds the old file is told it was replaced, not that it is read-only.
  try {
    d->execute("DELETE FROM carico");
    ADD_FAILURE() << "the replaced file took a write";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::Error::Kind::Gone);
    EXPECT_EQ(e.text(), "L'archivio è stato sostituito mentre la schermata era aperta: esci e riaprila.");
  }
}

}  // namespace
