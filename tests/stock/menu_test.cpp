/*
 * Exercises the velto04 inventory menu against the data database that InventoryData fills. Opening
 * looks up the INVENTARIO document type and user 1's numbering for the current year, and proposes
 * ultnum + 1 as Modulo1.numdoc. The operator comes from the digit buttons or the typed box, and
 * the entry, list, confirm and delete buttons each check it. Confermo Inventario opens Frame1,
 * whose CONFERMA INVENTARIO posts that operator's count rows as one invte header and numbered
 * invmo lines and raises ultnum. Cancello Inventario opens Frame2, whose button deletes the
 * operator's rows. Database snapshots prove that each refusal writes nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "demo/demo.h"
#include "shell/veltom.h"
#include "stock/inventory_support.h"
#include "stock/velto04.h"
#include "stock/velto05.h"
#include "stock/velto06.h"

using namespace inventory_support;
using testing_support::click;

namespace {

// Exact message texts, compared in full, shown when the document type, this year's numbering or a
// valid operator is missing, and after a deletion.
const QString kNoType = "Attenzione!   manca il tipo documento -INVENTARIO- Vedi tabella TIPODOC";
const QString kNoNumbering =
    "Attenzione!   La numerazione del tipo documento -INVENTARIO- non è stata impostata per l'anno corrente";
const QString kNoOperator = "Attenzione! Inserire il numero operatore 1,2,3 ecc..";
const QString kDeleted = "Inventario è stato cancellato ";

const QString kEanA = "8001234567890";
// Having no codean row, this EAN is posted with article 999999 and unit XX.
const QString kEanB = "8009999999991";  // not in codean

// InventoryData's constructor fills the database before SetUp runs. The list code "01" set here
// shows up as codlis in the posted header.
class InventoryMenu : public ::testing::Test, public InventoryData {
 protected:
  void SetUp() override { Modulo1.listino = "01"; }

  velto04* open() { return testing_support::openScreen<velto04>(); }
  void close(velto04* m) {
    click(m->Command5);
    // Flushes the deferred deletions, so the unloaded menu is really gone before the next open or
    // loaded check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void typeOperator(velto04* m, const QString& text) {
    // Clearing first and then typing key by key sends each character through the box's key
    // handling.
    m->operw->clear();
    QTest::keyClicks(m->operw, text);
  }
  // "Confermo Inventario", then "CONFERMA INVENTARIO".
  void confirm(velto04* m) {
    click(m->Command2);
    // Both asserts run before the final click. Tests that expect the confirm button to hide
    // afterwards still pass through here.
    ASSERT_TRUE(m->Frame1->isVisible());
    ASSERT_TRUE(m->Command10->isVisible());
    click(m->Command10);
  }
  void stockArticle() {
    article(100, kEanA,
            {{"desart", "PASTA"}, {"cofart", 2.0}, {"ivart", "4"}, {"umart", "CF"}, {"desfor", "PASTIFICIO"},
             {"desgru", "PASTA"}});
  }
};

// ---- opening -------------------------------------------------------------------------

TEST_F(InventoryMenu, OpensWithTheNextNumberOfTheInventorySeries) {
  numbering(7);
  // A numbering of 7 gives numdoc 8. The stale eansel and numdoc 42 must be overwritten by the
  // opening.
  Modulo1.eansel = kEanA;
  Modulo1.numdoc = 42;
  auto* m = open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(Modulo1.tipdoc.str(), "INVENTARIO  ");
  EXPECT_EQ(Modulo1.serie.str(), "IN");
  EXPECT_EQ(Modulo1.annodoc, year);
  EXPECT_EQ(Modulo1.numdoc, 8);

  EXPECT_EQ(m->Command1->text(), "GESTIONE INVENTARIO");
  EXPECT_EQ(m->Command1->backColor(), 0x00FFFFu);
  // Pairs each button with its expected caption, so one loop checks every caption.
  const std::pair<forms::CommandButton*, const char*> captions[] = {
      {m->Command4, "1"}, {m->Command6, "2"}, {m->Command7, "3"}, {m->Command8, "4"}, {m->Command9, "5"},
      {m->Command12, "Inserisco Articoli"}, {m->Command13, "Vedo Inventario"},
      {m->Command2, "Confermo Inventario"}, {m->Command3, "Cancello Inventario"}, {m->Command5, "Uscita"},
      {m->Command10, "CONFERMA INVENTARIO"}, {m->Command11, "USCITA"},
      {m->Command15, "CANCELLA INVENTARIO"}, {m->Command14, "USCITA"}};
  for (auto [b, caption] : captions) EXPECT_EQ(b->text(), caption);
  for (auto* b : {m->Command12, m->Command13, m->Command2, m->Command3}) EXPECT_EQ(b->backColor(), 0x80FFFFu);
  EXPECT_EQ(m->Command5->backColor(), 0xC0C0FFu);
  EXPECT_EQ(m->Command10->backColor(), 0x80FF80u);
  EXPECT_EQ(m->Command15->backColor(), 0xC0C0FFu);
  EXPECT_EQ(m->Command11->backColor(), 0xFFC0C0u);
  EXPECT_EQ(m->Command14->backColor(), 0xFFC0C0u);
  EXPECT_EQ(m->Command10->toolTip(), "Conferma Inventario");
  EXPECT_EQ(m->Command15->toolTip(), "Conferma Inventario");
  EXPECT_EQ(m->Command5->toolTip(), "Uscita programma");
  EXPECT_EQ(m->Command4->toolTip(), "");
  EXPECT_EQ(m->Frame1->title(), "CONFERMA INVENTARIO");
  EXPECT_EQ(m->Frame2->title(), "CANCELLA INVENTARIO");
  EXPECT_FALSE(m->Frame1->isVisible());
  EXPECT_FALSE(m->Frame2->isVisible());
  EXPECT_EQ(m->operw->text(), "");
}

TEST_F(InventoryMenu, LastNumberLeftEmptyProposesOne) {
  // An empty last number counts as 0, so 1 is proposed.
  numbering(db::Value());
  open();
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(Modulo1.numdoc, 1);
}

// The fixture's numbering rows of last year and of another user never count.
struct MissingCase {
  const char* what;
  bool type;
  QString message;
};

class MissingSetUp : public InventoryMenu, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSetUp, IsSaidAtOpeningAndAgainInsteadOfAPosting) {
  const MissingCase& c = GetParam();
  SCOPED_TRACE(c.what);
  if (!c.type) d->execute("DELETE FROM tipodoc WHERE coddoc = 'INVENTARIO  '");
  Modulo1.numdoc = 42;
  count(1, kEanB, 1.0);
  auto* m = open();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), c.message);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  EXPECT_EQ(drive.msg.calls().back().title, forms::appTitle());
  // A failed lookup resets numdoc to 0 instead of keeping the stale 42.
  EXPECT_EQ(Modulo1.numdoc, 0);

  // The menu stays usable for the operator buttons and the deletion.
  click(m->Command8);
  click(m->Command12);
  EXPECT_EQ(Modulo1.numope, 4);
  EXPECT_EQ(drive.msg.count(), 1u);

  const auto before = snapshot(*d);
  typeOperator(m, "1");
  confirm(m);
  // Confirming repeats the same message instead of posting, and the snapshot shows nothing
  // written.
  ASSERT_EQ(drive.msg.count(), 2u);
  EXPECT_EQ(drive.msg.lastText(), c.message);
  EXPECT_EQ(m->Label2->text(), "");
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_TRUE(m->Command2->isVisibleTo(m));
  EXPECT_EQ(snapshot(*d), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingSetUp,
                         ::testing::Values(MissingCase{"no document type", false, kNoType},
                                           MissingCase{"no numbering this year", true, kNoNumbering}));

TEST_F(InventoryMenu, NoDataDatabaseIsSaidAndNothingIsNumbered) {
  numbering(7);
  Modulo1.dbdati.clear();
  Modulo1.numdoc = 42;
  auto* m = open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(drive.msg.count(), 1u);
  // With the data database cleared, the message replaces the numbering and numdoc drops to 0.
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(Modulo1.numdoc, 0);
}

// ---- the operator -----------------------------------------------------------------------

TEST_F(InventoryMenu, DigitButtonsPutTheirNumberInTheBox) {
  numbering(7);
  auto* m = open();
  const std::pair<forms::CommandButton*, int16_t> digits[] = {
      {m->Command4, 1}, {m->Command6, 2}, {m->Command7, 3}, {m->Command8, 4}, {m->Command9, 5}};
  for (auto [b, n] : digits) {
    // Each digit button replaces the typed "77" with its own number. The list button then takes
    // that number into numope.
    typeOperator(m, "77");
    click(b);
    EXPECT_EQ(m->operw->text(), QString::number(n));
    click(m->Command13);
    EXPECT_EQ(Modulo1.numope, n);
  }
  EXPECT_EQ(drive.msg.count(), 0u);
}

struct OperatorCase {
  const char* typed;
  // The sentinel -999 means the typed text must be refused.
  int numope;  // -999: refused
};

class OperatorBox : public InventoryMenu, public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(OperatorBox, EntryAndListButtonsTakeOnlyAWholeNumberFromOne) {
  const OperatorCase& c = GetParam();
  SCOPED_TRACE(c.typed);
  numbering(7);
  auto* m = open();
  for (auto* b : {m->Command12, m->Command13}) {
    Modulo1.numope = 9;
    drive.msg.clear();
    typeOperator(m, c.typed);
    // Focus is moved away first, so a refusal can be seen returning it to the operator box.
    m->Command5->setFocus();
    click(b);
    // A refusal leaves numope at the 9 set before, and it opens neither the entry nor the list.
    if (c.numope == -999) {
      ASSERT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(), kNoOperator);
      EXPECT_EQ(drive.msg.lastStyle(), 0);
      EXPECT_EQ(Modulo1.numope, 9);
      EXPECT_TRUE(m->operw->hasFocus());
      EXPECT_FALSE(forms::loaded<velto05>());
      EXPECT_FALSE(forms::loaded<velto06>());
    } else {
      EXPECT_EQ(drive.msg.count(), 0u);
      EXPECT_EQ(Modulo1.numope, c.numope);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, OperatorBox,
                         ::testing::Values(OperatorCase{"3", 3}, OperatorCase{" 12", 12}, OperatorCase{"1", 1},
                                           OperatorCase{"32767", 32767}, OperatorCase{"2x", -999},
                                           OperatorCase{"2.5", -999}, OperatorCase{"+5", -999}, OperatorCase{"2,9", -999},
                                           OperatorCase{"-3", -999}, OperatorCase{"-1,99", -999},
                                           OperatorCase{"12,5,3", -999}, OperatorCase{"1e308", -999},
                                           OperatorCase{"0", -999}, OperatorCase{"", -999},
                                           OperatorCase{"abc", -999}, OperatorCase{" ", -999},
                                           OperatorCase{"32768", -999}, OperatorCase{"999999999999999999", -999}));

TEST_F(InventoryMenu, OperatorBoxTurnsYellowOnFocus) {
  numbering(7);
  auto* m = open();
  m->Command5->setFocus();
  m->operw->setFocus();
  // The colour is set on focus and is not undone when focus leaves.
  EXPECT_EQ(m->operw->backColor(), 0xFFFFu);
  m->Command5->setFocus();
  EXPECT_EQ(m->operw->backColor(), 0xFFFFu);
}

// ---- the frames --------------------------------------------------------------------------

TEST_F(InventoryMenu, FramesOpenOverTheButtonsAndTheirUscitaHidesThem) {
  numbering(7);
  auto* m = open();
  // Moving the frame to the corner first proves that Command2 itself places it at 120, 1440.
  m->Frame1->move(0, 0);
  click(m->Command2);
  EXPECT_TRUE(m->Frame1->isVisible());
  EXPECT_EQ(m->Frame1->pos(), QPoint(forms::px(120), forms::px(1440)));
  // Over the action buttons, under the operator row.
  EXPECT_TRUE(m->Frame1->geometry().contains(m->Command12->geometry()));
  EXPECT_TRUE(m->Frame1->geometry().contains(m->Command3->geometry()));
  EXPECT_FALSE(m->Frame1->geometry().intersects(m->operw->geometry()));
  click(m->Command11);
  EXPECT_FALSE(m->Frame1->isVisible());

  click(m->Command3);
  EXPECT_TRUE(m->Frame2->isVisible());
  EXPECT_EQ(m->Frame2->pos(), QPoint(forms::px(120), forms::px(1440)));
  click(m->Command14);
  EXPECT_FALSE(m->Frame2->isVisible());
  EXPECT_EQ(drive.msg.count(), 0u);
}

// ---- posting --------------------------------------------------------------------------------

TEST_F(InventoryMenu, ConfermaPostsTheOperatorsCountAndSaysItsNumber) {
  numbering(7);
  stockArticle();
  // Operator 2 posts kEanA 3.0 and kEanB 1.0, while operator 1's 5.0 is left out. The stale numrig
  // and artsel must not leak into the posting.
  count(2, kEanA, 3.0);
  count(2, kEanB, 1.0);
  count(1, kEanA, 5.0);
  Modulo1.numrig = 40;  // whatever another screen left: lines still start at 1
  Modulo1.artsel = 77;
  auto* m = open();
  click(m->Command6);
  confirm(m);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // The number is numbering 7 + 1 = 8, and the confirm button disappears after success.
  EXPECT_EQ(m->Label2->text(), "INVENTARIO CARICATO NR. 8");
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_FALSE(m->Command2->isVisibleTo(m));
  EXPECT_EQ(Modulo1.numope, 2);
  // The walk leaves its last code and article behind.
  EXPECT_EQ(Modulo1.eansel.str(), kEanB);
  EXPECT_EQ(Modulo1.artsel, 100);
  EXPECT_EQ(Modulo1.numrig, 2);

  auto h = d->query("SELECT * FROM invte");
  ASSERT_EQ(h.recordCount(), 1);
  expectFields(h, header(year, 8, today, "01"));
  auto l = d->query("SELECT * FROM invmo ORDER BY rowid");
  ASSERT_EQ(l.recordCount(), 2);
  expectFields(l, lineConstants(year, 8));
  // totrig 6.0 is quantity 3 times the article's cofart of 2.0. VAT "4" comes back as "4 ".
  expectFields(l, {{"bns", 1}, {"articoli", 100}, {"quantita", 3.0}, {"Colli", 3.0}, {"unitam", "CF"},
                   {"totrig", 6.0}, {"descrizione", "PASTA"}, {"iva", "4 "}, {"eanrig", kEanA},
                   {"costof", 2.0}, {"prezzo", 2.0}, {"desfor", "PASTIFICIO"}, {"desgru", "PASTA"}});
  l.moveNext();
  expectFields(l, {{"bns", 2}, {"articoli", 999999}, {"eanrig", kEanB}, {"unitam", "XX"}});
  // ultnum is raised from 7 to the posted 8.
  EXPECT_EQ(ultnum().toLongLong(), 8);
  // The count is kept: the deletion removes it.
  EXPECT_EQ(TestDrive::count(d, "inventario", "oper = 2"), 2);

  // Its frame closes and opens again without the confirm button.
  click(m->Command11);
  EXPECT_FALSE(m->Frame1->isVisible());
}

TEST_F(InventoryMenu, ReopenedMenuPostsUnderTheNextNumberFromLineOneAgain) {
  numbering(7);
  stockArticle();
  count(1, kEanA, 1.0);
  count(1, kEanB, 1.0);
  auto* m = open();
  click(m->Command4);
  confirm(m);
  EXPECT_EQ(m->Label2->text(), "INVENTARIO CARICATO NR. 8");
  // Closing and reopening must read the numbering again and offer 9, and lines restart at 1 for
  // the new header.
  close(m);

  m = open();
  EXPECT_EQ(Modulo1.numdoc, 9);
  EXPECT_TRUE(m->Command2->isVisible());
  EXPECT_EQ(m->Label2->text(), "");
  click(m->Command4);
  confirm(m);
  EXPECT_EQ(m->Label2->text(), "INVENTARIO CARICATO NR. 9");
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(ultnum().toLongLong(), 9);
  auto l = d->query("SELECT bnumer, bns FROM invmo ORDER BY rowid");
  std::vector<std::pair<int, int>> got;
  for (; !l.eof(); l.moveNext()) got.emplace_back(int(l["bnumer"].toLongLong()), int(l["bns"].toLongLong()));
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{8, 1}, {8, 2}, {9, 1}, {9, 2}}));
}

TEST_F(InventoryMenu, NoOperatorHidesTheConfirmButtonSilently) {
  numbering(7);
  count(1, kEanB, 1.0);
  auto* m = open();
  const auto before = snapshot(*d);
  // No operator was chosen, so the button hides without a message, focus goes to the operator box
  // and nothing is written.
  confirm(m);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_TRUE(m->operw->hasFocus());
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_EQ(m->Label2->text(), "");
  // "USCITA" and "Confermo Inventario" again: the frame has no confirm button.
  click(m->Command11);
  click(m->Command2);
  EXPECT_TRUE(m->Frame1->isVisible());
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(InventoryMenu, OperatorWithoutRowsIsToldAndNothingIsPosted) {
  numbering(7);
  count(1, kEanB, 1.0);
  auto* m = open();
  const auto before = snapshot(*d);
  // Operator 3 has no count rows, so the message names the operator and the confirm button is
  // hidden.
  click(m->Command7);
  confirm(m);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(),
            "Attenzione!   L'operatore 3 non ha articoli inventariati: l'inventario non è stato caricato");
  EXPECT_EQ(m->Label2->text(), "");
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_TRUE(m->Command2->isVisibleTo(m));
  EXPECT_EQ(snapshot(*d), before);
}

TEST_F(InventoryMenu, NumberTakenMeanwhileIsRefusedAndTheNextFreeOneIsOffered) {
  numbering(7);
  count(1, kEanB, 1.0);
  auto* m = open();
  ASSERT_EQ(Modulo1.numdoc, 8);
  // Another terminal posts number 8 while this menu is open.
  auto other = db::Database::openSeparate(TestDrive::dataPath);
  // A separate connection posts number 8 and raises ultnum, as another terminal would, while this
  // menu still holds numdoc 8.
  other->execute("UPDATE numeri SET ultnum = 8 WHERE codutente = 1 AND tipo = 'IN' AND anno = ?", {year});
  other->execute("INSERT INTO invte (anno, numero, codutente) VALUES (?, 8, 1)", {year});
  const auto before = snapshot(*d);

  click(m->Command4);
  confirm(m);
  ASSERT_EQ(drive.msg.count(), 1u);
  // The refusal names the taken number and the next free one, 9, and leaves the database as the
  // snapshot had it.
  EXPECT_EQ(drive.msg.lastText(),
            QString("Attenzione!   Il numero 8 dell'anno %1 è già stato usato: l'inventario non è stato caricato. "
                    "Il prossimo numero libero è 9: premere di nuovo CONFERMA INVENTARIO per caricarlo con questo "
                    "numero")
                .arg(year));
  EXPECT_EQ(m->Label2->text(), "");
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_EQ(Modulo1.numdoc, 9);

  // The button stays for the number offered.
  ASSERT_TRUE(m->Command10->isVisible());
  // Pressing again posts under 9 with no further message. The single kEanB row gives one line.
  click(m->Command10);
  EXPECT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(m->Label2->text(), "INVENTARIO CARICATO NR. 9");
  EXPECT_FALSE(m->Command10->isVisible());
  EXPECT_EQ(TestDrive::count(d, "invte", "numero = 9"), 1);
  EXPECT_EQ(TestDrive::count(d, "invmo", "bnumer = 9"), 1);
  EXPECT_EQ(ultnum().toLongLong(), 9);
}

TEST_F(InventoryMenu, FailedPostingIsReportedAfterTheRollbackAndCanBeTriedAgain) {
  numbering(7);
  stockArticle();
  for (int i = 0; i < 4; ++i) count(1, kEanA, 1.0);
  // The trigger aborts the third invmo insert, so the posting fails part way through its four
  // lines.
  d->execute(
      "CREATE TRIGGER guasto BEFORE INSERT ON invmo WHEN (SELECT count(*) FROM invmo) = 2 "
      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  auto* m = open();
  const auto before = snapshot(*d);
  // A box shown while the posting held the database would leave the other
  // terminals waiting: when it shows, another connection can write.
  auto other = db::Database::openSeparate(TestDrive::dataPath);
  bool couldWrite = false;
  // The responder runs while the box is shown. Taking a write lock from another connection there
  // proves the posting's transaction already ended.
  forms::setMsgBoxResponder([&](const forms::MsgBoxCall&) {
    other->execute("BEGIN IMMEDIATE");
    other->execute("COMMIT");
    couldWrite = true;
    return int(forms::vbOK);
  });

  click(m->Command4);
  confirm(m);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_TRUE(couldWrite);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "Attenzione !!  L'inventario non è stato caricato: nulla è stato registrato."));
  // The message leaves out the database's own error text, and the snapshot shows the first two
  // lines were rolled back.
  EXPECT_FALSE(drive.msg.lastText().contains("disco pieno")) << drive.msg.lastText().toStdString();
  EXPECT_EQ(snapshot(*d), before);
  EXPECT_EQ(m->Label2->text(), "");
  EXPECT_TRUE(m->Command2->isVisibleTo(m));

  d->execute("DROP TRIGGER guasto");
  ASSERT_TRUE(m->Command10->isVisible());
  // With the trigger dropped, the button that stayed visible posts number 8 with all four lines.
  click(m->Command10);
  EXPECT_EQ(m->Label2->text(), "INVENTARIO CARICATO NR. 8");
  EXPECT_EQ(TestDrive::count(d, "invmo"), 4);
}

// ---- deleting --------------------------------------------------------------------------------

TEST_F(InventoryMenu, CancellaDeletesOnlyTheOperatorsCount) {
  numbering(7);
  count(1, kEanA, 1.0);
  count(2, kEanA, 2.0);
  count(1, kEanB, 3.0);
  count(2, kEanB, 4.0);
  auto* m = open();
  // Operator 1 is chosen and deleted. Only operator 2's 2.0 and 4.0 remain, summing to 6.0.
  click(m->Command4);
  click(m->Command3);
  ASSERT_TRUE(m->Frame2->isVisible());
  click(m->Command15);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(TestDrive::count(d, "inventario", "oper = 1"), 0);
  EXPECT_EQ(TestDrive::count(d, "inventario", "oper = 2"), 2);
  EXPECT_EQ(d->scalar("SELECT sum(quantita) FROM inventario").toDouble(), 6.0);
  EXPECT_EQ(m->Label3->text(), kDeleted);
  EXPECT_FALSE(m->Command15->isVisible());
  EXPECT_FALSE(m->Command3->isVisibleTo(m));
  EXPECT_EQ(Modulo1.numope, 1);
}

TEST_F(InventoryMenu, CancellaOfAnOperatorWithoutRowsStillReportsIt) {
  numbering(7);
  count(1, kEanA, 1.0);
  auto* m = open();
  // Operator 5 has no rows, yet the deletion still reports success and the one row stays.
  click(m->Command9);
  click(m->Command3);
  click(m->Command15);
  EXPECT_EQ(m->Label3->text(), kDeleted);
  EXPECT_EQ(TestDrive::count(d, "inventario"), 1);
}

TEST_F(InventoryMenu, CancellaWithoutOperatorDeletesNothingAndHidesItself) {
  numbering(7);
  count(0, kEanA, 1.0);
  count(1, kEanA, 1.0);
  auto* m = open();
  // "0" is refused, so even operator 0's row survives. The delete button hides, and focus returns
  // to the operator box.
  typeOperator(m, "0");
  click(m->Command3);
  click(m->Command15);
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_TRUE(m->operw->hasFocus());
  EXPECT_FALSE(m->Command15->isVisible());
  EXPECT_TRUE(m->Command3->isVisibleTo(m));
  EXPECT_EQ(m->Label3->text(), "");
  EXPECT_EQ(TestDrive::count(d, "inventario"), 2);
}

// ---- leaving, and the main menu -----------------------------------------------------------------

TEST_F(InventoryMenu, UscitaUnloadsAndTheMainMenuOpensItAfresh) {
  drive.order()->insert("clienti", {{"codcliente", 1}, {"dsccliente", "NEGOZIO"}, {"cogru", 0}});
  numbering(7);
  auto* main = testing_support::openScreen<veltom>();
  // The main menu's Command3 brings up the Inventario button, which opens velto04 with the next
  // number.
  click(main->Command3);
  ASSERT_TRUE(main->Command13->isVisible());
  EXPECT_EQ(main->Command13->text(), "Inventario");
  click(main->Command13);
  auto* m = forms::loaded<velto04>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Modulo1.numdoc, 8);
  close(m);
  EXPECT_EQ(forms::loaded<velto04>(), nullptr);
  EXPECT_NE(forms::loaded<veltom>(), nullptr);

  // Raising ultnum to 20 while the menu is closed makes the next opening offer 21, so each opening
  // reads the numbering afresh.
  d->execute("UPDATE numeri SET ultnum = 20 WHERE tipo = 'IN' AND anno = ? AND codutente = 1", {year});
  click(main->Command13);
  EXPECT_EQ(Modulo1.numdoc, 21);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// ---- on the demo drive ---------------------------------------------------------------------------

TEST(InventoryDemo, OperatorOnePostsTwoCountedArticlesAndTheNextOpeningOffersTheNumberAfter) {
  TestDrive drive(true, false);
  demo::build(drive.folder() + "/c", 300, 0, true);
  auto d = drive.data();
  // Two articles as the count entry leaves them for operator 1.
  auto rs = d->query(
      "SELECT c.eanare, l.desart FROM codean c JOIN listi01 l ON l.codart = c.codare "
      "WHERE length(c.eanare) = 13 ORDER BY c.rowid LIMIT 2");
  ASSERT_EQ(rs.recordCount(), 2);
  // Only these two: the demo's own counts of operator 1 are set aside.
  d->execute("DELETE FROM inventario WHERE oper = 1");
  for (const auto& r : rs.rows())
    d->insert("inventario", {{"eanrig", r[0]}, {"descrizione", r[1]}, {"colli", 2.0}, {"quantita", 2.0}, {"oper", 1}});
  const int year = QDate::currentDate().year();
  // The demo's last number is read before posting. The posting must use last + 1, and the next
  // opening must offer last + 2.
  const qlonglong last =
      d->scalar("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'IN' AND anno = ?", {year}).toLongLong();

  auto* main = testing_support::openScreen<veltom>();
  ASSERT_NE(main, nullptr);
  click(main->Command3);
  click(main->Command13);
  auto* m = forms::loaded<velto04>();
  ASSERT_NE(m, nullptr);
  click(m->Command4);
  click(m->Command2);
  click(m->Command10);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(m->Label2->text(), QString("INVENTARIO CARICATO NR. %1").arg(last + 1));
  // Both lines carry a real article code, not 999999, because their EANs are in codean.
  EXPECT_EQ(TestDrive::count(d, "invmo", "bannoc = ? AND bnumer = ? AND articoli <> 999999", {year, last + 1}), 2);

  click(m->Command5);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  click(main->Command13);
  EXPECT_EQ(Modulo1.numdoc, last + 2);
}

}  // namespace
