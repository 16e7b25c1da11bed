/*
 * Tests how the supplier order working list (table ordine) is posted into an order header (testao)
 * and lines (ordini), both through the cnfordf confirm screen and through supplierorderdoc::post
 * directly. The screen proposes this year and the number after the year's highest header, and two
 * tick boxes choose between posting a new order with Command1 and adding to the last one with
 * Command2. Posting also sets the OF numbering row, stamps each article's last-order packs and day
 * in listi01, empties ordine and reports progress through a callback. Every refusal or failure
 * must leave the database snapshot unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "stock/inventory_support.h"
#include "supplier/cnfordf.h"
#include "shell/veltom.h"
#include "supplier/menus.h"
#include "supplier/supplierentry.h"
#include "supplier/supplierorderdoc.h"
#include "support/fixture.h"
#include "support/posting_rows.h"

using namespace inventory_support;
using testing_support::click;
using testing_support::openScreen;
using testing_support::typeEnter;

namespace {

// Compared exactly, leading and trailing blanks and spelling included, so they must change
// together with the screen's texts.
const QString kNoRows = " Attenzione !! Non esisteno articoli inseriti ";
const QString kNoDate = " Attenzione !!     Devi Inserire la data dell' Ordine ";
const QString kNoNumber = " Attenzione !!     Devi Inserire il numero dell' Ordine ";
const QString kPosted = "Ordine Fornitore creato con successo ";
// Description of a line whose article is not in listi01, blank-padded to 35 like every line
// description.
const QString kNotFound = pad("Articolo non Trovato !!!!!!!", 35);
// Longer than the 35 characters that desfor and the header's dscfornitore keep, so a cut shows in
// the checks.
const QString kSupplier = "CASEIFICIO VALLE VERDE SOCIETA AGRICOLA COOP";  // 44 characters

const QString kEanA = "8001234567890";
const QString kEanB = "8005555555555";
const QString kEanC = "8007777777777";

// The supplier side after "ALTRI": every path on the data database, the
// supplier chosen, a few articles in the master.
class OrderPosting : public ::testing::Test {
 protected:
  void SetUp() override {
    // All three paths point at one test database, so order, data and configuration tables live
    // together.
    Modulo1.dbord = Modulo1.dbdati = Modulo1.dbconf = TestDrive::dataPath;
    Modulo1.forsel = 7;
    Modulo1.nomfor = kSupplier;
    Modulo1.listino = "01";
    Modulo1.utente = 0;
    // Other OF numbering rows, which the checks expect to keep 77 for user 2 and 300 for last
    // year.
    of.neighbours();
    // A CF row for the same user and year, which must keep 41: only the OF series moves.
    d->insert("numeri", {{"codutente", 1}, {"tipo", "CF"}, {"anno", year}, {"ultnum", 41}});
    // 4 packs of 6 at 2,00; a description and group longer than a line keeps.
    d->insert("listi01", {{"codart", 100}, {"desart", "MOZZARELLA DI BUFALA CAMPANA DOP 250 GRAMMI"},
                          {"umart", "PZ"}, {"imbart", 6.0}, {"przart", 2.0}, {"ivart", "4"},
                          {"desgru", "LATTICINI E FORMAGGI FRESCHI"}, {"colliuo", 9.0}, {"datauo", "2001-01-01"}});
    // Article 200 has no colliuo or datauo, so a posting gives it its first last-order values.
    d->insert("listi01", {{"codart", 200}, {"desart", "RICOTTA"}, {"umart", "KG"}, {"imbart", 12.0},
                          {"przart", 1.5}, {"ivart", "10"}, {"desgru", "LATTICINI"}});
  }
  // Deferred deletes are run so no screen outlives the test.
  void TearDown() override {
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A working row as the supplier order entry leaves it.
  void row(qlonglong codcasa, const QString& ean, const db::Value& colli, const QString& desfor = kSupplier) {
    // The screen takes the supplier name from the working rows' desfor, padded to 45 in nomfor, as
    // the proposal test shows.
    d->insert("ordine", {{"codcasa", codcasa}, {"eanrig", ean}, {"descrizione", "RIGA"}, {"colli", colli},
                         {"codfor", 7}, {"desfor", desfor.left(35)}});
  }
  void order(int numero, int codfor = 7, const QString& fl1ts = " ", int anno = 0) {
    // anno 0 stands for this year; fl1ts is the state, a blank for open and E for closed.
    d->insert("testao", {{"codutente", 1}, {"anno", anno ? anno : year}, {"numero", numero}, {"codfor", codfor},
                         {"fl1ts", fl1ts}});
  }
  db::Recordset lines(qint64 numero) {
    // Lines of this year's order, by line number, so checks can walk them with moveNext.
    return d->query("SELECT * FROM ordini WHERE bannoc = ? AND bnumer = ? ORDER BY bns", {year, numero});
  }
  // Supplier 7's posting of today: appended to order 12, or as new order 13.
  supplierorderdoc::Request request(bool append) const {
    supplierorderdoc::Request r;
    r.anno = year;
    r.numero = append ? 12 : 13;
    r.codfor = 7;
    r.append = append;
    // The posting day fills bdator and datauo, which the checks compare with today.
    r.dataor = r.day = QDate::currentDate();
    return r;
  }
  db::Recordset articleRow(int code) { return d->query("SELECT * FROM listi01 WHERE codart = ?", {code}); }
  // Unloading is deferred, so posted deletes must run before the lookup can see cnfordf gone.
  bool gone() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return forms::loaded<cnfordf>() == nullptr;
  }

  TestDrive drive;
  std::shared_ptr<db::Database> d = drive.data();
  const int year = QDate::currentDate().year();
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // User 1's OF series for this year, set by numbering and read by ultnum.
  const testing_support::Series of{d, "OF", year};
};

// ---- the proposal and the mode boxes ----------------------------------------------------

TEST_F(OrderPosting, OpeningProposesTheNumberAfterTheYearsLastOrder) {
  struct Case {
    const char* name;
    std::vector<int> numbers;  // this year's orders, in the order written
    const char* first;
    const char* last;
  };
  // first is the proposed number, last the year's highest; with no orders the proposal is 1 and
  // the last 0.
  const Case cases[] = {
      {"a year without orders", {}, "1", "0"},
      {"orders 1 to 12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "13", "12"},
      // The last by number, whichever was written last.
      {"written out of order", {40, 3, 17}, "41", "40"},
  };
  row(100, kEanA, 1.0, "LATTERIA SOCIALE");
  order(900, 7, " ", year - 1);  // another year's numbers do not count
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds this year's headers from nothing; last year's 900 stays.
    d->execute("DELETE FROM testao WHERE anno = ?", {year});
    for (int n : c.numbers) order(n);
    // Opening fills date, year and number, ticks Primo Libero and shows only the new-order button.
    auto* s = openScreen<cnfordf>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drive.msg.count(), 0u);
    EXPECT_EQ(s->windowTitle(), "Conferma Ordine ");
    EXPECT_EQ(s->datorw->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(s->annow->text(), QString::number(year));
    EXPECT_EQ(s->numerow->text(), c.first);
    EXPECT_EQ(s->numulw->text(), c.last);
    EXPECT_EQ(Modulo1.numdoc, QString(c.first).toLongLong());
    EXPECT_EQ(Modulo1.annodoc, year);
    EXPECT_EQ(Modulo1.nomfor.str(), pad("LATTERIA SOCIALE", 45));
    EXPECT_TRUE(s->Check2->isChecked());
    EXPECT_FALSE(s->Check1->isChecked());
    EXPECT_FALSE(s->ProgressBar1->isVisible());
    EXPECT_TRUE(s->Command1->isVisible());
    EXPECT_FALSE(s->Command2->isVisible());
    // Each case unloads and deletes its screen so the next opens a fresh one.
    s->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A click ticks its box only when neither was ticked; with either ticked, both end unticked.
// Number and button follow the clicked box alone: Check1 gives the last order 12 and Command2,
// Check2 the first free 13 and Command1.
TEST_F(OrderPosting, ModeBoxesTheLastClickedDecidesNumberAndButton) {
  struct Case {
    bool ultimoBefore, primoBefore;
    int clicked;  // 1 "Ultimo ordine", 2 "Primo Libero"
    bool ultimoAfter, primoAfter;
    qint64 numdoc;
    bool confirmShown;
  };
  // The year's last order is 12: the first free is 13.
  const Case cases[] = {
      {false, true, 2, false, false, 13, true},  {false, true, 1, false, false, 12, false},
      {false, false, 2, false, true, 13, true},  {false, false, 1, true, false, 12, false},
      {true, false, 1, false, false, 12, false}, {true, false, 2, false, false, 13, true},
  };
  order(12);
  row(100, kEanA, 1.0);
  auto* s = openScreen<cnfordf>();
  ASSERT_NE(s, nullptr);
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    // The ticks before the click, set without running the boxes' actions.
    s->Check1->setChecked(c.ultimoBefore);
    s->Check2->setChecked(c.primoBefore);
    (c.clicked == 1 ? s->Check1 : s->Check2)->click();
    EXPECT_EQ(s->Check1->isChecked(), c.ultimoAfter);
    EXPECT_EQ(s->Check2->isChecked(), c.primoAfter);
    EXPECT_EQ(Modulo1.numdoc, c.numdoc);
    EXPECT_EQ(s->Command1->isVisible(), c.confirmShown);
    EXPECT_EQ(s->Command2->isVisible(), !c.confirmShown);
  }
}

// With no working rows, opening fills only the date and shows both buttons, each refusing with
// kNoNumber.
TEST_F(OrderPosting, OpeningOnAnEmptyListOffersBothButtonsThatRefuseForWantOfANumber) {
  of.numbering(5);
  auto* s = openScreen<cnfordf>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->datorw->text(), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(s->annow->text(), "");
  EXPECT_EQ(s->numerow->text(), "");
  EXPECT_EQ(s->numulw->text(), "");
  EXPECT_FALSE(s->Check1->isChecked());
  EXPECT_FALSE(s->Check2->isChecked());
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_TRUE(s->Command2->isVisible());
  // The snapshot covers every table, so equality after both clicks proves nothing was written.
  const auto before = snapshot(*d);
  for (forms::CommandButton* b : {s->Command1, s->Command2}) {
    drive.msg.clear();
    click(b);
    EXPECT_EQ(drive.msg.lastText(), kNoNumber);
    EXPECT_EQ(drive.msg.count(), 1u);
  }
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_FALSE(gone());
}

// An empty text, an impossible day and a word are each refused as OK-only before any write.
TEST_F(OrderPosting, BadDateIsRefusedAndNothingWritten) {
  of.numbering(5);
  row(100, kEanA, 4.0);
  auto* s = openScreen<cnfordf>();
  const auto before = snapshot(*d);
  for (const char* date : {"", "31/02/2026", "domani"}) {
    SCOPED_TRACE(date);
    s->datorw->setText(date);
    click(s->Command1);
    EXPECT_EQ(drive.msg.lastText(), kNoDate);
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbOKOnly);
    EXPECT_EQ(snapshot(*d), before);
  }
}

// ---- posting a new order -----------------------------------------------------------------

TEST_F(OrderPosting, NewOrderWritesHeaderLinesNumberingAndLastOrderFieldByField) {
  // numbering(5) is below the highest header 12, so the proposal 13 comes from testao and posting
  // sets ultnum to 13.
  of.numbering(5);
  order(12, 3);  // another supplier's order: the number still counts
  d->insert("codean", {{"eanare", "0000000012345"}, {"codare", 300}});
  row(100, kEanA, 4.0);
  row(200, kEanB, 0.0);           // no packs: deleted without a line or a line number
  // Short EANs are left-padded with zeros to 13 before they are stored: 0000000012345 here,
  // 0800555555555 for the 12-digit row.
  row(300, "12345", 2.0);         // article missing from the master; a 5-digit code
  row(200, "800555555555", 3.0);  // 12 digits
  row(100, kEanC, db::Value());   // empty packs
  auto* s = openScreen<cnfordf>();
  ASSERT_EQ(s->numerow->text(), "13");
  // The typed date becomes dataor in ISO form; bdator and datauo take the posting day instead.
  s->datorw->setText("20/01/" + QString::number(year));
  std::vector<int> bar;
  // Records each value the bar takes while rows are processed.
  QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { bar.push_back(v); });
  click(s->Command1);

  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_TRUE(gone());
  // After posting, utente, numdoc and serie hold the posted order's user, number and series.
  EXPECT_EQ(Modulo1.utente, 1);
  EXPECT_EQ(Modulo1.numdoc, 13);
  EXPECT_EQ(Modulo1.serie.str(), "OF");

  auto h = d->query("SELECT * FROM testao WHERE numero = 13");
  ASSERT_FALSE(h.eof());
  expectFields(h, {{"codutente", 1}, {"anno", year}, {"numero", 13}, {"dataor", QString::number(year) + "-01-20"},
                   {"dscfornitore", kSupplier.left(35)}, {"codfor", 7}, {"codlis", "01"}, {"fl1ts", " "},
                   {"fl2ts", "O"}, {"fl3ts", "N"}, {"dataco", today}, {"tipodoc", "ORDFOR"},
                   {"commesso", db::Value()}});
  // The new order 13 and the other supplier's 12.
  EXPECT_EQ(TestDrive::count(d, "testao"), 2);

  // Only user 1's OF row for this year moves.
  EXPECT_EQ(of.ultnum().toLongLong(), 13);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE codutente = 2 AND tipo = 'OF'").toLongLong(), 77);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'OF' AND anno = ?", {year - 1}).toLongLong(), 300);
  EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'CF'").toLongLong(), 41);

  auto l = lines(13);
  // Shared by every new line: the posting day, movement AR, nothing received (quanci and collic 0,
  // bflag1 and lotto null).
  const Fields common = {{"codutente", 1}, {"bannoc", year}, {"bnumer", 13}, {"bdator", today},
                         {"tipmov", "AR"},  {"quanci", 0.0},  {"collic", 0.0}, {"bflag1", db::Value()},
                         {"lotto", db::Value()}};
  ASSERT_FALSE(l.eof());
  expectFields(l, common);
  // quantita is packs times imballo, 4 × 6 = 24, and totrig quantita times costob, 24 × 2,00 = 48;
  // descrizione keeps 35 characters and desgru 20.
  expectFields(l, {{"bns", 1}, {"articoli", 100}, {"unitam", "PZ"}, {"imballo", 6.0}, {"costob", 2.0},
                   {"costof", 2.0}, {"quantita", 24.0}, {"Colli", 4.0},
                   {"descrizione", "MOZZARELLA DI BUFALA CAMPANA DOP 25"}, {"iva", 4},
                   {"desgru", "LATTICINI E FORMAGGI"}, {"eanrig", kEanA}, {"totrig", 48.0}});
  l.moveNext();
  ASSERT_FALSE(l.eof());
  expectFields(l, common);
  // An article missing from listi01 still gets a line with its packs, but unit 00, zero cost,
  // quantity and total, and kNotFound.
  expectFields(l, {{"bns", 2}, {"articoli", 300}, {"unitam", "00"}, {"imballo", 0.0}, {"costob", 0.0},
                   {"costof", 0.0}, {"quantita", 0.0}, {"Colli", 2.0}, {"descrizione", kNotFound}, {"iva", 0},
                   {"desgru", pad("", 20)}, {"eanrig", "0000000012345"}, {"totrig", 0.0}});
  l.moveNext();
  ASSERT_FALSE(l.eof());
  expectFields(l, common);
  expectFields(l, {{"bns", 3}, {"articoli", 200}, {"unitam", "KG"}, {"quantita", 36.0}, {"Colli", 3.0},
                   {"costob", 1.5}, {"descrizione", pad("RICOTTA", 35)}, {"iva", 10},
                   {"desgru", pad("LATTICINI", 20)}, {"eanrig", "0800555555555"}, {"totrig", 54.0}});
  l.moveNext();
  // The row with empty packs made no line either.
  EXPECT_TRUE(l.eof());

  // The last order is the last row posted of each article.
  expectFields(articleRow(100), {{"colliuo", 4.0}, {"datauo", today}});
  expectFields(articleRow(200), {{"colliuo", 3.0}, {"datauo", today}});
  // No listi01 row is created for article 300, and ordine is emptied.
  EXPECT_EQ(TestDrive::count(d, "listi01", "codart = 300"), 0);
  EXPECT_EQ(TestDrive::count(d, "ordine"), 0);
  // 1000 / 5 = 200 per row, empty ones included.
  EXPECT_EQ(bar, (std::vector<int>{200, 400, 600, 800, 1000}));
}

// The step is 1000 / n rounded half to even; each row adds one step, and a value past 1100 starts
// again from 0.
TEST_F(OrderPosting, ProgressStepsAndWraps) {
  // What the bar shows row by row for a list of n rows.
  auto shown = [&](int n) {
    {
      // The case's working rows are replaced in one committed transaction before the posting reads
      // them.
      db::Transaction tx(d);
      d->execute("DELETE FROM ordine");
      for (int i = 0; i < n; ++i) row(100, kEanA, 1.0);
      tx.commit();
    }
    std::vector<int> bar;
    supplierorderdoc::Request r;
    r.anno = year;
    // A number per case keeps each posting's header apart from earlier ones.
    r.numero = 100 + n;
    r.codfor = 7;
    r.dataor = r.day = QDate::currentDate();
    // The callback receives each bar value in turn.
    const auto res = supplierorderdoc::post(d, r, [&](int v) { bar.push_back(v); });
    EXPECT_EQ(res.outcome, supplierorderdoc::Outcome::Posted);
    return bar;
  };
  // 1000 / 3 = 333,3 rounds to 333, so the last row shows 999, not 1000.
  EXPECT_EQ(shown(3), (std::vector<int>{333, 666, 999}));
  // 62,5 rounds to the even 62.
  EXPECT_EQ(shown(16), (std::vector<int>{62, 124, 186, 248, 310, 372, 434, 496, 558, 620, 682, 744, 806, 868, 930, 992}));
  // A step of 1: past 1100 the bar starts again from 0.
  const std::vector<int> wrap = shown(1500);
  ASSERT_EQ(wrap.size(), 1500u);
  EXPECT_EQ(wrap[1099], 1100);
  EXPECT_EQ(wrap[1100], 0);
  EXPECT_EQ(wrap[1499], 399);
  // 2000 rows or more step by 0: the bar stays put.
  EXPECT_EQ(shown(2000), std::vector<int>(2000, 0));
}

// With no OF row for user 1 this year, the order still posts as number 1 and no numbering row is
// created.
TEST_F(OrderPosting, WithoutANumberingRowTheOrderIsPostedAndNoRowCreated) {
  row(100, kEanA, 1.0);
  auto* s = openScreen<cnfordf>();
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(TestDrive::count(d, "testao", "numero = 1"), 1);
  EXPECT_EQ(TestDrive::count(d, "numeri", "codutente = 1 AND tipo = 'OF' AND anno = ?", {year}), 0);
}

TEST_F(OrderPosting, NewOrderWritesItsHeaderWhateverTheBoxesWereLeft) {
  of.numbering(5);
  row(100, kEanA, 1.0);
  auto* s = openScreen<cnfordf>();
  s->Check2->click();  // unticks "Primo Libero": the new order is still offered
  ASSERT_FALSE(s->Check2->isChecked());
  ASSERT_FALSE(s->Check1->isChecked());
  ASSERT_TRUE(s->Command1->isVisible());
  // With both boxes unticked Command1 still posts the proposed 1, and ultnum becomes 1 though it
  // held 5.
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(TestDrive::count(d, "testao", "numero = 1 AND codfor = 7"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordini", "bnumer = 1"), 1);
  EXPECT_EQ(of.ultnum().toLongLong(), 1);
}

// The posting keeps the year and number the screen proposed, and afterwards numdoc and annodoc
// hold them again.
TEST_F(OrderPosting, AnotherScreenChangingTheSharedNumberAndYearDoesNotMoveThePosting) {
  order(12);
  row(100, kEanA, 1.0);
  auto* s = openScreen<cnfordf>();
  // As an order detail opened meanwhile would leave them.
  Modulo1.numdoc = 3;
  Modulo1.annodoc = year - 1;
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(TestDrive::count(d, "testao", "anno = ? AND numero = 13", {year}), 1);
  EXPECT_EQ(TestDrive::count(d, "ordini", "bannoc = ? AND bnumer = 13", {year}), 1);
  EXPECT_EQ(Modulo1.numdoc, 13);
  EXPECT_EQ(Modulo1.annodoc, year);
}

// Zero and empty packs count as nothing to post: kNoRows, no write, and both posting buttons
// hidden.
TEST_F(OrderPosting, NothingWithPacksWritesNothing) {
  of.numbering(5);
  row(100, kEanA, 0.0);
  row(200, kEanB, db::Value());
  auto* s = openScreen<cnfordf>();
  const auto before = snapshot(*d);
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kNoRows);
  EXPECT_EQ(snapshot(*d), before);
  // Only the exit is left.
  EXPECT_FALSE(gone());
  EXPECT_FALSE(s->Command1->isVisible());
  EXPECT_FALSE(s->Command2->isVisible());
}

// The number is checked again when posting: 13 taken meanwhile is refused with a message naming
// the year and the free 14, which the screen then proposes, showing 13 as the last.
TEST_F(OrderPosting, NumberTakenMeanwhileIsRefusedWithTheNextFreeProposed) {
  of.numbering(5);
  order(12);
  row(100, kEanA, 1.0);
  auto* s = openScreen<cnfordf>();
  ASSERT_EQ(s->numerow->text(), "13");
  order(13, 4);  // another terminal posts its order under the same number
  const auto before = snapshot(*d);
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(),
            QString::fromUtf8("Attenzione !!  L'ordine n. 13 dell'anno %1 è stato appena registrato da un altro "
                              "terminale: l'ordine non è stato registrato. Il prossimo numero libero è 14.")
                .arg(year));
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_FALSE(gone());
  EXPECT_EQ(s->numerow->text(), "14");
  EXPECT_EQ(s->numulw->text(), "13");
  EXPECT_TRUE(s->Command1->isVisible());

  // The second press posts under 14 and sets ultnum to 14; nothing is left under 13.
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(TestDrive::count(d, "testao", "numero = 14 AND codfor = 7"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordini", "bnumer = 14"), 1);
  EXPECT_EQ(TestDrive::count(d, "ordini", "bnumer = 13"), 0);
  EXPECT_EQ(of.ultnum().toLongLong(), 14);
}

// A trigger aborts the fourth line's insert; the whole posting is undone, the message is critical,
// and the screen stays with Command1 shown and the bar hidden, so a retry posts all five lines.
TEST_F(OrderPosting, FailureMidPostingLeavesEveryTableAsItWas) {
  of.numbering(5);
  // Five rows with distinct EANs, alternating articles 100 and 200.
  for (int i = 0; i < 5; ++i) row(i % 2 ? 200 : 100, QString("80010000000%1").arg(i, 2, 10, QChar('0')), 1.0);
  d->execute("CREATE TRIGGER guasto BEFORE INSERT ON ordini WHEN NEW.bns = 4 "
             "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  auto* s = openScreen<cnfordf>();
  const auto before = snapshot(*d);
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().contains("non è stato registrato")) << drive.msg.lastText().toStdString();
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_FALSE(gone());
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());

  d->execute("DROP TRIGGER guasto");
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(TestDrive::count(d, "ordini", "bnumer = 1"), 5);
  EXPECT_EQ(TestDrive::count(d, "ordine"), 0);
}

// ---- adding to the last order -----------------------------------------------------------

TEST_F(OrderPosting, AppendMergesByEanAndAddsNewLinesAfterTheLast) {
  // Appending posts no new number, so ultnum must stay 12.
  of.numbering(12);
  order(12);
  // Line 1 was ordered at a pack of 6 and 1,50 and has been received in part.
  d->insert("ordini", {{"codutente", 1}, {"bannoc", year}, {"bnumer", 12}, {"bns", 1}, {"articoli", 100},
                       {"eanrig", kEanA}, {"imballo", 6.0}, {"costob", 1.5}, {"costof", 1.5}, {"Colli", 2.0},
                       {"quantita", 12.0}, {"totrig", 18.0}, {"quanci", 6.0}, {"collic", 1.0}, {"bflag1", "C"},
                       {"lotto", "L42"}});
  d->insert("ordini", {{"codutente", 1}, {"bannoc", year}, {"bnumer", 12}, {"bns", 2}, {"articoli", 200},
                       {"eanrig", "0800555555555"}, {"imballo", 12.0}, {"costob", 1.5}, {"Colli", 1.0}});
  // Another order's line with the same EAN stays as it is.
  d->insert("ordini", {{"bannoc", year}, {"bnumer", 11}, {"bns", 1}, {"eanrig", kEanA}, {"Colli", 1.0}});
  row(100, kEanA, 3.0);
  row(200, kEanC, 0.0);  // no packs: no line, no number
  row(300, kEanC, 2.0);  // not on file, new line
  row(200, "800555555555", 1.0);  // 12 digits: line 2's EAN once padded

  auto* s = openScreen<cnfordf>();
  ASSERT_EQ(s->numulw->text(), "12");
  // Check1 picks the last order, 12, and shows Command2.
  s->Check1->click();
  ASSERT_TRUE(s->Command2->isVisible());
  click(s->Command2);

  // A successful append shows no message and closes the screen.
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_TRUE(gone());
  EXPECT_EQ(TestDrive::count(d, "testao"), 1);
  EXPECT_EQ(of.ultnum().toLongLong(), 12);

  auto l = lines(12);
  ASSERT_FALSE(l.eof());
  // 5 packs of 6 at the line's own 1,50.
  expectFields(l, {{"bns", 1}, {"Colli", 5.0}, {"quantita", 30.0}, {"totrig", 45.0}, {"costob", 1.5},
                   {"costof", 1.5}, {"imballo", 6.0}, {"quanci", 6.0}, {"collic", 1.0}, {"bflag1", "C"},
                   {"lotto", "L42"}, {"eanrig", kEanA}});
  l.moveNext();
  expectFields(l, {{"bns", 2}, {"Colli", 2.0}, {"quantita", 24.0}, {"totrig", 36.0}});
  l.moveNext();
  ASSERT_FALSE(l.eof());
  expectFields(l, {{"codutente", 1}, {"bns", 3}, {"articoli", 300}, {"descrizione", kNotFound}, {"unitam", "00"},
                   {"Colli", 2.0}, {"quantita", 0.0}, {"totrig", 0.0}, {"eanrig", kEanC}, {"bdator", today},
                   {"tipmov", "AR"}, {"quanci", 0.0}, {"collic", 0.0}, {"bflag1", db::Value()}});
  l.moveNext();
  EXPECT_TRUE(l.eof());
  // Order 11's line with the same EAN is untouched: merging stays within the order appended to.
  expectFields(d->query("SELECT * FROM ordini WHERE bnumer = 11"), {{"Colli", 1.0}});
  // Last-order fields take the working row's packs, 3 and 1, not the merged totals.
  expectFields(articleRow(100), {{"colliuo", 3.0}, {"datauo", today}});
  expectFields(articleRow(200), {{"colliuo", 1.0}, {"datauo", today}});
  EXPECT_EQ(TestDrive::count(d, "ordine"), 0);
}

// Packs x cost x pack falling halfway between two ten-thousandths: the even one.
TEST_F(OrderPosting, LineTotalsRoundHalvesToEvenOnNewAndAppendedLines) {
  // 0,0125 a piece, half a piece to the pack.
  d->insert("listi01", {{"codart", 400}, {"desart", "LIEVITO"}, {"imbart", 0.5}, {"przart", 0.0125},
                        {"ivart", "4"}});
  struct Case {
    const char* name;
    bool append;
  };
  // Each case rebuilds order 12 with one kEanB line at a pack of 0,25.
  for (const Case c : {Case{"new order", false}, Case{"appended to the last order", true}}) {
    SCOPED_TRACE(c.name);
    d->execute("DELETE FROM testao");
    d->execute("DELETE FROM ordini");
    order(12);
    // Ordered at a pack of 0,25: one more pack makes 2 x 0,0125 x 0,25.
    d->insert("ordini", {{"codutente", 1}, {"bannoc", year}, {"bnumer", 12}, {"bns", 1}, {"articoli", 400},
                         {"eanrig", kEanB}, {"imballo", 0.25}, {"costob", 0.0125}, {"Colli", 1.0},
                         {"quantita", 0.25}, {"totrig", 0.0031}});
    row(400, kEanA, 1.0);  // 1 x 0,0125 x 0,5 = 0,00625
    row(400, kEanB, 1.0);
    // false posts new order 13, true appends to 12.
    const supplierorderdoc::Request r = request(c.append);
    ASSERT_EQ(supplierorderdoc::post(d, r, nullptr).outcome, supplierorderdoc::Outcome::Posted);
    // Every line lands on 0,00625: the new one of kEanA and, appended, line 1's two packs.
    auto l = lines(r.numero);
    int n = 0;
    for (; !l.eof(); l.moveNext(), ++n) {
      SCOPED_TRACE(l["eanrig"].toString().toStdString());
      // 0,00625 lies midway between 0,0062 and 0,0063 and is stored as the even 0,0062.
      expectFields(l, {{"totrig", 0.0062}});
    }
    EXPECT_EQ(n, 2);
    if (c.append) expectFields(lines(12), {{"bns", 1}, {"Colli", 2.0}, {"quantita", 0.5}});
  }
}

// SQLite keeps "9e999" in a number column as infinity: it never reaches an order.
TEST_F(OrderPosting, AnInfiniteStoredNumberStopsThePostingWholly) {
  struct Case {
    const char* field;
    bool append;
    const char* sql;
  };
  // Each case plants an infinity in one field the posting reads: the working packs or the article
  // price for a new order, the existing line's packs for an append.
  const Case cases[] = {
      {"colli", false, "UPDATE ordine SET colli = '9e999'"},
      {"przart", false, "UPDATE listi01 SET przart = '-9e999' WHERE codart = 100"},
      {"Colli", true, "UPDATE ordini SET Colli = '9e999'"},
  };
  order(12);
  d->insert("ordini", {{"codutente", 1}, {"bannoc", year}, {"bnumer", 12}, {"bns", 1}, {"articoli", 100},
                       {"eanrig", kEanA}, {"imballo", 6.0}, {"costob", 2.0}, {"Colli", 1.0}});
  row(100, kEanA, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    d->execute(c.sql);
    const supplierorderdoc::Request r = request(c.append);
    testing_support::expectRefusedNaming(*d, c.field, [&] { supplierorderdoc::post(d, r, nullptr); });
    // All three fields are reset so each case plants only its own infinity.
    d->execute("UPDATE ordine SET colli = 1");
    d->execute("UPDATE listi01 SET przart = 2 WHERE codart = 100");
    d->execute("UPDATE ordini SET Colli = 1");
  }
}

// Append refusals: no order to add to, where the message names order 0 as numulw does, another
// supplier's order, or a closed one; each leaves the database as it was and Command2 shown.
TEST_F(OrderPosting, AppendIsRefusedWhereThereIsNoOrderOfThisSupplierToAddTo) {
  struct Case {
    const char* name;
    int codfor;
    const char* fl1ts;
    bool exists;
    QString message;
  };
  const Case cases[] = {
      {"no order this year", 7, " ", false,
       QString(" Attenzione !!     Non esiste l'Ordine n. 0 dell'anno %1 a cui aggiungere gli articoli ").arg(year)},
      {"another supplier's order", 3, " ", true,
       QString::fromUtf8(" Attenzione !!     L'Ordine n. 12 dell'anno %1 è di un altro fornitore: gli articoli non "
                         "sono stati aggiunti ")
           .arg(year)},
      {"a closed order", 7, "E", true, QString::fromUtf8("ATTENZIONE !!!. L'Ordine è chiuso e non può essere modificato")},
  };
  row(100, kEanA, 3.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->execute("DELETE FROM testao");
    if (c.exists) order(12, c.codfor, c.fl1ts);
    auto* s = openScreen<cnfordf>();
    s->Check1->click();
    const auto before = snapshot(*d);
    click(s->Command2);
    EXPECT_EQ(drive.msg.lastText(), c.message);
    EXPECT_EQ(snapshot(*d), before);
    EXPECT_FALSE(gone());
    EXPECT_TRUE(s->Command2->isVisible());
    s->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Line numbers go up to 32767: after 32760, eight new lines would reach 32768 and the append is
// refused, while seven fit exactly.
TEST_F(OrderPosting, AppendBeyondTheLastLineNumberIsRefused) {
  order(12);
  // Its EAN matches no working row, so every row makes a new line.
  d->insert("ordini", {{"bannoc", year}, {"bnumer", 12}, {"bns", 32760}, {"eanrig", kEanB}});
  for (int i = 0; i < 8; ++i) row(100, QString("80010000000%1").arg(i, 2, 10, QChar('0')), 1.0);
  auto* s = openScreen<cnfordf>();
  s->Check1->click();
  const auto before = snapshot(*d);
  click(s->Command2);
  EXPECT_TRUE(drive.msg.lastText().contains("32767")) << drive.msg.lastText().toStdString();
  EXPECT_EQ(snapshot(*d), before);

  // One row fewer fits: the last line is 32767.
  d->execute("DELETE FROM ordine WHERE rowid = (SELECT max(rowid) FROM ordine)");
  click(s->Command2);
  EXPECT_TRUE(gone());
  EXPECT_EQ(d->scalar("SELECT max(bns) FROM ordini WHERE bnumer = 12").toLongLong(), 32767);
}

// Annulla closes the screen and writes nothing.
TEST_F(OrderPosting, ExitWritesNothing) {
  of.numbering(5);
  row(100, kEanA, 3.0);
  auto* s = openScreen<cnfordf>();
  const auto before = snapshot(*d);
  click(s->Annulla);
  EXPECT_TRUE(gone());
  EXPECT_EQ(snapshot(*d), before);
}

// On the demo drive: the supplier's order list, entered after "ALTRI", posted
// from its menu; the next posting shows that order as the year's last.
TEST(SupplierOrderDemo, ListPostedFromTheMenuIsTheLastOrderNextTime) {
  // The expected number comes from this year's demo headers before anything is posted.
  TestDrive drive{true, false};
  drive.fillWithDemo();
  auto data = drive.data();
  const std::vector<QString> eans = testing_support::demoEans(data, "listi01", 3);
  ASSERT_EQ(eans.size(), 3u);
  const int year = QDate::currentDate().year();
  const qint64 number =
      data->scalar("SELECT coalesce(max(numero), 0) + 1 FROM testao WHERE anno = ?", {year}).toLongLong();

  veltom* m = forms::show<veltom>();
  ASSERT_NE(m, nullptr);
  // Main menu, supplier screen, then Command12 and Command2 reach the velto01f menu; the supplier
  // chosen on the way is the header's codfor.
  click(m->Command6);
  veltof* f = forms::loaded<veltof>();
  ASSERT_NE(f, nullptr);
  const int supplier = Modulo1.forsel;
  click(f->Command12);
  click(forms::loaded<norb07>()->Command2);
  velto01f* menu = forms::loaded<velto01f>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command12);
  velto02f* e = forms::loaded<velto02f>();
  ASSERT_NE(e, nullptr);
  typeEnter(e->eanw, eans[0]);
  typeEnter(e->eanw, eans[1]);
  typeEnter(e->eanw, eans[1]);  // the same article again: one row
  click(e->Command1);
  ASSERT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // The repeated EAN added no row, so two EANs make two rows.
  const int rows = TestDrive::count(data, "ordine");
  ASSERT_EQ(rows, 2);
  // The header's name is the first working row's desfor, padded to 35.
  const QString name = data->scalar("SELECT desfor FROM ordine ORDER BY rowid LIMIT 1").toString();

  click(menu->Command2);
  cnfordf* s = forms::loaded<cnfordf>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->numerow->text(), QString::number(number));
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(forms::loaded<cnfordf>(), nullptr);
  // After posting, the confirm screen closes and the velto01f menu stays loaded.
  EXPECT_EQ(forms::loaded<velto01f>(), menu);

  auto h = data->query("SELECT * FROM testao WHERE anno = ? AND numero = ?", {year, number});
  ASSERT_FALSE(h.eof());
  expectFields(h, {{"codfor", supplier}, {"dscfornitore", pad(name, 35)}, {"tipodoc", "ORDFOR"}, {"fl1ts", " "}});
  EXPECT_EQ(TestDrive::count(data, "ordini", "bannoc = ? AND bnumer = ?", {year, number}), rows);
  // Both posted lines carry the entered EANs and have nothing received.
  EXPECT_EQ(TestDrive::count(data, "ordini", "bannoc = ? AND bnumer = ? AND eanrig IN (?, ?) AND quanci = 0",
                             {year, number, eans[0], eans[1]}),
            2);
  EXPECT_EQ(data->scalar("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'OF' AND anno = ?", {year})
                .toLongLong(),
            number);
  EXPECT_EQ(TestDrive::count(data, "ordine"), 0);

  click(menu->Command12);
  e = forms::loaded<velto02f>();
  ASSERT_NE(e, nullptr);
  typeEnter(e->eanw, eans[2]);
  click(e->Command1);
  click(menu->Command2);
  s = forms::loaded<cnfordf>();
  ASSERT_NE(s, nullptr);
  // The next confirm screen shows the posted order as the year's last and proposes the number
  // after it.
  EXPECT_EQ(s->numulw->text(), QString::number(number));
  EXPECT_EQ(s->numerow->text(), QString::number(number + 1));
}

}  // namespace
