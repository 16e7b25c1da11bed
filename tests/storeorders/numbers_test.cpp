// Numbers as typed on the order entries and the posting: what passes the
// checks is what is stored, and numbers past 32 bits or 5 digits stay whole.
#include <gtest/gtest.h>

#include <QDate>
#include <QTest>
#include <optional>

#include "customerorders/velto02b.h"
#include "data/modulo1.h"
#include "storeorders/cnford.h"
#include "storeorders/velto02.h"
#include "support/fixture.h"
#include "support/posting_rows.h"

using testing_support::TestDrive;

namespace {

// These are the three messages the quantity and code checks can raise. Each case names the first
// one expected.
const QString kBadEntry = "ATTENZIONE ! Codice o Q.tà inserite non corrette";
const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kExcessive = "ATTENZIONE !!!! Quantità eccessiva ...";
// This EAN is linked to article 10 in both databases.
const QString kEan = "8000000000017";

// An empty optional means the action refuses the input with the message beside it. A value means
// colli is stored as that value and quantita as six times it.
struct QtyCase {
  const char* typed;
  std::optional<double> byEnter;  // the packs stored, or the message below
  QString enterMessage;
  std::optional<double> byConferma;
  QString confermaMessage;
};
// Prints the typed text, so a failing parameter names its input.
std::ostream& operator<<(std::ostream& os, const QtyCase& c) { return os << '"' << c.typed << '"'; }

// Worked cases. "1e4" is refused as a malformed quantity, while "10000" is refused as too large.
// "20.000" reads as 20000 and is too large. 9999 and -9999 are the outermost values accepted.
// "NaN" and a blank are refused with a different message depending on whether Enter or Conferma
// was used.
const QtyCase kCases[] = {
    {"1e308", {}, kBadQuantity, {}, kBadQuantity},
    {"-1e308", {}, kBadQuantity, {}, kBadQuantity},
    {"1e4", {}, kBadQuantity, {}, kBadQuantity},
    {"20.000", {}, kExcessive, {}, kExcessive},  // 20 000 in the regional reading
    {"9999", 9999, "", 9999, ""},
    {"10000", {}, kExcessive, {}, kExcessive},
    {"0,0001", 0.0001, "", {}, kBadEntry},  // its leading number is 0
    {"-5", -5, "", -5, ""},
    {"-9999", -9999, "", -9999, ""},
    {"12,5,3", {}, kBadQuantity, {}, kBadQuantity},
    {"999999999999999999", {}, kBadQuantity, {}, kBadQuantity},
    {"-999999999999999999", {}, kBadQuantity, {}, kBadQuantity},
    {"NaN", {}, kBadQuantity, {}, kBadEntry},
    {" ", {}, kBadQuantity, {}, kBadEntry},
};

// The store entry velto02 writes to the order database, and the customer entry velto02b writes to
// the data database. Both are handled through the EntryScreen base.
enum class Screen { StoreOrder, CustomerOrder };
enum class Action { Enter, Conferma };

class Quantities : public ::testing::TestWithParam<std::tuple<QtyCase, Screen, Action>> {
 protected:
  // Each screen gets its own article record: articolo in the order database and listi01 in the
  // data database. Both have a pack of 6, which is why quantita is checked as six times colli.
  void SetUp() override {
    Modulo1.repsel = "T";
    for (const auto& d : {drive.order(), drive.data()}) {
      d->insert("codean", {{"eanare", kEan}, {"codare", 10}});
    }
    drive.order()->insert("articolo",
                      {{"codart", 10}, {"desart", "LATTE"}, {"imbart", 6.0}, {"przart", 1.0}, {"ivart", "10"}});
    drive.data()->insert("listi01",
                      {{"codart", 10}, {"desart", "LATTE"}, {"imbart", 6.0}, {"cofart", 1.0}, {"ivart", "10"}});
  }
  // Unloading every form makes the next parameter open new screens.
  void TearDown() override { testing_support::unloadAllForms(); }
  TestDrive drive;
};

TEST_P(Quantities, WhatPassesTheCheckIsWhatIsStored) {
  const auto& [c, screen, action] = GetParam();
  // Clearing eansel stops an EAN carried over from an earlier test from reaching the screen.
  Modulo1.eansel.clear();
  EntryScreen* s = screen == Screen::StoreOrder ? static_cast<EntryScreen*>(testing_support::openScreen<velto02>())
                                                : testing_support::openScreen<velto02b>();
  const auto db = screen == Screen::StoreOrder ? drive.order() : drive.data();
  ASSERT_TRUE(s);
  testing_support::typeEnter(s->eanw, kEan);
  // The EAN must resolve before a quantity can be tested. Otherwise the code error would hide the
  // quantity error.
  ASSERT_EQ(s->descrw->text(), "LATTE");
  // Only messages raised by the quantity step are counted.
  drive.msg.clear();
  // Unlike typed keys, setText is not cut short by a maximum length (see TextBoxLimit), so the
  // whole text reaches the check.
  s->quanw->setText(QString::fromUtf8(c.typed));
  if (action == Action::Enter) QTest::keyClick(s->quanw, Qt::Key_Return);
  else testing_support::click(s->Command5);

  const std::optional<double> stored = action == Action::Enter ? c.byEnter : c.byConferma;
  const QString message = action == Action::Enter ? c.enterMessage : c.confermaMessage;
  db::Recordset row = db->query("SELECT colli, quantita FROM ordine WHERE eanrig = ?", {db::Value(kEan)});
  if (stored) {
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    ASSERT_FALSE(row.eof());
    EXPECT_DOUBLE_EQ(row["colli"].toDouble(), *stored);
    EXPECT_DOUBLE_EQ(row["quantita"].toDouble(), *stored * 6);
  } else {
    ASSERT_GE(drive.msg.count(), 1u);
    // Only the first message is checked, because more may follow it.
    EXPECT_EQ(drive.msg.calls().front().text, message);
    EXPECT_TRUE(row.eof()) << "stored " << row["colli"].toString().toStdString();
  }
}

// 14 cases × 2 screens × 2 actions gives 56 tests.
INSTANTIATE_TEST_SUITE_P(Typed, Quantities,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Screen::StoreOrder, Screen::CustomerOrder),
                                            ::testing::Values(Action::Enter, Action::Conferma)));

