// Quantities as staff may type them on the pre-receipt entry, by Enter and by
// "Conferma": each replaces the line's quantity, or is refused with every
// table as it was and the line entered before kept.
#include <gtest/gtest.h>

#include "tills/sco02.h"
#include "support/posting_rows.h"
#include "tills_fixture.h"

using namespace tills_testing;

namespace {

const QString kEan = "8000000000011";
const QString kNines(18, u'9');

struct Outcome {
  bool stored;
  double q;
};
Outcome stored(double q) { return {true, q}; }
const Outcome R{false, 0};  // "Inserire la Q.tà corretta", nothing written

struct Case {
  QString typed;
  Outcome byEnter, byConferma;
};
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.typed.left(24).toStdString() << '"'; }

const Case kCases[] = {
    {"-5", stored(-5), stored(-5)},
    {"-1,99", stored(-1.99), stored(-1.99)},
    // No quantity takes the line's own again.
    {"0", stored(7), stored(7)},
    {kNines, R, R},
    {"-" + kNines, R, R},
    {"1e308", R, R},
    {"1e2", R, R},
    {"12,5,3", R, R},
    {"abc", R, R},
    {QString(5000, u'7'), R, R},
    {"1000", stored(1000), stored(1000)},
    {"1001", R, stored(1001)},
    {"999999998", R, stored(999999998)},
    {"-999999998", stored(-999999998), stored(-999999998)},
    {"999999999", R, R},
    {"-999999999", R, R},
};

class TypedQuantity : public TillsTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
 protected:
  void SetUp() override {
    Modulo1.numope = 4;
    Modulo1.nomcli = "SIG. BIANCHI";
    article({10, kEan, "ACQUA NATURALE 1,5L", 1.5});
  }
  void TearDown() override { testing_support::unloadAllForms(); }
};

TEST_P(TypedQuantity, ReplacesTheLinesQuantityOrIsRefused) {
  const auto& [c, byEnter] = GetParam();
  SCOPED_TRACE(byEnter ? "Enter" : "Conferma");
  sco02* s = testing_support::openScreen<sco02>();
  ASSERT_TRUE(s);
  type(s->eanw, kEan);
  type(s->quanw, "7");
  ASSERT_EQ(lineCount(4), 1);
  type(s->eanw, kEan);
  ASSERT_EQ(s->quanw->text(), "7");
  const auto before = testing_support::snapshot(*data());
  drive.msg.clear();

  s->quanw->setText(c.typed);
  if (byEnter) QTest::keyClick(s->quanw, Qt::Key_Return);
  else click(s->Command5);

  const Outcome want = byEnter ? c.byEnter : c.byConferma;
  if (want.stored) {
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    ASSERT_EQ(lineCount(4), 1);
    EXPECT_DOUBLE_EQ(lines(4)["quantita"].toDouble(), want.q);
    EXPECT_DOUBLE_EQ(lines(4)["colli"].toDouble(), want.q);
  } else {
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    EXPECT_EQ(testing_support::snapshot(*data()), before);
    EXPECT_EQ(s->quanw->text(), "");
    EXPECT_TRUE(s->quanw->hasFocus());
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedQuantity, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()));

}  // namespace
