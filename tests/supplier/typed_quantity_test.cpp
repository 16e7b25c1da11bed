// Quantities as staff may type them on the supplier order and return entries,
// on each path that writes a row: typed before the scan, Enter, and the
// order's confirm button on a row opened from its list. Each replaces the
// row's packs, or is refused with every table as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "data/modulo1.h"
#include "supplier/supplierentry.h"
#include "support/fixture.h"
#include "support/posting_rows.h"

using testing_support::TestDrive;

namespace {

const QString kBadQuantity = "ATTENZIONE ! Inserire la Q.tà corretta";
const QString kEan = "8001000000028";
const QString kNines(18, u'9');

enum Path { OrderBeforeScan, ReturnBeforeScan, OrderEnter, ReturnEnter, OrderButton, kPaths };
const char* const kPathNames[] = {"order, typed before the scan", "return, typed before the scan",
                                  "order, Enter", "return, Enter", "order, confirm button"};

struct Outcome {
  bool stored;
  double packs;
};
Outcome packs(double q) { return {true, q}; }
const Outcome R{false, 0};  // "Inserire la Q.tà corretta", nothing written

struct Case {
  QString typed;
  Outcome on[kPaths];
};
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.typed.left(24).toStdString() << '"'; }

const Case kCases[] = {
    {"-5", {packs(-5), packs(-5), packs(-5), packs(-5), packs(-5)}},
    {"-1,99", {packs(-1.99), packs(-1.99), packs(-1.99), packs(-1.99), packs(-1.99)}},
    // Before a scan, 0 is the proposed single pack.
    {"0", {packs(1), packs(1), R, R, R}},
    {"abc", {R, R, R, R, R}},
    {kNines, {R, R, R, R, R}},
    {"-" + kNines, {R, R, R, R, R}},
    {"1e308", {R, R, R, R, R}},
    {"12,5,3", {R, R, R, R, R}},
    {QString(5000, u'7'), {R, R, R, R, R}},
    {"999998", {packs(999998), packs(999998), packs(999998), packs(999998), packs(999998)}},
    {"999999", {packs(999999), packs(999999), R, R, packs(999999)}},
    {"999999998", {packs(999999998), packs(999999998), R, R, packs(999999998)}},
    {"999999999", {R, R, R, R, R}},
    {"-999999999", {R, R, R, R, R}},
};

class SupplierEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbdati = Modulo1.dbconf = TestDrive::dataPath;
    Modulo1.forsel = 7;
    Modulo1.nomfor = "FORNITORE";
    d->insert("listi01", {{"codart", 102}, {"desart", "OLIO EXTRA VERGINE 1L"}, {"imbart", 6.0}, {"przart", 4.5},
                          {"przpub", 6.9}, {"ivart", "10"}, {"umart", "PZ"}, {"desgru", "OLI"}});
    d->insert("codean", {{"eanare", kEan}, {"codare", 102}});
    // What the clerk had entered before, which a refusal must leave be.
    for (const char* table : {"ordine", "resi"})
      d->insert(table, {{"codcasa", 102}, {"eanrig", kEan}, {"descrizione", "OLIO EXTRA VERGINE 1L"},
                        {"colli", 4.0}, {"quantita", 24.0}, {"imballo", 6.0}, {"codfor", 7}});
  }
  void TearDown() override {
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  SupplierEntry* open(bool returns) {
    if (returns) return testing_support::openScreen<velto02r>();
    return testing_support::openScreen<velto02f>();
  }

  TestDrive drive;
  std::shared_ptr<db::Database> d = drive.data();
};

class TypedQuantity : public SupplierEntries, public ::testing::WithParamInterface<std::tuple<Case, int>> {};

TEST_P(TypedQuantity, ReplacesThePacksOrIsRefusedWithNothingWritten) {
  const auto& [c, p] = GetParam();
  const Path path = Path(p);
  SCOPED_TRACE(kPathNames[path]);
  const bool returns = path == ReturnBeforeScan || path == ReturnEnter;
  const auto before = testing_support::snapshot(*d);
  SupplierEntry* s = nullptr;
  if (path == OrderBeforeScan || path == ReturnBeforeScan) {
    s = open(returns);
    ASSERT_TRUE(s);
    s->quanw->setText(c.typed);
    testing_support::typeEnter(s->eanw, kEan);
  } else {
    // Opened on the row, as its list opens it.
    Modulo1.eansel = kEan;
    s = open(returns);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->descrw->text(), "OLIO EXTRA VERGINE 1L");
    ASSERT_EQ(testing_support::snapshot(*d), before);
    s->quanw->setText(c.typed);
    if (path == OrderButton) testing_support::click(s->Command5);
    else QTest::keyClick(s->quanw, Qt::Key_Return);
  }

  const Outcome want = c.on[path];
  if (!want.stored) {
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), kBadQuantity);
    EXPECT_EQ(testing_support::snapshot(*d), before);
    EXPECT_EQ(s->quanw->text(), "");
    EXPECT_TRUE(s->quanw->hasFocus());
    return;
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  const db::Recordset r = d->query(QString("SELECT colli, quantita FROM %1").arg(returns ? "resi" : "ordine"));
  ASSERT_FALSE(r.eof());
  EXPECT_DOUBLE_EQ(r["colli"].toDouble(), want.packs);
  EXPECT_DOUBLE_EQ(r["quantita"].toDouble(), want.packs * 6);
  EXPECT_EQ(TestDrive::count(d, returns ? "ordine" : "resi", "colli = 4"), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, TypedQuantity, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Range(0, 5)));

// A quantity typed before the scan that is refused leaves the article shown:
// the quantity confirmed next is written for it.
TEST_F(SupplierEntries, AfterARefusedQuantityTheArticleScannedWaitsForOne) {
  SupplierEntry* s = open(true);
  ASSERT_TRUE(s);
  s->quanw->setText("1e308");
  testing_support::typeEnter(s->eanw, kEan);
  ASSERT_EQ(drive.msg.lastText(), kBadQuantity);
  EXPECT_EQ(s->descrw->text(), "OLIO EXTRA VERGINE 1L");
  testing_support::typeEnter(s->quanw, "3");
  EXPECT_DOUBLE_EQ(d->scalar("SELECT colli FROM resi").toDouble(), 3);
  EXPECT_EQ(TestDrive::count(d, "resi"), 1);
}

// An EAN carries an article code in its fourth to twelfth characters; one
// spelt in exponent form ("00001e005" is 100000) carries none.
TEST_F(SupplierEntries, ACodeInExponentFormFindsNoArticleInside) {
  d->insert("listi01", {{"codart", 100000}, {"desart", "SALE GROSSO"}, {"imbart", 1.0}, {"przart", 0.3}});
  SupplierEntry* s = open(false);
  ASSERT_TRUE(s);
  const auto before = testing_support::snapshot(*d);
  testing_support::typeEnter(s->eanw, "12300001e0059");
  EXPECT_EQ(s->descrw->text(), "???? Articolo non esiste ...");
  EXPECT_EQ(testing_support::snapshot(*d), before);
}

}  // namespace