// ---- codes ---------------------------------------------------------------------------

// A scanned text whose zero fill is no code (all zeros, or a minus sign in
// front) keys no row, by either confirmation.
class NoCode : public Quantities {};

// The typed text is the scanned code and the quantity is a valid "3". The whole database must be
// unchanged, and there must be exactly one message.
TEST_P(NoCode, IsRefusedWithNothingWritten) {
  const auto& [c, screen, action] = GetParam();
  Modulo1.eansel.clear();
  EntryScreen* s = screen == Screen::StoreOrder ? static_cast<EntryScreen*>(testing_support::openScreen<velto02>())
                                                : testing_support::openScreen<velto02b>();
  ASSERT_TRUE(s);
  const auto db = screen == Screen::StoreOrder ? drive.order() : drive.data();
  const auto before = testing_support::snapshot(*db);
  testing_support::typeEnter(s->eanw, QString::fromUtf8(c.typed));
  drive.msg.clear();
  s->quanw->setText("3");
  if (action == Action::Enter) QTest::keyClick(s->quanw, Qt::Key_Return);
  else testing_support::click(s->Command5);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kBadEntry);
  EXPECT_EQ(testing_support::snapshot(*db), before);
}

// Only the typed text counts here: the code scanned.
const QtyCase kNoCodes[] = {{"abc", {}, "", {}, ""},   {"0", {}, "", {}, ""},     {"-5", {}, "", {}, ""},
                            {"-1,99", {}, "", {}, ""}, {"1e308", {}, "", {}, ""}, {"1E13", {}, "", {}, ""}};

// 6 codes × 2 screens × 2 actions gives 24 tests.
INSTANTIATE_TEST_SUITE_P(Scanned, NoCode,
                         ::testing::Combine(::testing::ValuesIn(kNoCodes),
                                            ::testing::Values(Screen::StoreOrder, Screen::CustomerOrder),
                                            ::testing::Values(Action::Enter, Action::Conferma)));

// Only the store entry and Enter are tested here. A 5000-character code of sevens must get the
// code message and write nothing.
TEST_F(Quantities, AFiveThousandCharacterCodeKeysNoRow) {
  velto02* s = testing_support::openScreen<velto02>();
  ASSERT_TRUE(s);
  const auto before = testing_support::snapshot(*drive.order());
  testing_support::typeEnter(s->eanw, QString(5000, u'7'));
  s->quanw->setText("3");
  QTest::keyClick(s->quanw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.lastText(), kBadEntry);
  EXPECT_EQ(testing_support::snapshot(*drive.order()), before);
}

// ---- document numbers ------------------------------------------------------------

class BigNumbers : public ::testing::TestWithParam<qlonglong> {
 protected:
  void SetUp() override {
    Modulo1.repsel = "T";
    // dbconf is set to the same database as dbord.
    Modulo1.dbconf = Modulo1.dbord;
    // Store 1 must exist. Without a clienti row, cnford leaves its number boxes empty.
    drive.order()->insert("clienti", {{"codcliente", 1}, {"dsccliente", "MARKET"}, {"cogru", 0}});
    drive.order()->insert("ordine", {{"eanrig", kEan}, {"descrizione", "LATTE"}, {"unitam", "PZ"},
                                                {"colli", 2.0}, {"imballo", 1.0}, {"quantita", 2.0},
                                                {"prezzo", 1.0}, {"iva", "10"}, {"tipord", "T"}});
  }
  void TearDown() override { testing_support::unloadAllForms(); }
  TestDrive drive;
};

// The last number stored this year is the parameter. The next one must be shown, and then posted
// to both testa and movimenti, without being cut or wrapped.
TEST_P(BigNumbers, TheNextOrderAfterTheLargestIsShownWholeAndPosted) {
  const qlonglong last = GetParam();
  const int year = QDate::currentDate().year();
  drive.order()->insert("testa", {{"anno", year}, {"numero", last}});
  cnford* s = forms::show<cnford>();
  ASSERT_TRUE(s);
  // last is a qlonglong, so 2147483647 + 1 stays 2147483648 and does not overflow.
  EXPECT_EQ(s->numerow->text(), QString::number(last + 1));
  EXPECT_EQ(s->numulw->text(), QString::number(last));
  testing_support::click(s->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(drive.order(), "testa", QString("numero = %1").arg(last + 1)), 1);
  EXPECT_EQ(TestDrive::count(drive.order(), "movimenti", QString("bnumer = %1").arg(last + 1)), 1);
}

// After 9999 the next number has 5 digits. After 99999 it has 6. After 2147483647 it no longer
// fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(Last, BigNumbers, ::testing::Values(9999LL, 99999LL, 2147483647LL));

// setMaxLength(5) only limits keystrokes. setText keeps all 10 characters, while seven typed keys
// leave "12345".
TEST(TextBoxLimit, LimitsWhatIsTypedNotWhatTheProgramShows) {
  forms::TextBox box(nullptr, "numerow", 0, 0, 2400, 495);
  box.setMaxLength(5);
  box.setText("2147483648");
  EXPECT_EQ(box.text(), "2147483648");
  box.clear();
  QTest::keyClicks(&box, "1234567");
  EXPECT_EQ(box.text(), "12345");
}

}  // namespace
