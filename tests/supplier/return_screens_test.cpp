/*
 * Drives the return-posting screen cnfordr, plus the menu and demo paths that open it. Opening the
 * screen reads the pending rows and the chosen supplier's returns, then fills year, date, last and
 * next number. It also sets the two ticks, shows one run button (Command1 for a new return,
 * Command2 for an addition) and stores the chosen number in Modulo1.numdoc. Runs report through
 * drive.msg, whose last text and style the tests check. After a successful posting the screen
 * closes by deferred deletion, so the tests flush posted events before checking that it is gone.
 */
#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "shell/veltom.h"
#include "supplier/cnfordr.h"
#include "supplier/menus.h"
#include "supplier/return_fixture.h"
#include "supplier/supplierentry.h"

using namespace return_testing;
using testing_support::click;
using testing_support::openScreen;
using testing_support::typeEnter;

namespace {

// These texts are compared exactly, leading and trailing spaces included.
const QString kPosted = "DDT - Reso Fornitore creato con successo ";
const QString kAdded = " Attenzione !! DDT Reso Fornitore creato con successo ";
const QString kNoDate = " Attenzione !!     Devi Inserire la data del reso ";
const QString kNoNumber = " Attenzione !!     Devi Inserire il numero dell' resi ";
const QString kNoAppendNumber = " Attenzione !!     Devi Inserire il numero del reso ";

// The supplier side: one file for all, the supplier chosen at login.
class ReturnScreens : public ::testing::Test, public ReturnData {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbconf = Modulo1.dbdati;
    Modulo1.forsel = kSupplier;
    Modulo1.nomfor = "SCELTO AL LOGIN";
    // Every test starts with article 100 of imbart 3, so one pack returned is 3 units.
    stockedArticle(100, kEanA);
  }
  void TearDown() override { closeAll(); }
  static void closeAll() {
    testing_support::unloadAllForms();
    // Unloaded forms are deleted only when deferred deletes run; flushing them here keeps a later
    // case from finding the previous screen.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Visibility is taken relative to the window, so the check works although the test never shows
  // the window on screen.
  static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }
  // Only the run button the screen offers is visible.
  static void expectOffers(cnfordr* s, bool append) {
    EXPECT_EQ(shown(s->Command1), !append);
    EXPECT_EQ(shown(s->Command2), append);
  }
};

TEST_F(ReturnScreens, LoadOffersTheSuppliersOpenReturnOrTheFirstFreeNumber) {
  struct Case {
    const char* name;
    std::function<void()> headers;
    bool open;
    qint64 last, next;
  };
  // last is the number shown as the year's last, next the one offered for a new return; the chosen
  // number is last when the supplier has an open return and next otherwise.
  const Case cases[] = {
      {"open returns 12 and 15",
       [&] {
         header(12);
         header(15);
         header(20, 9);  // another supplier's
       },
       true, 15, 16},
      {"open ones only last year's or another supplier's",
       [&] {
         // All eight of the supplier's returns are closed; supplier 9's open 9 is the year's
         // highest, so 9 shows as last and 10 is offered.
         for (int n = 1; n <= 8; ++n) header(n, kSupplier, "R");
         header(9, 9);
         header(30, kSupplier, "P", year - 1);
       },
       false, 9, 10},
      {"no return this year", [&] { header(30, kSupplier, "P", year - 1); }, false, 0, 1},
  };
  returned(100, kEanA, 1.0, kSupplier, "GRANDI MOLINI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->execute("DELETE FROM reste");
    c.headers();
    Modulo1.nomfor = "SCELTO AL LOGIN";
    cnfordr* s = openScreen<cnfordr>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drive.msg.count(), 0u);
    // The supplier name is replaced by the desfor of its pending rows, padded to 45.
    EXPECT_EQ(Modulo1.nomfor.str(), QString("GRANDI MOLINI").leftJustified(45));
    EXPECT_EQ(s->annow->text(), QString::number(year));
    EXPECT_EQ(s->datorw->text(), num::formatDate(QDate::currentDate()));
    EXPECT_EQ(s->numulw->text(), QString::number(c.last));
    EXPECT_EQ(s->numerow->text(), QString::number(c.next));
    EXPECT_EQ(Modulo1.numdoc, c.open ? c.last : c.next);
    EXPECT_EQ(s->Check1->value(), c.open ? 1 : 0);
    EXPECT_EQ(s->Check2->value(), c.open ? 0 : 1);
    // No new return while the supplier has an open one.
    EXPECT_EQ(shown(s->Check2), !c.open);
    EXPECT_EQ(shown(s->numerow), !c.open);
    EXPECT_FALSE(shown(s->ProgressBar1));
    expectOffers(s, c.open);
    closeAll();
  }
}

