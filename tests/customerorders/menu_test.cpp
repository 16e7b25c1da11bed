/*
 * Checks the customer orders menu MainDoc. It covers its title and button colours for the
 * department left in Modulo1.repsel, the buttons that open the entry, list and store order
 * screens, the customer grid that opens a delivery note, and Cancello Ordine. Customer rows and
 * order rows go into the data database, while the store's department lists sit in the order
 * database, so each test can show which one the menu touches. Two demo tests run whole paths on a
 * demo drive, from entering articles through choosing a customer to posting the note under the
 * year's next number.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "customerorders/MainDoc.h"
#include "customerorders/cnfddt.h"
#include "customerorders/velto02b.h"
#include "customerorders/velto03b.h"
#include "data/modulo1.h"
#include "storeorders/velto02a.h"
#include "support/fixture.h"

using testing_support::TestDrive;
using testing_support::click;

namespace {

const QString kDeleteQuestion = "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?";

class CustomerMenu : public ::testing::Test {
 protected:
  std::shared_ptr<db::Database> data() { return drive.data(); }
  void customer(int code, const QString& name) {
    data()->insert("clienti", {{"codcliente", code}, {"dsccliente", name}});
  }
  void listRow(const QString& ean, double colli) {
    data()->insert("ordine", {{"eanrig", ean}, {"colli", colli}, {"codcasa", 1}});
  }

  TestDrive drive;
};

// ---- load ------------------------------------------------------------------------

struct Look {
  const char* repsel;  // nullptr: never set since the start
  const char* title;
  uint32_t colour;     // of the five department buttons; 0: design colours
};

class CustomerMenuLook : public CustomerMenu, public ::testing::WithParamInterface<Look> {};

TEST_P(CustomerMenuLook, TitleAndColoursFollowTheDepartmentLeftInRepsel) {
  const Look& l = GetParam();
  if (l.repsel) Modulo1.repsel = l.repsel;
  // eansel is set so the test can check that loading the menu blanks it.
  Modulo1.eansel = "8000000000017";
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Command1->text(), l.title);
  // T, M, O and S paint all five buttons one colour; unset and C keep each button's own.
  if (l.colour) {
    for (auto* b : {m->Command2, m->Command3, m->Command5, m->Command12, m->Command13})
      EXPECT_EQ(b->backColor(), l.colour) << b->objectName().toStdString();
  } else {
    EXPECT_EQ(m->Command12->backColor(), 0xC0C0FFu);
    EXPECT_EQ(m->Command13->backColor(), 0xC0E0FFu);
    EXPECT_EQ(m->Command2->backColor(), 0xC0FFC0u);
    EXPECT_EQ(m->Command3->backColor(), 0xE0E0E0u);
    EXPECT_EQ(m->Command5->backColor(), 0xE0E0E0u);
  }
  // Never the department's colour.
  EXPECT_EQ(m->Command6->backColor(), 0xC0E0FFu);
  EXPECT_EQ(m->Command1->backColor(), 0x80000016u);
  EXPECT_EQ(m->Command2->text(), "Creo DDT Vendita");
  EXPECT_TRUE(m->Command4->isHidden());
  EXPECT_TRUE(m->Frame2->isHidden());
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

// Unset and C give the same customer title and design colours; each other letter has its own title
// and colour.
INSTANTIATE_TEST_SUITE_P(
    Departments, CustomerMenuLook,
    ::testing::Values(Look{nullptr, "GESTIONE ORDINI CLIENTI", 0}, Look{"C", "GESTIONE ORDINI CLIENTI", 0},
                      Look{"T", "GESTIONE ORDINI SALA", 0xC0E0FF}, Look{"M", "GESTIONE ORDINI FRESCHI", 0x80FFFF},
                      Look{"O", "GESTIONE ORDINI NON FOOD", 0x80FF80},
                      Look{"S", "GESTIONE ORDINI SURGELATI", 0xFFFFC0}));

// ---- the buttons -------------------------------------------------------------------

TEST_F(CustomerMenu, ButtonsOpenTheCustomerEntryListAndFreeReadingAndUscitaUnloads) {
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command12);
  EXPECT_NE(forms::loaded<velto02b>(), nullptr);
  click(m->Command13);
  EXPECT_NE(forms::loaded<velto03b>(), nullptr);
  click(m->Command6);
  EXPECT_NE(forms::loaded<velto02a>(), nullptr);
  // Each opens modeless: the menu stays loaded under them.
  EXPECT_EQ(forms::loaded<MainDoc>(), m);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();

  click(m->Command5);
  // The unload from Uscita is deferred, so pending deletions are processed before asking what is
  // still loaded.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(forms::loaded<MainDoc>(), nullptr);
  // The entry opened earlier survives the menu's unload.
  EXPECT_NE(forms::loaded<velto02b>(), nullptr);
}

// ---- customer choice ----------------------------------------------------------------

TEST_F(CustomerMenu, ChoiceListsEveryCustomerAndAClickOpensTheDeliveryNoteCutTo35) {
  customer(1, "SUPERMERCATO");
  customer(7, "ROSSI MARIO");
  const QString longName = "TRATTORIA DA GINO E FIGLI DI GINO ROSSI SNC";  // 43 characters
  customer(9, longName);
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command2);
  ASSERT_TRUE(m->Frame2->isVisible());
  // The store's own row too, and every field of the table.
  ASSERT_EQ(m->flex1->rows(), 4);
  EXPECT_EQ(m->flex1->textMatrix(1, 2), "SUPERMERCATO");
  EXPECT_EQ(m->flex1->cols(), 5);
  // Code columns are hidden and only the name shows.
  EXPECT_EQ(m->flex1->colWidth(0), 0);
  EXPECT_EQ(m->flex1->colWidth(1), 0);
  EXPECT_EQ(m->flex1->colWidth(2), 8500);

  // Row 3 is customer 9: clisel takes its code, and nomcli and the note take the first 35 of its
  // 43 characters.
  m->flex1->clickCell(3, 2);
  EXPECT_EQ(Modulo1.clisel, 9);
  EXPECT_EQ(Modulo1.nomcli.str(), longName.left(35));
  EXPECT_TRUE(m->Frame2->isHidden());
  cnfddt* note = forms::loaded<cnfddt>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->descliw->text(), longName.left(35));
}

// The note left open for the first customer must not post for the second
// while it still shows the first one's name.
TEST_F(CustomerMenu, ChoosingAnotherCustomerWhileTheNoteIsOpenShowsTheNoteForTheNewOne) {
  customer(7, "ROSSI MARIO");
  customer(9, "BIANCHI ANNA");
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command2);
  m->flex1->clickCell(1, 2);
  cnfddt* first = forms::loaded<cnfddt>();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->descliw->text().trimmed(), "ROSSI MARIO");

  // The second choice must bring up a note with the new name, not keep the first one's.
  click(m->Command2);
  m->flex1->clickCell(2, 2);
  EXPECT_EQ(Modulo1.clisel, 9);
  cnfddt* second = forms::loaded<cnfddt>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->descliw->text().trimmed(), "BIANCHI ANNA");
  // Flushes the deferred delete of the first note before the test ends.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CustomerMenu, AClickOnAnEmptyCustomerGridChoosesNoOneAndTheFrameStays) {
  Modulo1.clisel = 7;
  Modulo1.nomcli = "ROSSI MARIO";
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command2);
  ASSERT_EQ(m->flex1->rows(), 1);
  // On a header-only grid the click clears clisel but keeps nomcli, padded to 35, opens no note
  // and leaves the frame up.
  m->flex1->clickCell(0, 2);
  EXPECT_EQ(Modulo1.clisel, 0);
  EXPECT_EQ(Modulo1.nomcli.str(), QString("ROSSI MARIO").leftJustified(35));
  EXPECT_TRUE(m->Frame2->isVisible());
  EXPECT_EQ(forms::loaded<cnfddt>(), nullptr);
}

TEST_F(CustomerMenu, AClickOnTheHeaderOfAFullGridChoosesNoOne) {
  customer(7, "ROSSI MARIO");
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command2);
  m->flex1->clickCell(0, 2);
  EXPECT_EQ(Modulo1.clisel, 0);
  EXPECT_TRUE(m->Frame2->isVisible());
  EXPECT_EQ(forms::loaded<cnfddt>(), nullptr);
}

TEST_F(CustomerMenu, UscitaClosesTheChoiceWithoutChoosing) {
  customer(7, "ROSSI MARIO");
  Modulo1.clisel = 3;
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command2);
  ASSERT_TRUE(m->Frame2->isVisible());
  // Command7 closes the grid, keeps clisel at 3 and brings the menu buttons back.
  click(m->Command7);
  EXPECT_TRUE(m->Frame2->isHidden());
  EXPECT_EQ(Modulo1.clisel, 3);
  EXPECT_EQ(forms::loaded<cnfddt>(), nullptr);
  EXPECT_TRUE(m->Command12->isVisible());
}

// ---- Cancello Ordine ---------------------------------------------------------------

TEST_F(CustomerMenu, CancelloOrdineAnsweredYesEmptiesTheCustomerListOnly) {
  listRow("8000000000017", 2);
  listRow("8000000000024", 3);
  drive.order()->insert("ordine", {{"eanrig", "8000000000031"}, {"colli", 1.0}, {"tipord", "T"}});
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  // Yes is queued as the answer to the question the click will ask.
  drive.msg.answer(forms::vbYes);
  click(m->Command3);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.calls()[0].text, kDeleteQuestion);
  EXPECT_EQ(drive.msg.calls()[0].style, 276);
  EXPECT_EQ(drive.msg.calls()[0].title, "Cancellazione Ordine");
  // Both customer rows are gone.
  EXPECT_EQ(TestDrive::count(data(), "ordine"), 0);
  // The store's department lists live in the other database.
  EXPECT_EQ(TestDrive::count(drive.order(), "ordine"), 1);
}

TEST_F(CustomerMenu, CancelloOrdineAnsweredNoKeepsTheListAndYesOnAnEmptyListSaysNothing) {
  listRow("8000000000017", 2);
  MainDoc* m = forms::show<MainDoc>();
  ASSERT_TRUE(m);
  click(m->Command3);  // the default answer: No
  EXPECT_EQ(TestDrive::count(data(), "ordine"), 1);

  data()->execute("DELETE FROM ordine");
  drive.msg.clear();
  drive.msg.answer(forms::vbYes);
  click(m->Command3);
  EXPECT_EQ(drive.msg.count(), 1u);  // the question only
}

// ---- on the demo drive ------------------------------------------------------------

TEST(CustomerOrdersDemo, EnterTwoArticlesListThemChooseTheCustomerAndPostTheNextNote) {
  TestDrive drive;
  // The demo fill supplies the articles, the customers and the numeri counter that the posting
  // reads.
  drive.fillWithDemo();
  // Two EANs taken from the demo price list.
  const std::vector<QString> eans = testing_support::demoEans(drive.data(), "listi01", 2);
  ASSERT_EQ(eans.size(), 2u);

  MainDoc* menu = forms::show<MainDoc>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command12);
  velto02b* entry = forms::loaded<velto02b>();
  ASSERT_NE(entry, nullptr);
  const char* packs[] = {"2", "5"};
  for (int i = 0; i < 2; ++i) {
    testing_support::typeEnter(entry->eanw, eans[size_t(i)]);
    EXPECT_FALSE(entry->descrw->text().startsWith("????")) << eans[size_t(i)].toStdString();
    testing_support::typeEnter(entry->quanw, packs[i]);
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(entry->totqw->text(), "7");
  // Command1 closes the entry; its two rows stay in ordine.
  click(entry->Command1);
  ASSERT_EQ(TestDrive::count(drive.data(), "ordine"), 2);

  click(menu->Command13);
  velto03b* list = forms::loaded<velto03b>();
  ASSERT_NE(list, nullptr);
  // The header plus the two entered rows, totalling 2 + 5 = 7.
  ASSERT_EQ(list->ord->rows(), 3);
  EXPECT_EQ(list->totqw->text(), "7");
  // Compared after sorting, since the list need not keep the entry's order.
  QStringList listed = {list->ord->textMatrix(1, 1).trimmed(), list->ord->textMatrix(2, 1).trimmed()};
  listed.sort();
  QStringList entered = {eans[0], eans[1]};
  entered.sort();
  EXPECT_EQ(listed, entered);
  click(list->Command1);

  click(menu->Command2);
  ASSERT_TRUE(menu->Frame2->isVisible());
  ASSERT_GT(menu->flex1->rows(), 2);
  // The name and code of row 2 are read before the click that chooses it.
  const QString name = menu->flex1->textMatrix(2, 2);
  menu->flex1->clickCell(2, 2);
  cnfddt* note = forms::loaded<cnfddt>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Modulo1.clisel, menu->flex1->textMatrix(2, 1).toInt());
  EXPECT_EQ(note->descliw->text(), name.leftJustified(35));
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();

  // Posted as the next delivery note of the year.
  const int year = QDate::currentDate().year();
  const qlonglong last =
      drive.data()->scalar("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'DV' AND anno = ?", {year})
          .toLongLong();
  EXPECT_EQ(note->numerow->text(), QString::number(last + 1));
  click(note->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // Posting writes one bolte header and two bolmo lines under that number, moves the counter to it
  // and empties ordine.
  EXPECT_EQ(TestDrive::count(drive.data(), "bolte", "anno = ? AND numero = ?", {year, last + 1}), 1);
  EXPECT_EQ(TestDrive::count(drive.data(), "bolmo", "bannoc = ? AND bnumer = ?", {year, last + 1}), 2);
  EXPECT_EQ(drive.data()->scalar("SELECT ultnum FROM numeri WHERE tipo = 'DV' AND anno = ?", {year}).toLongLong(),
            last + 1);
  EXPECT_EQ(TestDrive::count(drive.data(), "ordine"), 0);
  EXPECT_TRUE(note->Label2->isVisible());
}

// The demo's coffees are written with accented capitals and with small
// letters: a description typed either way finds every one of them, and the
// plain letter none.
TEST(CustomerOrdersDemo, TheAccentedCoffeesAreFoundTypedInEitherCase) {
  TestDrive drive;
  drive.fillWithDemo();
  MainDoc* menu = forms::show<MainDoc>();
  ASSERT_NE(menu, nullptr);
  click(menu->Command12);
  velto02b* entry = forms::loaded<velto02b>();
  ASSERT_NE(entry, nullptr);
  click(entry->descrw);  // the grid opens
  ASSERT_TRUE(entry->Frame2->isVisibleTo(entry));
  auto found = [&](const char* typed) {
    entry->descrw->clear();
    testing_support::typeKeys(entry->descrw, QString::fromUtf8(typed));
    return testing_support::gridColumn(entry->flex1, 2);
  };
  const QStringList coffees = {
      "Caffè in cialde 1KG",        "Caffè in cialde 250G",        "Caffè in cialde 250G BIO",
      "CAFFÈ IN GRANI 1KG",         "CAFFÈ IN GRANI 250G",         "CAFFÈ IN GRANI 250G BIO",
      "CAFFÈ MACINATO MOKA 1KG",    "CAFFÈ MACINATO MOKA 250G",    "CAFFÈ MACINATO MOKA 250G BIO",
      "Caffè solubile 1KG",         "Caffè solubile 250G",         "Caffè solubile 250G BIO"};
  EXPECT_EQ(found("caffè"), coffees);
  EXPECT_EQ(found("CAFFÈ"), coffees);
  // Mixed case still matches, and only the first six coffees begin with caffè in.
  EXPECT_EQ(found("cAFFè in"), coffees.mid(0, 6));
  // A plain e does not match è.
  EXPECT_EQ(found("caffe"), QStringList());
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
}

}  // namespace
