/*
 * Tests for the inventory entry screen velto05, run on the StockTest fixture. Each test seeds
 * articles, EANs and counted rows, sets Modulo1 fields, opens the screen and drives it by typing,
 * tapping and clicking. It then checks the boxes, the focus, the inventario rows and the messages
 * the drive records. Modulo1 fields the screen reads when it loads, such as numope, eansel and
 * dbdati, must be set before open(). Parameterised suites cover short internal codes, weighed
 * codes, quantity limits and the down arrow.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "stock/velto05.h"
#include "stock/velto05er.h"
#include "stock/velto06.h"
#include "stock_fixture.h"

using namespace stock_testing;

namespace {

// CountEntry adds the screen's own helpers to the fixture: opening velto05, tapping its keypad and
// entering a count.
class CountEntry : public StockTest {
 protected:
  velto05* open() {
    velto05* s = testing_support::openScreen<velto05>();
    // EXPECT rather than ASSERT because open() returns a value; a failed open marks the test
    // failed and hands back null.
    EXPECT_TRUE(s);
    return s;
  }
  // The keypad, as staff tap a quantity.
  static void tap(velto05* s, const QString& keys) {
    for (QChar k : keys) {
      // The comma maps to Command16 and the digits to the table below; any other character leaves
      // key null.
      forms::CommandButton* key = k == ',' ? s->Command16 : nullptr;
      // The keypad buttons are not numbered in digit order ('7' is Command2, '0' is Command14), so
      // the table is the only mapping.
      const std::pair<char, forms::CommandButton*> digits[] = {
          {'0', s->Command14}, {'1', s->Command4}, {'2', s->Command6}, {'3', s->Command7},
          {'4', s->Command8},  {'5', s->Command9}, {'6', s->Command11}, {'7', s->Command2},
          {'8', s->Command3},  {'9', s->Command10}};
      for (auto [c, b] : digits)
        if (k == QChar(c)) key = b;
      // ASSERT_TRUE here returns only from tap; the test is marked failed, but its caller goes on.
      ASSERT_TRUE(key) << "no key " << k.toLatin1();
      click(key);
    }
  }
  // A scan, a quantity and Enter in the quantity box.
  void count(velto05* s, const QString& code, const QString& quantity) {
    type(s->eanw, code);
    type(s->quanw, quantity);
  }
};

// ---- opening -----------------------------------------------------------------

TEST_F(CountEntry, OpensForTheOperatorWithTheTotalOfItsOwnRows) {
  // Operator 1's rows give 2 + 1,5 = 3,5; operator 2's 40 is left out of the total.
  counted("8000000000011", 1, 1, 2);
  counted("8000000000028", 2, 1, 1.5);
  counted("8000000000011", 1, 2, 40);
  // artsel is non-zero before opening so the test can show that loading resets it to 0.
  Modulo1.artsel = 9;
  velto05* s = open();
  EXPECT_EQ(s->windowTitle(), "Immissione Inventario");
  EXPECT_EQ(s->operw->text(), "1");
  EXPECT_EQ(s->totqw->text(), "3,5");
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(focused(), s->eanw);
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(CountEntry, WithoutTheDataDatabaseTheLoadSaysSoAndStaysEmpty) {
  // With no data database, loading reports kNoArchive once and fills nothing; listino keeps its
  // blank two-character value.
  Modulo1.dbdati.clear();
  // A handed-over code is set as well, to show it isn't looked up without the database.
  Modulo1.eansel = "8000000000011";
  velto05* s = open();
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->totqw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(Modulo1.listino.str(), "  ");
}

TEST_F(CountEntry, OpensOnTheCodeAListHandsOverWithTheOperatorsCount) {
  // The fields map in order to codcasaw, eanw, descrw, Prezzow, costow, Text1 and imballow, as the
  // checks below show.
  article({4711, "8000000000011", "PASTA PENNE 500G", 12.9, 1234.5, 1.5, 24});
  counted("8000000000011", 4711, 1, 7);
  // Operator 2's 99 is never shown; qinvw holds only operator 1's 7.
  counted("8000000000011", 4711, 2, 99);
  Modulo1.eansel = "8000000000011";
  velto05* s = open();
  EXPECT_EQ(s->eanw->text(), "8000000000011");
  EXPECT_EQ(s->descrw->text(), "PASTA PENNE 500G");
  EXPECT_EQ(s->codcasaw->text(), "4711");
  EXPECT_EQ(s->imballow->text(), "24");
  // Amounts are shown with a dot for thousands and two decimals after the comma.
  EXPECT_EQ(s->costow->text(), "1.234,50");
  EXPECT_EQ(s->Prezzow->text(), "12,90");
  EXPECT_EQ(s->Text1->text(), "1,50");
  EXPECT_EQ(s->qinvw->text(), "7");
}

// ---- scanning --------------------------------------------------------------------

TEST_F(CountEntry, AScanFillsThePanelAndMovesToTheQuantity) {
  article({12, "0800123456789", "LATTE INTERO 1L", 1.49, 0.95, 22.75, 12});
  velto05* s = open();
  type(s->eanw, "800123456789");  // twelve digits: a leading zero
  EXPECT_EQ(s->eanw->text(), "0800123456789");
  EXPECT_EQ(s->descrw->text(), "LATTE INTERO 1L");
  EXPECT_EQ(s->codcasaw->text(), "12");
  EXPECT_EQ(s->imballow->text(), "12");
  EXPECT_EQ(s->costow->text(), "0,95");
  EXPECT_EQ(s->Prezzow->text(), "1,49");
  EXPECT_EQ(s->Text1->text(), "22,75");
  EXPECT_EQ(s->qinvw->text(), "");
  EXPECT_EQ(focused(), s->quanw);
  // artsel takes the article code of the last successful scan.
  EXPECT_EQ(Modulo1.artsel, 12);
}

struct InternalCase {
  const char* name;
  // The codes become articles whose EAN is 8000000000000 plus the code.
  std::vector<qlonglong> codes;  // articles with an EAN, each 80000000000 + code
  // This is the EAN that ends up in the code box.
  const char* shown;             // the code box afterwards
};

class InternalCode : public CountEntry, public ::testing::WithParamInterface<InternalCase> {};

// 1234567 is tried as the article 1234567, then 123456, then 12345, then as
// the EAN 0000001234567.
TEST_P(InternalCode, ShortNumbersAreArticleCodesFirst) {
  // Code 123456 gets EAN 8000000123456, which is what the box shows when that fallback wins.
  for (qlonglong code : GetParam().codes)
    article({code, QString::number(8000000000000 + code), QString("ART %1").arg(code)});
  // This EAN is 1234567 zero-filled to 13 digits, the last fallback; it is found only when no
  // article code matches.
  article({99, "0000001234567", "AS AN EAN"});
  velto05* s = open();
  type(s->eanw, "1234567");
  EXPECT_EQ(s->eanw->text(), GetParam().shown);
  EXPECT_EQ(focused(), s->quanw);
}

// Each case drops the longest remaining candidate, so the next shorter one wins; with no articles
// the zero-filled EAN is found.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, InternalCode,
    ::testing::Values(InternalCase{"whole", {1234567, 123456, 12345}, "8000001234567"},
                      InternalCase{"last_digit_left_out", {123456, 12345}, "8000000123456"},
                      InternalCase{"two_digits_left_out", {12345}, "8000000012345"},
                      InternalCase{"as_an_ean", {}, "0000001234567"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountEntry, ACodeMissingFromTheEanTableSaysSoAndKeepsTheFocus) {
  velto05* s = open();
  // No EAN row holds this code.
  type(s->eanw, "8000000000998");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(focused(), s->eanw);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);  // chiaro ran
  // Letters and quotes are part of the code, never of the query.
  type(s->eanw, "AB'C");
  EXPECT_EQ(s->eanw->text(), "AB'C");
  EXPECT_EQ(s->descrw->text(), kMissing);
  // No message means the quote reached the lookup as data without making the statement fail.
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
}

// ---- weighed codes ------------------------------------------------------------------

struct WeighedCase {
  const char* name;
  const char* code;
  double przpub;
  const char* before;  // the quantity box before the scan
  // The quantity box expected after the scan.
  const char* quantity;
};

class Weighed : public CountEntry, public ::testing::WithParamInterface<WeighedCase> {};

// Characters 8 to 12 are an amount in cents; divided by the selling price it
// is the weight, rounded to grams with halves to the even gram.
TEST_P(Weighed, TheAmountBecomesAWeight) {
  // The seven digits 2123456 in this EAN are the ones every weighed code below begins with.
  article({500, "2123456000000", "PROSCIUTTO COTTO", GetParam().przpub, 8.0, 30.0, 1});
  velto05* s = open();
  s->quanw->setText(GetParam().before);
  type(s->eanw, GetParam().code);
  EXPECT_EQ(s->quanw->text(), GetParam().quantity);
  EXPECT_EQ(s->eanw->text(), GetParam().code);  // price digits and all
  EXPECT_EQ(s->descrw->text(), "PROSCIUTTO COTTO");
  EXPECT_EQ(s->codcasaw->text(), "500");
  EXPECT_EQ(Modulo1.artsel, 500);
  // After a weighed scan eansel is blanked to 13 spaces, while artsel holds the article.
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(focused(), s->quanw);
}

// For half_kilo, digits 8 to 12 are 00645, so 6,45 / 12,90 = 0,5. 00005 gives 0,05 / 8 = 0,00625,
// which becomes 0,006, and 00003 gives 0,00375, which becomes 0,004. With no price an empty box
// becomes 1 and a filled one is kept; letters in the amount give 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Weighed,
    ::testing::Values(WeighedCase{"half_kilo", "2123456006458", 12.90, "", "0,5"},
                      WeighedCase{"half_gram_down_to_even", "2123456000058", 8.0, "", "0,006"},  // 0,00625
                      WeighedCase{"half_gram_up_to_even", "2123456000038", 8.0, "", "0,004"},    // 0,00375
                      WeighedCase{"no_price_empty_box", "2123456006458", 0.0, "", "1"},
                      WeighedCase{"no_price_keeps_the_box", "2123456006458", 0.0, "3", "3"},
                      WeighedCase{"letters_for_the_amount", "21234560A4X58", 12.90, "", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountEntry, WeighedCountsOfOneArticleAddUpInTheRowOfTheFirstCode) {
  article({500, "2123456000000", "PROSCIUTTO COTTO", 12.90, 8.0, 30.0, 1});
  velto05* s = open();
  type(s->eanw, "2123456006458");
  // Enter on the proposed weight confirms it unchanged.
  type(s->quanw, s->quanw->text());
  ASSERT_EQ(rows(), 1);
  db::Recordset r = rowOf(500);
  EXPECT_EQ(r["eanrig"].toString(), "2123456006458");
  EXPECT_EQ(r["colli"].toDouble(), 0.5);
  EXPECT_EQ(r["quantita"].toDouble(), 0.5);
  EXPECT_EQ(r["descrizione"].toString(), "PROSCIUTTO COTTO");

  // 01290 is 12,90, which at 12,90 a kilo is 1 kg; it adds to the first code's row, so 0,5 + 1 =
  // 1,5.
  type(s->eanw, "2123456012900");  // 1 kg
  EXPECT_EQ(s->quanw->text(), "1");
  click(s->Command5);
  ASSERT_EQ(rows(), 1);
  r = rowOf(500);
  EXPECT_EQ(r["eanrig"].toString(), "2123456006458");
  EXPECT_EQ(r["colli"].toDouble(), 1.5);
  EXPECT_EQ(s->totqw->text(), "1,5");
}

// The weight a code proposes gives way to the first key, tapped or typed;
// the keys after it add to it, and Enter alone counts the weight.
TEST_F(CountEntry, TheFirstKeyAfterAWeightReplacesIt) {
  article({500, "2123456000000", "PROSCIUTTO COTTO", 12.90, 8.0, 30.0, 1});
  const struct {
    const char* tapped;  // on the keypad, then "Conferma"
    const char* typed;   // on the keyboard, then Enter
    double counted;
  } cases[] = {{"2", "", 2}, {"2,5", "", 2.5}, {"", "3", 3}, {"", "", 0.5}};
  velto05* s = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("tapped '%1' typed '%2'").arg(c.tapped, c.typed).toStdString());
    // Rows are cleared each round, so every case checks one fresh row.
    data()->execute("DELETE FROM inventario");
    type(s->eanw, "2123456006458");  // half a kilo
    ASSERT_EQ(focused(), s->quanw);
    // An empty tapped string selects the keyboard path.
    if (*c.tapped) {
      tap(s, c.tapped);
      click(s->Command5);
    } else {
      testing_support::typeAtFocus(c.typed);
    }
    ASSERT_EQ(rows(), 1);
    EXPECT_DOUBLE_EQ(rowOf(500)["colli"].toDouble(), c.counted);
  }
}

TEST_F(CountEntry, AWeighedCodeTakesTheArticleWhoseEanHoldsItsFirstSevenDigits) {
  // Anywhere in the EAN; an EAN that begins with them, or is them
  // zero-filled, before one that holds them further on.
  article({1, "8021234560006", "HOLDS THEM INSIDE", 10.0});
  velto05* s = open();
  // 10,00 divided by this article's price of 10,00 proposes 1.
  type(s->eanw, "2123456010000");  // 10,00 of it
  EXPECT_EQ(s->descrw->text(), "HOLDS THEM INSIDE");
  EXPECT_EQ(s->quanw->text(), "1");

  // 10,00 / 5,00 = 2; the zero-filled EAN wins over the earlier one that holds the digits further
  // in.
  article({2, "0000002123456", "ZERO-FILLED", 5.0});
  type(s->eanw, "2123456010000");
  EXPECT_EQ(s->descrw->text(), "ZERO-FILLED");
  EXPECT_EQ(s->quanw->text(), "2");

  // A row without an article is passed over.
  ean("2123457000000", 0);
  article({3, "8000021234570", "THE ONE WITH AN ARTICLE", 4.0});
  s->quanw->clear();
  // 4,00 / 4,00 = 1.
  type(s->eanw, "2123457004000");  // 4,00
  EXPECT_EQ(s->descrw->text(), "THE ONE WITH AN ARTICLE");
  EXPECT_EQ(s->quanw->text(), "1");
}

TEST_F(CountEntry, AWeighedCodeWhoseDigitsMatchNothingIsAnEan) {
  article({7, "2999999123457", "NOT WEIGHED AFTER ALL"});
  velto05* s = open();
  // No EAN holds 2888888, so the code is looked up whole as an EAN and isn't found.
  type(s->eanw, "2888888000000");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(focused(), s->eanw);
  // The same code whole in the EAN table: the rule finds it by its digits.
  type(s->eanw, "2999999123457");
  EXPECT_EQ(s->descrw->text(), "NOT WEIGHED AFTER ALL");
}

// ---- confirming -------------------------------------------------------------------------

TEST_F(CountEntry, CountsOfAnArticleAddUpInOneRowPerOperatorWhateverItsEan) {
  article({4711, "8000000000011", "PASTA PENNE 500G", 2.0, 1.25, 20.0, 24});
  // A second EAN for the same article, used below to show both counts land in one row.
  ean("8000000000028", 4711);
  counted("8000000000011", 4711, 2, 10);  // another operator's count stays apart
  velto05* s = open();
  type(s->eanw, "8000000000011");
  tap(s, "2");
  click(s->Command5);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(s->descrw->text(), "");
  EXPECT_EQ(s->codcasaw->text(), "");
  EXPECT_EQ(s->imballow->text(), "");
  EXPECT_EQ(s->costow->text(), "1,25");  // the last article's prices stay
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  EXPECT_EQ(focused(), s->eanw);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(Modulo1.artsel, 4711);

  type(s->eanw, "8000000000028");  // the article's other EAN
  EXPECT_EQ(s->descrw->text(), "PASTA PENNE 500G");
  tap(s, "1,5");
  EXPECT_EQ(s->quanw->text(), "1,5");
  // Enter in the quantity box confirms just as Conferma does.
  QTest::keyClick(s->quanw, Qt::Key_Return);

  ASSERT_EQ(rows(), 2);
  db::Recordset r = rowOf(4711);
  EXPECT_EQ(r["eanrig"].toString(), "8000000000011");
  // 2 + 1,5 = 3,5, stored on the row whose eanrig is the first EAN scanned.
  EXPECT_EQ(r["colli"].toDouble(), 3.5);
  EXPECT_EQ(r["quantita"].toDouble(), 3.5);
  EXPECT_EQ(r["descrizione"].toString(), "PASTA PENNE 500G");
  EXPECT_EQ(r["unitam"].toString(), "PZ");
  EXPECT_EQ(r["prezzo"].toDouble(), 1.1);
  EXPECT_EQ(r["imballo"].toDouble(), 24.0);
  EXPECT_EQ(r["iva"].toString(), "10");
  EXPECT_EQ(r["desfor"].toString(), "FORNITORE");
  EXPECT_EQ(r["desgru"].toString(), "GRUPPO");
  EXPECT_EQ(s->totqw->text(), "3,5");
  // Operator 2's row keeps its 10.
  EXPECT_EQ(rowOf(4711, 2)["colli"].toDouble(), 10.0);
}

// An older terminal or the back office can leave two rows of one article:
// the count goes on the first, the other stays as it is.
TEST_F(CountEntry, ACountGoesOnTheFirstOfTwoRowsOfTheArticle) {
  article({4711, "8000000000011", "PASTA PENNE 500G"});
  ean("8000000000028", 4711);
  counted("8000000000011", 4711, 1, 7);
  counted("8000000000028", 4711, 1, 3);
  velto05* s = open();
  count(s, "8000000000028", "2");
  // Ordering by rowid makes r[0] the first row: its 7 + 2 = 9, and the second row stays at 3.
  const auto r = data()->query("SELECT eanrig, colli, quantita FROM inventario ORDER BY rowid").rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][0].toString(), "8000000000011");
  EXPECT_EQ(r[0][1].toDouble(), 9.0);
  EXPECT_EQ(r[0][2].toDouble(), 9.0);
  EXPECT_EQ(r[1][1].toDouble(), 3.0);
  EXPECT_EQ(r[1][2].toDouble(), 3.0);
}

TEST_F(CountEntry, TextsAreCutToTheirFieldsAndAnEmptyCountTakesTheQuantity) {
  article({1, "8000000000011", QString(40, 'D')});
  data()->execute("UPDATE listi01 SET desfor = ?, desgru = ? WHERE codart = 1",
                  {db::Value(QString(40, 'F')), db::Value(QString(30, 'G'))});
  // The row has no colli or quantita, so the count of 4 is stored as it is.
  data()->insert("inventario", {{"codcasa", 1}, {"eanrig", "8000000000011"}, {"oper", 1}});
  velto05* s = open();
  count(s, "8000000000011", "4");
  db::Recordset r = rowOf(1);
  // Texts are cut to their fields: 35 characters for the description and desfor, 20 for desgru.
  EXPECT_EQ(r["descrizione"].toString(), QString(35, 'D'));
  EXPECT_EQ(r["desfor"].toString(), QString(35, 'F'));
  EXPECT_EQ(r["desgru"].toString(), QString(20, 'G'));
  EXPECT_EQ(r["colli"].toDouble(), 4.0);
  EXPECT_EQ(r["quantita"].toDouble(), 4.0);
}

TEST_F(CountEntry, ANegativeCountSubtracts) {
  article({1, "8000000000011", "ACQUA"});
  counted("8000000000011", 1, 1, 5);
  velto05* s = open();
  count(s, "8000000000011", "-2");
  // 5 + (-2) = 3, in both colli and quantita.
  EXPECT_EQ(rowOf(1)["colli"].toDouble(), 3.0);
  EXPECT_EQ(rowOf(1)["quantita"].toDouble(), 3.0);
  EXPECT_EQ(s->totqw->text(), "3");
}

struct QuantityCase {
  const char* name;
  const char* typed;
  bool viaConferma;
  // A stored value of 0 stands for "no row written".
  double stored;     // 0: nothing written
  bool message;      // "Inserire la Q.tà corretta"
};

class Quantity : public CountEntry, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(Quantity, LimitsOfTheTwoConfirmations) {
  article({1, "8000000000011", "ACQUA"});
  velto05* s = open();
  type(s->eanw, "8000000000011");
  s->quanw->setText(GetParam().typed);
  if (GetParam().viaConferma) click(s->Command5);
  else QTest::keyClick(s->quanw, Qt::Key_Return);
  // A case stores either a row, with focus back on the code, or nothing, with an empty quantity
  // box keeping the focus.
  if (GetParam().stored != 0) {
    EXPECT_EQ(rowOf(1)["colli"].toDouble(), GetParam().stored);
    EXPECT_EQ(focused(), s->eanw);
  } else {
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(s->quanw->text(), "");
    EXPECT_EQ(focused(), s->quanw);
  }
  if (GetParam().message) {
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    // The message is shown with style 0.
    EXPECT_EQ(drive.msg.lastStyle(), 0);
  } else {
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  }
}

// Enter refuses 1500 with the message but takes 1000,5, while Conferma takes 5000. Zero and an
// empty box store nothing and say nothing; letters store nothing and show the message.
INSTANTIATE_TEST_SUITE_P(
    Limits, Quantity,
    ::testing::Values(QuantityCase{"enter_1500", "1500", false, 0, true},
                      QuantityCase{"enter_1000_5", "1000,5", false, 1000.5, false},
                      QuantityCase{"enter_zero", "0", false, 0, false},
                      QuantityCase{"enter_empty", "", false, 0, false},
                      QuantityCase{"enter_letters", "2x", false, 0, true},
                      QuantityCase{"enter_decimal", "0,250", false, 0.25, false},
                      QuantityCase{"conferma_5000", "5000", true, 5000, false},
                      QuantityCase{"conferma_zero", "0", true, 0, false},
                      QuantityCase{"conferma_letters", "abc", true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountEntry, ConfermaWithAnEmptyCodeDoesNothing) {
  article({1, "8000000000011", "ACQUA"});
  velto05* s = open();
  s->quanw->setText("3");
  click(s->Command5);
  EXPECT_EQ(rows(), 0);
  // An empty code stores nothing, leaves the quantity untouched and doesn't open velto05er.
  EXPECT_EQ(s->quanw->text(), "3");
  EXPECT_EQ(forms::loaded<velto05er>(), nullptr);
}

TEST_F(CountEntry, ATypedShortCodeIsZeroFilledOnConfirmation) {
  article({1, "0000012345678", "SHORT CODE"});
  velto05* s = open();
  s->eanw->setText("12345678");  // typed, not scanned
  s->quanw->setText("2");
  click(s->Command5);
  db::Recordset r = rowOf(1);
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r["eanrig"].toString(), "0000012345678");
  EXPECT_EQ(r["colli"].toDouble(), 2.0);
}

TEST_F(CountEntry, TheTotalCountsColliNotQuantita) {
  data()->insert("inventario", {{"codcasa", 1}, {"eanrig", "8000000000011"}, {"colli", 2.0},
                                           {"quantita", 24.0}, {"oper", 1}});
  data()->insert("inventario", {{"codcasa", 2}, {"eanrig", "8000000000028"}, {"quantita", 5.0}, {"oper", 1}});
  velto05* s = open();
  EXPECT_EQ(s->totqw->text(), "2");
}

// ---- a new code forgets the previous article ----------------------------------------------

TEST_F(CountEntry, ACodeThatFindsNoArticleNeverCountsForThePreviousOne) {
  article({4711, "8000000000011", "PASTA", 2.0, 1.25, 20.0, 24});
  counted("8000000000011", 4711, 1, 3);
  velto05* s = open();
  type(s->eanw, "8000000000011");
  ASSERT_EQ(s->codcasaw->text(), "4711");
  type(s->eanw, "8000000000998");  // not in the EAN table
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(s->eanw->text(), "8000000000998");
  // Every article box is emptied, so the earlier 4711 can't be counted by mistake.
  for (auto* b : {s->codcasaw, s->imballow, s->costow, s->Prezzow, s->Text1, s->qinvw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();

  type(s->quanw, "5");
  EXPECT_EQ(rowOf(4711)["colli"].toDouble(), 3.0);
  // The 5 is not added to 4711, whose row stays at 3.
  EXPECT_EQ(rows(), 1);
  EXPECT_NE(forms::loaded<velto05er>(), nullptr);  // asked instead
}

TEST_F(CountEntry, AScanAfterAnUnconfirmedOneShowsTheNewArticle) {
  article({1, "8000000000011", "FIRST"});
  article({2, "8000000000028", "SECOND"});
  counted("8000000000011", 1, 1, 3);
  velto05* s = open();
  type(s->eanw, "8000000000011");
  type(s->eanw, "8000000000028");
  EXPECT_EQ(s->eanw->text(), "8000000000028");
  EXPECT_EQ(s->descrw->text(), "SECOND");
  // qinvw is empty because article 2 has no row for operator 1.
  EXPECT_EQ(s->qinvw->text(), "");
  // A code typed over the panel without Enter is confirmed as that code.
  type(s->eanw, "8000000000011");
  // The code is retyped without Enter; Conferma must store it under article 2, not under article 1
  // that the panel still showed.
  s->eanw->clear();
  QTest::keyClicks(s->eanw, "8000000000028");
  s->quanw->setText("4");
  click(s->Command5);
  EXPECT_EQ(rowOf(1)["colli"].toDouble(), 3.0);
  EXPECT_EQ(rowOf(2)["colli"].toDouble(), 4.0);
}

// ---- the article code box ---------------------------------------------------------------------

TEST_F(CountEntry, AnArticleCodeShowsItsCodeAndCount) {
  article({77, "8000000000011", "BY CODE", 3.0});
  ean("8000000000028", 77);
  velto05* s = open();
  // An article code box lookup fills the panel from the article's first EAN.
  type(s->codcasaw, "77");
  EXPECT_EQ(s->eanw->text(), "8000000000011");  // its first EAN
  EXPECT_EQ(s->descrw->text(), "BY CODE");
  EXPECT_EQ(s->Prezzow->text(), "3,00");
  EXPECT_EQ(focused(), s->quanw);
  type(s->quanw, "2");
  EXPECT_EQ(rowOf(77)["eanrig"].toString(), "8000000000011");

  // Counted already under another EAN: that code and the count.
  data()->execute("UPDATE inventario SET eanrig = '8000000000028'");
  type(s->codcasaw, "77");
  EXPECT_EQ(s->eanw->text(), "8000000000028");
  EXPECT_EQ(s->qinvw->text(), "2");
}

TEST_F(CountEntry, AnArticleCodeBoxWithoutACodeLooksNothingUp) {
  article({1, "8000000000011", "ACQUA"});
  velto05* s = open();
  type(s->eanw, "8000000000011");
  // An empty, non-numeric or negative code blanks the box, gives no message and leaves the scanned
  // article on the panel.
  for (const char* text : {"", "abc", "-5"}) {
    type(s->codcasaw, text);
    EXPECT_EQ(s->codcasaw->text(), "") << text;
    EXPECT_EQ(drive.msg.count(), 0u) << text;
  }
  EXPECT_EQ(s->descrw->text(), "ACQUA");
}

TEST_F(CountEntry, AnArticleCodeWithoutArticleSaysSoWithNoCodeToOffer) {
  ean("8000000000011", 55);  // no price list row
  velto05* s = open();
  type(s->codcasaw, "55");
  // The screen stays loaded and velto05er is not opened.
  EXPECT_EQ(forms::loaded<velto05>(), s);
  EXPECT_EQ(forms::loaded<velto05er>(), nullptr);
  EXPECT_EQ(s->descrw->text(), kMissing);
}

// ---- the down arrow ------------------------------------------------------------------------------

struct BrowseCase {
  const char* name;
  std::vector<const char*> stored;  // eanrig of rows of operators 2 and 1 in turn
  const char* shown;                // the code box afterwards
  bool toQuantity;
};

class Browse : public CountEntry, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(Browse, DownArrowTakesTheSecondGreaterCodeOfAnyOperator) {
  int i = 0;
  for (const char* e : GetParam().stored) {
    article({100 + i, e, QString("ART %1").arg(e)});
    // Rows alternate between operators, starting with operator 2.
    counted(e, 100 + i, i % 2 ? 1 : 2, 1);  // the second greater code is operator 2's
    ++i;
  }
  velto05* s = open();
  // The box is set without a scan; artsel is changed to 5 before the arrow is pressed.
  s->eanw->setText("8000000000010");
  Modulo1.artsel = 5;
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(s->eanw->text(), GetParam().shown);
  EXPECT_EQ(focused() == s->quanw, GetParam().toQuantity);
  EXPECT_EQ(drive.msg.count(), 0u);
}

// In three_greater, the codes above ...010 are ...011, ...028 and ...035, and the second of them,
// ...028, is shown. With one or no greater code the box keeps its code. In every case the focus
// moves to the quantity.
INSTANTIATE_TEST_SUITE_P(
    Codes, Browse,
    ::testing::Values(
        BrowseCase{"three_greater", {"8000000000009", "8000000000011", "8000000000028", "8000000000035"},
                   "8000000000028", true},
        BrowseCase{"exactly_one_keeps_the_code", {"8000000000009", "8000000000011"}, "8000000000010", true},
        BrowseCase{"none_keeps_the_code", {"8000000000009"}, "8000000000010", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountEntry, DownArrowOnAnEmptyBoxWithNothingStoredStaysPut) {
  velto05* s = open();
  QTest::keyClick(s->eanw, Qt::Key_Down);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(focused(), s->eanw);
}

// ---- the keypad, the bottom buttons and the colours ----------------------------------------------------

TEST_F(CountEntry, KeypadTypesIntoTheQuantityAndCancEmptiesIt) {
  velto05* s = open();
  s->quanw->setText("1");
  // Keypad digits append to the box's "1"; they don't replace it.
  tap(s, "7890456,123");
  EXPECT_EQ(s->quanw->text(), "17890456,123");
  // Command15, labelled CANC, empties the quantity.
  click(s->Command15);
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(s->Command15->text(), "CANC");
  EXPECT_EQ(s->Command16->text(), ",");
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(CountEntry, TappingTheQuantityEmptiesIt) {
  velto05* s = open();
  s->quanw->setText("12");
  // Tapping the quantity box empties it.
  click(s->quanw);
  EXPECT_EQ(s->quanw->text(), "");
}

TEST_F(CountEntry, EliminaAsksAndEndsInTheListEitherWay) {
  article({1, "8000000000011", "ACQUA"});
  counted("8000000000011", 1, 1, 4);
  counted("8000000000011", 1, 2, 6);
  // Both answers are tried on fresh screens against the same two rows.
  for (int answer : {int(forms::vbNo), int(forms::vbYes)}) {
    velto05* s = open();
    type(s->eanw, "8000000000011");
    s->quanw->setText("2");
    drive.msg.clear();
    drive.msg.answer(answer);
    click(s->Command12);
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), "Attenzione  !!  Sei sicuro di voler Eliminare questo articolo ?");
    EXPECT_EQ(drive.msg.lastStyle(), 276);
    EXPECT_EQ(drive.msg.calls().back().title, "Elimina articolo");
    // Either answer closes the entry screen and opens the list with eansel set to the code.
    EXPECT_EQ(forms::loaded<velto05>(), nullptr);
    ASSERT_NE(forms::loaded<velto06>(), nullptr);
    EXPECT_EQ(Modulo1.eansel.str(), "8000000000011");
    // Yes deletes only operator 1's row for the article; No keeps it.
    EXPECT_EQ(TestDrive::count(data(), "inventario", "oper = 1"), answer == forms::vbYes ? 0 : 1);
    EXPECT_EQ(TestDrive::count(data(), "inventario", "oper = 2"), 1);
    // Forms are unloaded so the next round's open() starts a fresh screen.
    testing_support::unloadAllForms();
  }
}

TEST_F(CountEntry, EliminaOfACodeWithoutARowDeletesNothing) {
  counted("8000000000011", 1, 1, 4);
  velto05* s = open();
  // The box holds a code with no inventario row: Yes deletes nothing, and the list still opens.
  s->eanw->setText("8000000000028");
  drive.msg.answer(forms::vbYes);
  click(s->Command12);
  EXPECT_EQ(rows(), 1);
  EXPECT_NE(forms::loaded<velto06>(), nullptr);
}

TEST_F(CountEntry, AnnullaEmptiesTheEntryAndKeepsThePrices) {
  article({1, "8000000000011", "ACQUA", 0.5});
  counted("8000000000011", 1, 1, 4);
  velto05* s = open();
  type(s->eanw, "8000000000011");
  s->quanw->setText("3");
  // Command13 (Annulla) clears the entry but keeps the prices and artsel.
  click(s->Command13);
  for (auto* b : {s->eanw, s->quanw, s->descrw, s->codcasaw, s->imballow, s->qinvw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->Prezzow->text(), "0,50");
  EXPECT_EQ(focused(), s->eanw);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(Modulo1.artsel, 1);
}

TEST_F(CountEntry, UscitaClosesAndForgetsTheCode) {
  velto05* s = open();
  Modulo1.eansel = "8000000000011";
  // Command1 (Uscita) closes the screen and blanks eansel.
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto05>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
}

TEST_F(CountEntry, OneBoxAtATimeIsYellow) {
  velto05* s = open();
  s->codcasaw->setFocus();
  // Events are processed after each focus change so the colour handlers run before the checks.
  QApplication::processEvents();
  EXPECT_EQ(s->codcasaw->backColor(), 0xFFFFu);
  s->quanw->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->quanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->codcasaw->backColor(), 0x80000005u);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);
  s->Command5->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s->Command5->backColor(), 0xFFFFu);
  EXPECT_EQ(s->quanw->backColor(), 0x80000005u);
  s->eanw->setFocus();
  QApplication::processEvents();
  // A button that loses focus goes back to 0x8000000A rather than 0x80000005.
  EXPECT_EQ(s->Command5->backColor(), 0x8000000Au);
}

TEST_F(CountEntry, ADatabaseFailureIsToldAndTheScreenGoesOn) {
  article({1, "8000000000011", "ACQUA"});
  velto05* s = open();
  // Dropping inventario makes the confirmation's write fail.
  data()->execute("DROP TABLE inventario");
  count(s, "8000000000011", "2");
  ASSERT_GE(drive.msg.count(), 1u);
  // The first message is critical and names the table, and the screen stays loaded afterwards.
  EXPECT_EQ(drive.msg.calls().front().style, forms::vbCritical);
  EXPECT_TRUE(drive.msg.calls().front().text.contains("inventario")) << drive.msg.lastText().toStdString();
  EXPECT_NE(forms::loaded<velto05>(), nullptr);
}

}  // namespace