TEST_F(ReturnScreens, EmptyListProposesNothingAndEitherRunStopsAtTheNumber) {
  // With no pending rows the screen fills nothing and leaves numdoc at 44.
  Modulo1.numdoc = 44;
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->annow->text(), "");
  EXPECT_EQ(s->numerow->text(), "");
  EXPECT_EQ(s->numulw->text(), "");
  EXPECT_EQ(Modulo1.numdoc, 44);
  EXPECT_TRUE(shown(s->Command1));
  EXPECT_TRUE(shown(s->Command2));
  EXPECT_TRUE(shown(s->ProgressBar1));
  const auto before = snapshot(*d);
  // Both runs stop at the empty number with a message and write nothing.
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kNoNumber);
  click(s->Command2);
  EXPECT_EQ(drive.msg.lastText(), kNoAppendNumber);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(ReturnScreens, ABadDateIsRefusedAndNothingWritten) {
  returned(100, kEanA, 1.0);
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  const auto before = snapshot(*d);
  // An impossible date, plain text and an empty box are each refused the same way; the screen
  // stays open and still offers a new return.
  for (const QString& date : {QString("31/02/%1").arg(year), QString("abc"), QString()}) {
    SCOPED_TRACE(date.toStdString());
    drive.msg.clear();
    s->datorw->setText(date);
    click(s->Command1);
    EXPECT_EQ(drive.msg.lastText(), kNoDate);
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    EXPECT_EQ(snapshot(*d), before);
    ASSERT_EQ(forms::loaded<cnfordr>(), s);
    expectOffers(s, false);
  }
}

TEST_F(ReturnScreens, NewReturnIsWrittenUnderTheTypedDateAndTheScreenCloses) {
  rf.numbering(0);
  returned(100, kEanA, 2.0, kSupplier, "GRANDI MOLINI");
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  // Typed as day/month/year, the date is stored on the header in ISO form.
  s->datorw->setText(QString("15/01/%1").arg(year));
  // "Primo Libero" unticked: the header is written all the same.
  s->Check2->click();
  ASSERT_EQ(s->Check2->value(), 0);
  click(s->Command1);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_FALSE(forms::loaded<cnfordr>());
  auto h = d->query("SELECT * FROM reste");
  // Numbering at 0 gives number 1, and dsccliente takes the supplier name of the pending row,
  // padded to 35.
  expectFields(h, {{"numero", 1}, {"anno", year}, {"dataor", QDate(year, 1, 15).toString(Qt::ISODate)},
                   {"dsccliente", pad("GRANDI MOLINI", 35)}, {"cliente", kSupplier}, {"regis", "P"}});
  EXPECT_EQ(rf.ultnum().toLongLong(), 1);
  expectFields(lines(1), {{"bns", 1}, {"colli", 2.0}, {"quantita", 6.0}});
  // After posting, the screen leaves the return's document type and series in Modulo1.
  EXPECT_EQ(Modulo1.tipdoc.str(), "DDTRESFOR   ");
  EXPECT_EQ(Modulo1.serie.str(), "RF");
  EXPECT_EQ(TestDrive::count(d, "resi"), 0);
}

