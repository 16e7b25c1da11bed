// Quantities as staff may type them, through every confirmation of the count
// and goods receipt entries: each is added to the operator's row, or refused
// with every table as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "stock/inventory_support.h"
#include "stock/velto05.h"
#include "stock/velto05b.h"
#include "stock/velto05er.h"

using namespace inventory_support;

namespace {

const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kEan = "8001234567890";

// The five ways a quantity reaches a row.
enum Path { CountEnter, CountButton, UnitsEnter, UnitsButton, PacksButton, kPaths };
const char* const kPathNames[] = {"count Enter", "count Conferma", "receipt units Enter", "receipt units Conferma",
                                  "receipt packs Conferma"};

struct Outcome {
  enum { Added, Refused, Silent } kind;
  double q = 0;
};
Outcome added(double q) { return {Outcome::Added, q}; }
const Outcome R{Outcome::Refused};  // "Inserire la Q.tà corretta", nothing written
const Outcome Z{Outcome::Silent};   // refused without a message, nothing written

struct Case {
  QString typed;
  Outcome on[kPaths];
};
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.typed.left(24).toStdString() << '"'; }

const QString kNines(18, u'9');

const Case kCases[] = {
    // A count corrects an earlier one, and a receipt may too.
    {"-5", {added(-5), added(-5), added(-5), added(-5), added(-5)}},
    {"-1,99", {added(-1.99), added(-1.99), added(-1.99), added(-1.99), added(-1.99)}},
    {"0", {Z, Z, R, R, added(0)}},
    {kNines, {R, R, R, R, R}},
    {"-" + kNines, {R, R, R, R, R}},
    {"1e308", {R, R, R, R, R}},
    {"1e3", {R, R, R, R, R}},
    {"12,5,3", {R, R, R, R, R}},
    {"abc", {R, R, R, R, R}},
    {QString(5000, u'7'), {R, R, R, R, R}},
    // Each path's own limit below the stock limit.
    {"1000", {added(1000), added(1000), added(1000), added(1000), added(1000)}},
    {"1001", {R, added(1001), added(1001), added(1001), added(1001)}},
    {"999998", {R, added(999998), added(999998), added(999998), added(999998)}},
    {"999999", {R, added(999999), R, added(999999), added(999999)}},
    {"999999998", {R, added(999999998), R, added(999999998), added(999999998)}},
    {"-999999998", {added(-999999998), added(-999999998), added(-999999998), added(-999999998),
                    added(-999999998)}},
    {"999999999", {R, R, R, R, R}},
    {"-999999999", {R, R, R, R, R}},
};

class CountAndReceipt : public ::testing::Test, public InventoryData {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbconf = Modulo1.dbdati;
    Modulo1.forsel = 12;
    Modulo1.nomfor = "GRANDI MOLINI";
    Modulo1.numope = 1;
    article(1, kEan, {{"desart", "BISCOTTI"}, {"imbart", 12.0}, {"przart", 1.5}, {"przpub", 2.0}, {"ivart", "10"},
                      {"umart", "PZ"}, {"desgru", "DOLCI"}});
    // What the operator has entered already, which a refusal must leave be.
    count(1, kEan, 10.0);
    d->insert("carico", {{"codcasa", 1}, {"eanrig", kEan}, {"colli", 10.0}, {"quantita", 10.0}, {"codfor", 12},
                         {"oper", 1}});
  }
  void TearDown() override {
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Scans the article, puts the text where the path takes it, confirms.
  void confirm(Path path, const QString& typed) {
    if (path == CountEnter || path == CountButton) {
      auto* s = testing_support::openScreen<velto05>();
      testing_support::typeEnter(s->eanw, kEan);
      ASSERT_EQ(s->descrw->text(), "BISCOTTI");
      drive.msg.clear();
      s->quanw->setText(typed);
      if (path == CountEnter) QTest::keyClick(s->quanw, Qt::Key_Return);
      else testing_support::click(s->Command5);
      return;
    }
    auto* s = testing_support::openScreen<velto05b>();
    testing_support::typeEnter(s->eanw, kEan);
    ASSERT_EQ(s->descrw->text(), "BISCOTTI");
    drive.msg.clear();
    s->colliw->setText(path == PacksButton ? typed : QString());
    s->quanw->setText(path == PacksButton ? QString("1") : typed);
    if (path == UnitsEnter) QTest::keyClick(s->quanw, Qt::Key_Return);
    else testing_support::click(s->Command5);
  }
};

class TypedQuantity : public CountAndReceipt, public ::testing::WithParamInterface<std::tuple<Case, int>> {};

TEST_P(TypedQuantity, IsAddedOrRefusedWithNothingWritten) {
  const auto& [c, p] = GetParam();
  const Path path = Path(p);
  SCOPED_TRACE(kPathNames[path]);
  const Outcome want = c.on[path];
  const auto before = snapshot(*d);
  ASSERT_NO_FATAL_FAILURE(confirm(path, c.typed));

  if (want.kind != Outcome::Added) {
    EXPECT_EQ(snapshot(*d), before);
    if (want.kind == Outcome::Refused) {
      ASSERT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    } else {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    }
    return;
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  const bool counting = path == CountEnter || path == CountButton;
  const db::Recordset r =
      d->query(QString("SELECT colli, quantita FROM %1 WHERE oper = 1").arg(counting ? "inventario" : "carico"));
  ASSERT_FALSE(r.eof());
  if (counting) {
    EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 10 + want.q);
    EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 10 + want.q);
  } else if (path == PacksButton) {
    EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 10 + want.q);
    EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 11);
  } else {
    EXPECT_DOUBLE_EQ(r["colli"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), 10 + want.q);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TypedQuantity, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Range(0, 5)));

// A count typed for a code missing from the archive waits in the prompt; a
// quantity no path would take never gets there.
TEST_F(CountAndReceipt, ARefusedCountOfAMissingCodeOpensNoPrompt) {
  for (const QString& typed : {QString("1e308"), kNines, QString("12,5,3")}) {
    SCOPED_TRACE(typed.toStdString());
    const auto before = snapshot(*d);
    auto* s = testing_support::openScreen<velto05>();
    drive.msg.clear();
    s->eanw->setText("8000000000001");
    s->quanw->setText(typed);
    testing_support::click(s->Command5);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    EXPECT_FALSE(forms::loaded<velto05er>());
    EXPECT_TRUE(Modulo1.quanins.isEmpty());
    EXPECT_EQ(snapshot(*d), before);
    testing_support::unloadAllForms();
  }
}

}  // namespace
