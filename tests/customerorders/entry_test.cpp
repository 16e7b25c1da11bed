/*
 * Drives the customer order entry screen velto02b through its widgets against a test data
 * database, and checks what it shows, what it writes to the ordine table and which messages it
 * raises. The fixture seeds listi01 price-list articles with their codean EANs and ordine rows,
 * opens the screen, then types into the EAN, article-code, quantity and description boxes as a
 * user would. A scan fills the panel from the price list. The description box drives a searchable
 * grid in Frame2. Confirming writes or replaces the EAN's row and refreshes the running total in
 * totqw. Shared state in Modulo1, such as eansel, clisel, gruppo and listino, is set before and
 * checked after, as the screen reads and resets it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "customerorders/velto02b.h"
#include "data/modulo1.h"
#include "support/entry.h"

using testing_support::TestDrive;

namespace {

// Message texts are compared with EXPECT_EQ, so spacing, accents and punctuation must match the
// screen's strings character for character.
const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kExcessive = "ATTENZIONE !!!! Quantità eccessiva ...";
const QString kMissing = "???? Articolo non esiste ...";

// Rows that the load itself reads, such as the total or the row eansel points at, must be inserted
// before open(). Scans query the tables each time, as the cost cases show by adding articles after
// the screen is up.
class CustomerEntry : public testing_support::EntryScreenTest<velto02b> {
 protected:
  CustomerEntry() : EntryScreenTest(TestDrive::dataPath) {}

  // An article of the back office's price list with one EAN.
  void article(qlonglong code, const QString& ean, const db::Value& desart, const db::Value& ivart = "10",
               const db::Value& codrep = 3, const db::Value& codgru = 12) {
    // Every article shares these figures, so panel values hold across tests: imballo 6, przart
    // 1,25, cofart 2,00, przpub 3,00, qgia 7,50, and datauo shown as 05/03/2024 wherever the last
    // order day appears.
    data()->insert("listi01",
                   {{"codart", code}, {"desart", desart}, {"imbart", 6.0}, {"przart", 1.25},
                    {"cofart", 2.0}, {"ivart", ivart}, {"umart", "PZ"}, {"przpub", 3.0}, {"qgia", 7.5},
                    {"codrep", codrep}, {"codgru", codgru}, {"datauo", "2024-03-05"}});
    // Scans and grid picks reach the article through this EAN row; an article put into listi01
    // alone, as in the pick test, leaves the panel empty.
    data()->insert("codean", {{"eanare", ean}, {"codare", code}});
  }
  void listRow(const QString& ean, double colli) {
    // eanrig is padded to 13 characters so the row matches the fixed-width EAN the screen looks
    // up.
    data()->insert("ordine", {{"eanrig", testing_support::pad(ean, 13)}, {"colli", colli}, {"codcasa", 1}});
  }
  // Scan, then confirm a quantity with Enter.
  static void order(velto02b* s, const QString& ean, const QString& packs) {
    // The first type() ends with Enter on the EAN box, which moves focus to quantity; the Enter of
    // the second writes the row.
    type(s->eanw, ean);
    type(s->quanw, packs);
  }
};

// ---- load -------------------------------------------------------------------------

TEST_F(CustomerEntry, OpensOnTheDataDatabaseWithTheTotalOfEveryRow) {
  // The two rows total 2 + 3,5 = 5,5, shown with a decimal comma.
  listRow("8000000000017", 2);
  listRow("8000000000024", 3.5);
  // The store's department lists are not the customer order.
  drive.order()->insert("ordine", {{"eanrig", "8000000000031"}, {"colli", 9.0}, {"tipord", "T"}});
  velto02b* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowTitle(), "Immissione Ordine");
  EXPECT_EQ(s->Label1->text(), "Codice Ean/Vorp.");
  EXPECT_EQ(s->Label2->text(), "Totale Quantità");
  EXPECT_EQ(s->totqw->text(), "5,5");
  // Before any scan the quantity box proposes 1 and the unit reads CT.
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->umw->text(), "CT");
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  // The store entry's extras are not on this screen.
  for (const char* name : {"przconw", "margconsw", "esistenzaw", "tastiera2", "Command46", "Command47"})
    EXPECT_EQ(s->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(CustomerEntry, WithoutADataDatabaseTheLoadSaysSoAndStaysEmpty) {
  // With dbdati cleared the screen has no data database to open, so it warns once and loads
  // nothing.
  Modulo1.dbdati.clear();
  velto02b* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), 64);
  // One row is the grid's header alone.
  EXPECT_EQ(s->flex1->rows(), 1);
  // Without a database listino is left as two blanks rather than 01.
  EXPECT_EQ(Modulo1.listino.str(), "  ");
}

// ---- scan and lookups --------------------------------------------------------------

TEST_F(CustomerEntry, ScanShowsTheArticleOfThePriceListAndLeavesTheQuantity) {
  article(4711, "8000123456789", "PASTA PENNE");
  listRow("8000123456789", 5);
  velto02b* s = open();
  ASSERT_TRUE(s);
  // Although the order holds 5 packs of this EAN, a scan keeps the 4 set here; only the
  // article-code path proposes the order's packs.
  s->quanw->setText("4");
  type(s->eanw, "8000123456789");
  EXPECT_EQ(s->descrw->text(), "PASTA PENNE");
  EXPECT_EQ(s->codcasaw->text(), "4711");
  EXPECT_EQ(s->imballow->text(), "6");
  EXPECT_EQ(s->umw->text(), "PZ");
  EXPECT_EQ(s->costow->text(), "1,37");  // przart 1,25 plus 10 per cent VAT
  EXPECT_EQ(s->Prezzow->text(), "3,00");
  EXPECT_EQ(s->giacew->text(), "7,50");
  EXPECT_EQ(s->offew->text(), "0");
  // The margin follows from the shown cost: (3,00 - 1,37) / 3,00 × 100 = 54,33.
  EXPECT_EQ(s->margw->text(), "54,33");
  // No last order, no notice of the packs on the list, the quantity as it was.
  EXPECT_EQ(s->dtorprw->text(), "");
  EXPECT_EQ(s->quanw->text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  // The scan leaves eansel blank, 13 spaces wide.
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

TEST_F(CustomerEntry, CostIsTheCofartUnlessTheVatRuleAddsVatToPrzart) {
  struct Case {
    const char* ivart;
    const char* cost;
  } cases[] = {{"10", "1,37"}, {"4", "1,30"}, {"50", "2,00"}, {"74", "2,00"}};
  velto02b* s = nullptr;
  qlonglong code = 1;
  for (const Case& c : cases) {
    // Codes 1 to 4 give EANs 8000000000001 to 8000000000004, one fresh article per case.
    const QString ean = QString::number(8000000000000 + code);
    article(code, ean, "ART", c.ivart);
    // The screen opens once, yet the articles added afterwards are still found, so each scan reads
    // listi01 afresh.
    if (!s) s = open();
    ASSERT_TRUE(s);
    type(s->eanw, ean);
    EXPECT_EQ(s->costow->text(), c.cost) << "ivart " << c.ivart;
    ++code;
  }
}

TEST_F(CustomerEntry, TenDigitsAreAnInternalCodeOfTheDataDatabase) {
  article(123456789, "8000000000011", "INTERNAL");
  velto02b* s = open();
  ASSERT_TRUE(s);
  // The ten typed digits resolve to article 123456789 of the data database, and the box is
  // replaced by that article's EAN.
  type(s->eanw, "1234567890");
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), "INTERNAL");
}

TEST_F(CustomerEntry, AnArticleCodeFindsThePriceListArticleWithThePacksOfTheOrder) {
  article(4711, "8000123456789", "PASTA PENNE");
  listRow("8000123456789", 4);
  velto02b* s = open();
  ASSERT_TRUE(s);
  type(s->codcasaw, "4711");
  EXPECT_EQ(s->descrw->text(), "PASTA PENNE");
  EXPECT_EQ(s->eanw->text(), "8000123456789");
  // Reached by its code, the article brings the order's 4 packs and its last order day.
  EXPECT_EQ(s->quanw->text(), "4");
  EXPECT_EQ(s->dtorprw->text(), "05/03/2024");
  EXPECT_EQ(s->Prezzow->text(), "3,00");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
  // Confirming overwrites the order's row of that EAN.
  type(s->quanw, "7");
  EXPECT_EQ(rows(), 1);
  EXPECT_DOUBLE_EQ(row("8000123456789")["colli"].toDouble(), 7);
  EXPECT_EQ(s->totqw->text(), "7");
}

// The packs proposed (1, or the order's own by article code) give way to the
// first key typed; Enter alone orders them.
TEST_F(CustomerEntry, TypingAfterTheProposedPacksReplacesThem) {
  article(4711, "8000123456789", "PASTA PENNE");
  const struct {
    bool byCode;  // reached by its article code, with 4 packs on the order
    const char* typed;
    double colli;
  } cases[] = {{false, "", 1}, {false, "3", 3}, {true, "", 4}, {true, "6", 6}};
  velto02b* s = open();
  ASSERT_TRUE(s);
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("by code %1, typed '%2'").arg(c.byCode).arg(c.typed).toStdString());
    // Each case starts from an empty order, so the row checked is the one this case writes.
    data()->execute("DELETE FROM ordine");
    if (c.byCode) {
      // Only the code path needs a listed row, for it to propose its 4 packs.
      listRow("8000123456789", 4);
      type(s->codcasaw, "4711");
    } else {
      type(s->eanw, "8000123456789");
    }
    ASSERT_EQ(QApplication::focusWidget(), s->quanw);
    // With nothing typed the proposed packs are ordered, 1 after a scan and 4 after the code; a
    // typed digit replaces them.
    testing_support::typeAtFocus(c.typed);
    EXPECT_DOUBLE_EQ(row("8000123456789")["colli"].toDouble(), c.colli);
  }
}

TEST_F(CustomerEntry, AnEanWithoutAPriceListRowSaysSo) {
  // The EAN points at article 99, which listi01 lacks.
  data()->insert("codean", {{"eanare", "8000000000011"}, {"codare", 99}});
  velto02b* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000011");
  EXPECT_EQ(s->descrw->text(), kMissing);
  // Focus stays on the EAN box, ready for another scan.
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

TEST_F(CustomerEntry, OpenedOnARowItShowsThePacksOfTheOrderAndTheLastOrderDay) {
  article(5, "8000000000011", "FROM THE LIST");
  listRow("8000000000011", 4);
  // Setting eansel before open makes the screen start on that EAN's row.
  Modulo1.eansel = "8000000000011";
  velto02b* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->descrw->text(), "FROM THE LIST");
  EXPECT_EQ(s->quanw->text(), "4");
  EXPECT_EQ(s->dtorprw->text(), "05/03/2024");
  EXPECT_EQ(s->Prezzow->text(), "3,00");
  // A later scan of the same EAN does not bring the packs back.
  s->quanw->setText("1");
  type(s->eanw, "8000000000011");
  EXPECT_EQ(s->quanw->text(), "1");
}

// ---- description search -------------------------------------------------------------

TEST_F(CustomerEntry, TypingSearchesAtEveryLetterAndForgetsTheCustomer) {
  article(1, "8000000000011", "PASTA CORTA");
  article(2, "8000000000028", "SPAGHETTI");
  article(3, "8000000000035", "CAPPERI");
  article(4, "8000000000042", "APPLE");  // P and A, but not together
  // A customer chosen beforehand, which the search resets to 0.
  Modulo1.clisel = 7;
  velto02b* s = open();
  ASSERT_TRUE(s);
  // The first click opens the grid; each letter typed afterwards runs the search again.
  click(s->descrw);
  ASSERT_TRUE(s->Frame2->isVisible());
  QTest::keyClicks(s->descrw, "P");
  // Every article contains a P, and the results come sorted by description.
  EXPECT_EQ(listed(s), QStringList({"APPLE", "CAPPERI", "PASTA CORTA", "SPAGHETTI"}));
  QTest::keyClicks(s->descrw, "A");
  // PA must be adjacent, so APPLE and CAPPERI drop out.
  EXPECT_EQ(listed(s), QStringList({"PASTA CORTA", "SPAGHETTI"}));
  EXPECT_EQ(s->flex1->textMatrix(0, 1), "Codice");
  EXPECT_EQ(s->flex1->textMatrix(0, 3), "UM");
  // Width 0 hides the code column while the description takes 8500.
  EXPECT_EQ(s->flex1->colWidth(1), 0);
  EXPECT_EQ(s->flex1->colWidth(2), 8500);
  EXPECT_EQ(Modulo1.clisel, 0);
  EXPECT_EQ(s->descrw->backColor(), 0xFFFFu);
}

TEST_F(CustomerEntry, TheTypedTextIsMatchedLiterallyIgnoringCase) {
  article(1, "8000000000011", "SUCCO 100% ARANCIA");
  article(2, "8000000000028", "SUCCO 1000 ML");
  article(3, "8000000000035", "OLIO_EXTRA");
  article(4, "8000000000042", "OLIO EXTRA");
  article(5, "8000000000059", "VINO D'ABRUZZO \"DOC\"");
  article(6, "8000000000066", "PANE\\FORNO");
  article(7, "8000000000073", "PANE FORNO");
  // Each typed text holds a character that is special in SQL LIKE patterns or in quoting, and a
  // neighbour article shows what a pattern reading would match: 100% would also take SUCCO 1000
  // ML, and o_e would also take OLIO EXTRA.
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {
      {"100%", {"SUCCO 100% ARANCIA"}},
      {"o_e", {"OLIO_EXTRA"}},
      {"d'abr", {"VINO D'ABRUZZO \"DOC\""}},
      {"\"doc\"", {"VINO D'ABRUZZO \"DOC\""}},
      {"e\\f", {"PANE\\FORNO"}},
      {"succo", {"SUCCO 100% ARANCIA", "SUCCO 1000 ML"}},
  };
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);  // the grid opens
  ASSERT_TRUE(s->Frame2->isVisibleTo(s));
  for (const Case& c : cases) {
    s->descrw->clear();
    QTest::keyClicks(s->descrw, c.typed);
    EXPECT_EQ(listed(s), c.found) << "typed " << c.typed;
    // No message either, so the quotes in the typed text reach the search without any error.
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  }
  // Enter searches the same way, with every field of the price list.
  s->descrw->setText("100%");
  // Enter runs the search that fills every field, with the same literal matching.
  QTest::keyClick(s->descrw, Qt::Key_Return);
  EXPECT_EQ(listed(s), QStringList({"SUCCO 100% ARANCIA"}));
}

TEST_F(CustomerEntry, AccentedCapitalsAreFoundAndSortedWithTheirLowerCase) {
  article(1, "8000000000011", "ÈCLAIR VANIGLIA");
  article(2, "8000000000028", "CAFFÈ MOKA");
  article(3, "8000000000035", "caffè macinato");
  article(4, "8000000000042", "PERÙ CAFFÈ");
  article(5, "8000000000059", "èclair cioccolato");
  article(6, "8000000000066", "CAFFE ORZO");
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);  // the grid opens
  // Matching lowercases both sides, so È equals è. Sorting compares the lowercase text character
  // by character, so caffè macinato comes before CAFFÈ MOKA, and the typed caffè does not find
  // CAFFE ORZO.
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {
      {"caffè", {"caffè macinato", "CAFFÈ MOKA", "PERÙ CAFFÈ"}},
      {"perù", {"PERÙ CAFFÈ"}},
      {"ÈCLAIR", {"èclair cioccolato", "ÈCLAIR VANIGLIA"}},
  };
  for (const Case& c : cases) {
    s->descrw->clear();
    // The typed text is converted from UTF-8 and sent as key events, so each accented letter
    // arrives as one key.
    testing_support::typeKeys(s->descrw, QString::fromUtf8(c.typed));
    EXPECT_EQ(listed(s), c.found) << "typed " << c.typed;
  }
  // Enter on an empty box sorts every article the same way.
  s->descrw->clear();
  QTest::keyClick(s->descrw, Qt::Key_Return);
  // CAFFE ORZO comes first because plain e sorts before è, and the È articles come last because è
  // sorts after every plain letter, the P of PERÙ included.
  EXPECT_EQ(listed(s), QStringList({"CAFFE ORZO", "caffè macinato", "CAFFÈ MOKA", "PERÙ CAFFÈ", "èclair cioccolato",
                                    "ÈCLAIR VANIGLIA"}));
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
}

TEST_F(CustomerEntry, EnterListsTheSameArticlesWithEveryFieldAndAnEmptyBoxListsAll) {
  article(1, "8000000000011", "PASTA CORTA");
  article(2, "8000000000028", "SPAGHETTI");
  article(3, "8000000000035", "RISO");
  // An article with no description still counts in the full list.
  data()->insert("listi01", {{"codart", 4}});  // no description
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);  // the grid opens
  QTest::keyClicks(s->descrw, "pa");
  // Kept so the rows Enter gives can be compared with those typing gave.
  const QStringList typing = listed(s);
  QTest::keyClick(s->descrw, Qt::Key_Return);
  EXPECT_EQ(s->descrw->text(), "pa");
  EXPECT_EQ(s->flex1->textMatrix(0, 1), "codart");
  EXPECT_EQ(s->flex1->textMatrix(0, 2), "desart");
  // Fields start at column 1, so the count is one more than the number of fields in listi01.
  EXPECT_EQ(s->flex1->cols(), 1 + data()->query("SELECT * FROM listi01").fieldCount());
  EXPECT_EQ(listed(s), typing);
  EXPECT_EQ(listed(s), QStringList({"PASTA CORTA", "SPAGHETTI"}));

  s->descrw->clear();
  QTest::keyClick(s->descrw, Qt::Key_Return);
  // The header plus all four articles, the one without a description included.
  EXPECT_EQ(s->flex1->rows(), 5);
}

TEST_F(CustomerEntry, ClickingTheDescriptionOpensTheGridOnEveryArticleAndClickingAgainClosesIt) {
  article(1, "8000000000011", "PASTA CORTA");
  article(2, "8000000000028", "SPAGHETTI");
  data()->insert("listi01", {{"codart", 3}});  // no description
  velto02b* s = open();
  ASSERT_TRUE(s);
  type(s->eanw, "8000000000028");
  ASSERT_EQ(s->descrw->text(), "SPAGHETTI");
  // The click empties the description the scan had filled, then opens the grid.
  click(s->descrw);
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_TRUE(s->Frame2->isVisible());
  EXPECT_EQ(listed(s), QStringList({"PASTA CORTA", "SPAGHETTI"}));
  // A second click on the description hides the grid.
  click(s->descrw);
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_EQ(s->descrw->text(), "");
}

TEST_F(CustomerEntry, TheFirstTapOnAnEmptyDescriptionShowsThePriceListOfTheLoad) {
  article(2, "8000000000028", "SPAGHETTI");
  article(1, "8000000000011", "PASTA CORTA");
  data()->insert("listi01", {{"codart", 3}});  // no description: the load lists it too
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  ASSERT_TRUE(s->Frame2->isVisible());
  EXPECT_EQ(s->flex1->textMatrix(0, 2), "desart");
  // Rows come by description with the undescribed article first, so the codes read 3, 1, 2
  // although they were inserted 2, 1, 3.
  EXPECT_EQ(listed(s, 1), QStringList({"3", "1", "2"}));
  EXPECT_EQ(s->flex1->colWidth(2), 8500);
  // A pick from it reads the code in column 1.
  s->flex1->clickCell(3, 2);
  EXPECT_EQ(s->eanw->text(), "8000000000028");
  EXPECT_EQ(s->descrw->text(), "SPAGHETTI");
}

TEST_F(CustomerEntry, APickFillsThePanelThroughTheArticlesEanAndClosesTheGrid) {
  article(1, "8000000000011", "PASTA CORTA");
  data()->insert("listi01", {{"codart", 2}, {"desart", "PASTA SENZA EAN"}});
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  QTest::keyClicks(s->descrw, "PASTA");
  ASSERT_EQ(listed(s), QStringList({"PASTA CORTA", "PASTA SENZA EAN"}));
  // Row 1 is PASTA CORTA, which has an EAN.
  s->flex1->clickCell(1, 2);
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), "PASTA CORTA");
  EXPECT_EQ(s->Prezzow->text(), "3,00");

  click(s->descrw);
  QTest::keyClicks(s->descrw, "SENZA");
  // PASTA SENZA EAN has no codean row, so the pick closes the grid but fills nothing.
  s->flex1->clickCell(1, 2);
  EXPECT_TRUE(s->Frame2->isHidden());
  EXPECT_EQ(s->codcasaw->text(), "");
  EXPECT_EQ(s->Prezzow->text(), "");
}

// ---- writing the row ----------------------------------------------------------------

TEST_F(CustomerEntry, ARowCarriesTheArticlesVatDepartmentAndGroup) {
  // VAT 4, department 3 and group 12, so the cost is 1,25 × 1,04 = 1,30.
  article(4711, "8000000000011", "PASTA CORTA", "4", 3, 12);
  // gruppo starts at 99 so that writing the row visibly replaces it with the article's group.
  Modulo1.gruppo = 99;
  velto02b* s = open();
  ASSERT_TRUE(s);
  order(s, "8000000000011", "2");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  db::Recordset r = row("8000000000011");
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["codcasa"].toLongLong(), 4711);
  EXPECT_EQ(r["descrizione"].toString(), "PASTA CORTA");
  EXPECT_EQ(r["unitam"].toString(), "PZ");
  EXPECT_DOUBLE_EQ(r["prezzo"].toDouble(), 1.30);
  EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 2);
  EXPECT_DOUBLE_EQ(r["imballo"].toDouble(), 6);
  // quantita is packs times imballo: 2 × 6 = 12.
  EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 12);
  EXPECT_EQ(r["iva"].toString(), "4 ");  // two characters
  EXPECT_EQ(r["desfor"].toString(), ".");
  EXPECT_EQ(r["desgru"].toString(), ".");
  EXPECT_EQ(r["codrep"].toLongLong(), 3);
  EXPECT_EQ(r["codgru"].toLongLong(), 12);
  // Customer rows leave tipord null, while the store's department lists carry a letter such as T.
  EXPECT_TRUE(r["tipord"].isNull());
  EXPECT_EQ(Modulo1.gruppo, 12);
  // The panel is cleared, the total counts the row, the next scan can come.
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->totqw->text(), "2");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

TEST_F(CustomerEntry, ARowWithoutAPriceListRowTakesNothingOfTheRowBefore) {
  article(1, "8000000000011", "PASTA CORTA", "4", 3, 12);
  // An EAN whose article the price list does not know, and one not known at all.
  data()->insert("codean", {{"eanare", "8000000000028"}, {"codare", 2}});
  // An article of the price list without codes of its own.
  article(3, "8000000000035", "SFUSO", db::Value(), db::Value(), db::Value());
  velto02b* s = open();
  ASSERT_TRUE(s);
  // A full row goes first, so anything carried over from it would show on the rows that follow.
  order(s, "8000000000011", "1");
  // EAN ...28 has a codean row but no price-list row, ...42 is unknown, and ...35 has a price-list
  // row with null VAT, department and group.
  for (const char* ean : {"8000000000028", "8000000000042", "8000000000035"}) {
    order(s, ean, "2");
    db::Recordset r = row(ean);
    ASSERT_FALSE(r.eof()) << ean;
    EXPECT_TRUE(r["iva"].isNull()) << ean << " " << r["iva"].toString().toStdString();
    // codgru comes out 0 rather than null, unlike iva and codrep.
    EXPECT_EQ(r["codgru"].toLongLong(), 0) << ean;
    EXPECT_TRUE(r["codrep"].isNull()) << ean;
  }
  EXPECT_EQ(row("8000000000042")["descrizione"].toString(), kMissing);
}

TEST_F(CustomerEntry, ConfirmingAListedEanReplacesItsPacks) {
  article(1, "8000000000011", "PASTA CORTA");
  listRow("8000000000099", 4);  // another customer's order, not yet posted
  velto02b* s = open();
  ASSERT_TRUE(s);
  // The total is 4 + 5 = 9.
  order(s, "8000000000011", "5");
  EXPECT_EQ(s->totqw->text(), "9");
  // Replacing the 5 with 3 leaves two rows and a total of 4 + 3 = 7.
  order(s, "8000000000011", "3");
  EXPECT_EQ(rows(), 2);
  EXPECT_DOUBLE_EQ(row("8000000000011")["colli"].toDouble(), 3);
  EXPECT_EQ(s->totqw->text(), "7");
  // Conferma writes the same way.
  type(s->eanw, "8000000000011");
  s->quanw->setText("6");
  // Command5 is Conferma: the row becomes 6 and the total 4 + 6 = 10.
  click(s->Command5);
  EXPECT_DOUBLE_EQ(row("8000000000011")["colli"].toDouble(), 6);
  EXPECT_EQ(s->totqw->text(), "10");
}

TEST_F(CustomerEntry, QuantityLimits) {
  article(1, "8000000000011", "PASTA CORTA");
  velto02b* s = open();
  ASSERT_TRUE(s);
  // 10000 packs are refused as excessive. The EAN stays for a retry, the quantity goes back to 1
  // and the description is cleared.
  order(s, "8000000000011", "10000");
  EXPECT_EQ(drive.msg.lastText(), kExcessive);
  EXPECT_EQ(drive.msg.lastStyle(), 16);
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->descrw->text(), "");

  drive.msg.clear();
  // 999999 gets the wrong-quantity message instead of the excessive one.
  order(s, "8000000000011", "999999");
  EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
  EXPECT_EQ(rows(), 0);

  drive.msg.clear();
  // 9999 is written with no message.
  order(s, "8000000000011", "9999");
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_DOUBLE_EQ(row("8000000000011")["colli"].toDouble(), 9999);
}

TEST_F(CustomerEntry, ConfermaRefusesABlankEanOrANoughtQuantity) {
  article(1, "8000000000011", "PASTA CORTA");
  struct Case {
    const char* ean;
    const char* packs;
  } cases[] = {{"", "3"}, {"8000000000011", "0"}, {"8000000000011", "x2"}, {"8000000000011", ""}};
  velto02b* s = open();
  ASSERT_TRUE(s);
  for (const Case& c : cases) {
    drive.msg.clear();
    s->eanw->setText(c.ean);
    s->quanw->setText(c.packs);
    click(s->Command5);
    EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE ! Codice o Q.tà inserite non corrette") << c.ean << "/" << c.packs;
    EXPECT_EQ(drive.msg.lastStyle(), 0);
    // Each refusal proposes 1 again and puts focus back on the quantity.
    EXPECT_EQ(s->quanw->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), s->quanw);
    EXPECT_EQ(rows(), 0);
  }
}

TEST_F(CustomerEntry, EliminaDeletesTheEansRowAndRecountsTheTotal) {
  article(1, "8000000000011", "PASTA CORTA");
  listRow("8000000000011", 5);
  listRow("8000000000028", 2);
  velto02b* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->totqw->text(), "7");
  type(s->eanw, "8000000000011");
  // Command12 is Elimina: the scanned EAN's row goes and the total drops from 7 to 7 - 5 = 2.
  click(s->Command12);
  EXPECT_EQ(rows(), 1);
  EXPECT_TRUE(row("8000000000011").eof());
  EXPECT_EQ(s->totqw->text(), "2");
  // Unlike a write, which proposes 1, deleting empties the quantity too.
  for (auto* b : {s->eanw, s->quanw, s->descrw, s->codcasaw, s->imballow})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(CustomerEntry, GridReopenedAfterRowsWereWrittenListsWhatTheClearedBoxSearched) {
  article(1, "8000000000011", "PASTA CORTA");
  article(2, "8000000000028", "SPAGHETTI");
  velto02b* s = open();
  ASSERT_TRUE(s);
  click(s->descrw);
  QTest::keyClicks(s->descrw, "spa");
  EXPECT_EQ(listed(s), QStringList({"SPAGHETTI"}));
  click(s->descrw);  // closes, the text stays
  ASSERT_FALSE(s->Frame2->isVisibleTo(s));
  type(s->eanw, "8000000000011");
  QTest::keyClick(s->eanw, Qt::Key_Return);
  type(s->quanw, "2");
  QTest::keyClick(s->quanw, Qt::Key_Return);  // the written row clears the description
  ASSERT_EQ(s->descrw->text(), "");
  // Reopening searches the now empty box, so every article is listed rather than the earlier spa
  // result.
  click(s->descrw);
  EXPECT_EQ(listed(s), QStringList({"PASTA CORTA", "SPAGHETTI"}));
}

}  // namespace