TEST_F(ReturnScreens, OpenReturnGetsTheRowsAddedAndTheScreenCloses) {
  header(15);
  line(15, 3, kEanB, 1, 1, 1);
  returned(100, kEanA, 1.0);
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  // Ticking the ticked "Ultimo Numero" again changes nothing.
  s->Check1->click();
  EXPECT_EQ(Modulo1.numdoc, 15);
  expectOffers(s, true);
  click(s->Command2);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(drive.msg.lastText(), kAdded);
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  EXPECT_FALSE(forms::loaded<cnfordr>());
  auto l = lines(15);
  l.moveNext();
  expectFields(l, {{"bns", 4}, {"eanrig", kEanA}, {"colli", 1.0}});
  EXPECT_EQ(Modulo1.numrig, 3);
  EXPECT_EQ(TestDrive::count(d, "reste"), 1);
  // qres 1 + 1 pack × 3 = 4.
  expectFields(articleRow(100), {{"qres", 4.0}});
}

TEST_F(ReturnScreens, TheYearsLastReturnOfAnotherSupplierTakesNoRows) {
  header(9, 9);
  returned(100, kEanA, 1.0);
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  // Ticking "Ultimo Numero" picks 9, the year's last return, which is supplier 9's; both ticks end
  // clear, and the addition offered is then refused naming number and year.
  s->Check1->click();
  EXPECT_EQ(Modulo1.numdoc, 9);
  EXPECT_EQ(s->Check1->value(), 0);
  EXPECT_EQ(s->Check2->value(), 0);
  expectOffers(s, true);
  const auto before = snapshot(*d);
  click(s->Command2);
  EXPECT_EQ(drive.msg.lastText(),
            QString::fromUtf8("Attenzione !!  Il reso numero 9 dell'anno %1 non è un reso aperto di questo "
                              "fornitore: nulla è stato registrato.")
                .arg(year));
  EXPECT_EQ(snapshot(*d), before);
  ASSERT_EQ(forms::loaded<cnfordr>(), s);
  expectOffers(s, true);
}

TEST_F(ReturnScreens, MissingDocumentTypeIsNamedAndNothingWritten) {
  d->execute("DELETE FROM tipodoc WHERE coddoc = 'DDTRESFOR   '");
  returned(100, kEanA, 1.0);
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  const auto before = snapshot(*d);
  click(s->Command1);
  // The message names the missing type; nothing is written and the screen still offers a new
  // return.
  EXPECT_TRUE(drive.msg.lastText().contains("DDTRESFOR")) << drive.msg.lastText().toStdString();
  EXPECT_EQ(snapshot(*d), before);
  ASSERT_EQ(forms::loaded<cnfordr>(), s);
  expectOffers(s, false);
}

TEST_F(ReturnScreens, AFailureIsToldAndTheScreenStaysAsBefore) {
  returned(100, kEanA, 1.0);
  // Every line insert aborts, so the posting fails once it has begun writing lines.
  d->execute("CREATE TRIGGER guasto BEFORE INSERT ON resmo BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  cnfordr* s = openScreen<cnfordr>();
  ASSERT_NE(s, nullptr);
  const auto before = snapshot(*d);
  click(s->Command1);
  // The message opens with a fixed sentence and a newline before any further text.
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      QString::fromUtf8("Attenzione !!  Il reso non è stato confermato: nulla è stato registrato.\n")))
      << drive.msg.lastText().toStdString();
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(snapshot(*d), before);
  ASSERT_EQ(forms::loaded<cnfordr>(), s);
  expectOffers(s, false);
  // The progress bar is hidden again after the failure.
  EXPECT_FALSE(shown(s->ProgressBar1));
}

TEST_F(ReturnScreens, ReturnMenuOpensThePosting) {
  velto01r* m = openScreen<velto01r>();
  ASSERT_NE(m, nullptr);
  click(m->Command2);
  EXPECT_TRUE(forms::loaded<cnfordr>());
}

// On the demo drive: the pending return of the first supplier posted from the
// login on, then one more article added to it.
TEST(ReturnDemo, PendingReturnIsPostedThenASecondOneAddedToIt) {
  TestDrive drive{true, false};
  drive.fillWithDemo();
  auto data = drive.data();
  struct Row {
    qlonglong code;
    double colli, imbart, qgia, qres;
  };
  std::vector<Row> rows;
  // The pending rows with their articles' pack size and counters, in insertion order, fix what
  // each posted line must move.
  db::Recordset pending = data->query(
      "SELECT r.codcasa, r.colli, l.imbart, l.qgia, l.qres FROM resi r JOIN listi01 l ON l.codart = r.codcasa "
      "ORDER BY r.rowid");
  for (const auto& r : pending.rows())
    rows.push_back({r[0].toLongLong(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble(), r[4].toDouble()});
  // The demo must have pending rows, each with an article in listi01.
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(TestDrive::count(data, "resi"), int(rows.size()));
  auto stockOf = [&](qlonglong code) {
    return data->query("SELECT qgia, qres FROM listi01 WHERE codart = ?", {code});
  };

  // The return menu is reached from the main menu through the supplier menus, as a user would
  // after login.
  veltom* m = forms::show<veltom>();
  ASSERT_NE(m, nullptr);
  click(m->Command6);
  veltof* f = forms::loaded<veltof>();
  ASSERT_NE(f, nullptr);
  click(f->Command13);
  velto01r* menu = forms::loaded<velto01r>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command2);
  cnfordr* s = forms::loaded<cnfordr>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->Command1->isVisibleTo(s));
  click(s->Command1);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(drive.msg.lastText(), kPosted);
  EXPECT_FALSE(forms::loaded<cnfordr>());
  // The test looks for supplier 1's header, that of the demo's pending return.
  const qint64 numero = data->scalar("SELECT numero FROM reste WHERE cliente = 1").toLongLong();
  ASSERT_GT(numero, 0);
  EXPECT_EQ(TestDrive::count(data, "resmo", "bnumer = ?", {numero}), int(rows.size()));
  for (const Row& r : rows) {
    auto a = stockOf(r.code);
    // Each article's on-hand quantity falls, and its returned quantity rises, by colli × imbart.
    EXPECT_DOUBLE_EQ(a.field(0).toDouble(), r.qgia - r.colli * r.imbart);
    EXPECT_DOUBLE_EQ(a.field(1).toDouble(), r.qres + r.colli * r.imbart);
  }
  EXPECT_EQ(TestDrive::count(data, "resi"), 0);

  // A second return of the same supplier goes into the open one.
  const QString ean = testing_support::demoEans(data, "listi01", 1).front();
  const qlonglong code = data->scalar("SELECT codare FROM codean WHERE eanare = ?", {ean}).toLongLong();
  const double imbart = data->scalar("SELECT imbart FROM listi01 WHERE codart = ?", {code}).toDouble();
  const double qgia = stockOf(code).field(0).toDouble();
  // The return entry screen velto02r adds one pending row for the typed EAN.
  click(menu->Command12);
  velto02r* e = forms::loaded<velto02r>();
  ASSERT_NE(e, nullptr);
  typeEnter(e->eanw, ean);
  click(e->Command1);
  ASSERT_EQ(TestDrive::count(data, "resi"), 1);
  click(menu->Command2);
  s = forms::loaded<cnfordr>();
  ASSERT_NE(s, nullptr);
  // The return just posted is now shown as the last one, the open return to add to.
  EXPECT_EQ(s->numulw->text(), QString::number(numero));
  ASSERT_TRUE(s->Command2->isVisibleTo(s));
  click(s->Command2);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(drive.msg.lastText(), kAdded);
  EXPECT_FALSE(forms::loaded<cnfordr>());
  EXPECT_EQ(TestDrive::count(data, "reste"), 1);
  // The added EAN gets one line in the same return, and no new header is written.
  EXPECT_EQ(TestDrive::count(data, "resmo", "bnumer = ? AND eanrig = ?", {numero, ean}), 1);
  // One pack of the article came off its stock.
  EXPECT_DOUBLE_EQ(stockOf(code).field(0).toDouble(), qgia - imbart);
  EXPECT_EQ(TestDrive::count(data, "resi"), 0);
  testing_support::unloadAllForms();
}

}  // namespace
