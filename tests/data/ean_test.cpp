#include <gtest/gtest.h>

#include "data/article.h"
#include "data/ean.h"
#include "db/database.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

class NormaliseEan : public ::testing::Test {
 protected:
  void SetUp() override {
    // Internal article codes of the store: 123456789 by its 9 digits,
    // 12345678 by its 8, and one beyond the internal range.
    drive.order()->insert("codean", {{"eanare", "8000000000017"}, {"codare", 123456789}});
    drive.order()->insert("codean", {{"eanare", "8000000000024"}, {"codare", 12345678}});
    drive.order()->insert("codean", {{"eanare", "8000000000031"}, {"codare", 999999999}});
    drive.order()->insert("codean", {{"eanare", "8000000000048"}, {"codare", 87654321}});
    drive.order()->insert("codean", {{"eanare", "8000000000055"}, {"codare", 87654321}});
  }
  TestDrive drive;
};

struct Case {
  const char* box;
  const char* ean;
  const char* newBox;  // nullptr: the box is left as it is
};

TEST_F(NormaliseEan, RulesOfTheScan) {
  const Case cases[] = {
      // Twelve characters get a leading zero and the box shows it.
      {"800123456789", "0800123456789", "0800123456789"},
      // A full EAN is itself.
      {"8001234567890", "8001234567890", nullptr},
      // Ten digits are an internal code, first by 9 digits...
      {"1234567890", "8000000000017", "8000000000017"},
      // ...then by 8 when the 9 find nothing.
      {"1234567800", "8000000000024", "8000000000024"},
      {"8765432100", "8000000000048", "8000000000048"},  // the article's first EAN
      // Neither found: zero fill.
      {"5555555555", "0005555555555", nullptr},
      // Leading zeros make it shorter than ten: not an internal code.
      {"0012345678", "0000012345678", nullptr},
      // The first nine digits 999999999 are never searched.
      {"9999999990", "0009999999990", nullptr},
      // Short numbers, blanks, text, long numbers.
      {"12345", "0000000012345", nullptr},
      {"  4711 ", "0000000004711", nullptr},
      {"ABC", "0000000000000", nullptr},
      {"12345678901234", "1234567890123", nullptr},
  };
  auto codes = drive.order();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const ean::Normalised n = ean::normalizza_ean(c.box, *codes);
    EXPECT_EQ(n.ean.toStdString(), c.ean);
    EXPECT_EQ(n.boxChanged, c.newBox != nullptr);
    EXPECT_EQ(n.box.toStdString(), c.newBox ? c.newBox : c.box);
  }
}

TEST(ArticleRules, CostWithVat) {
  // 1,25 + 10 %: the half cent of 0,125 goes to the even cent.
  EXPECT_DOUBLE_EQ(*article::costWithVat(1.25, db::Value("10")), 1.37);
  EXPECT_DOUBLE_EQ(*article::costWithVat(1.35, db::Value("10")), 1.49);  // 0,135 -> 0,14
  EXPECT_DOUBLE_EQ(*article::costWithVat(2.00, db::Value("22 ORD")), 2.44);
  EXPECT_DOUBLE_EQ(*article::costWithVat(2.00, db::Value()), 2.00);  // no code: no VAT
  EXPECT_FALSE(article::costWithVat(1.25, db::Value("50")).has_value());
  EXPECT_FALSE(article::costWithVat(1.25, db::Value("74")).has_value());
}

TEST(ArticleRules, OfferRunsBetweenItsDaysIncluded) {
  const QDate today(2024, 5, 15);
  auto iso = [](const QDate& d) { return db::Value(d.toString(Qt::ISODate)); };
  const db::Value price(1.8);
  EXPECT_TRUE(article::offerRuns(iso(today.addDays(-3)), iso(today), price, today));
  EXPECT_TRUE(article::offerRuns(iso(today), iso(today.addDays(3)), price, today));
  EXPECT_FALSE(article::offerRuns(iso(today.addDays(-3)), iso(today.addDays(-1)), price, today));
  EXPECT_FALSE(article::offerRuns(iso(today.addDays(1)), iso(today.addDays(3)), price, today));
  EXPECT_FALSE(article::offerRuns(db::Value(), iso(today), price, today));
  EXPECT_FALSE(article::offerRuns(iso(today), db::Value(), price, today));
  EXPECT_FALSE(article::offerRuns(iso(today), iso(today), db::Value(0.0), today));
  EXPECT_FALSE(article::offerRuns(iso(today), iso(today), db::Value(), today));
}

TEST(ArticleRules, ContainsPatternMatchesTypedTextLiterally) {
  TestDrive drive;
  auto d = drive.data();
  d->execute("CREATE TABLE t (s TEXT)");
  for (const char* s : {"TONNO ALL'OLIO", "PIZZA \"NAPOLI\"", "SCONTO 50%", "SCONTO 500", "A_B", "AXB",
                        "STAR*", "STARS", "C:\\DIR", "pasta fresca"})
    d->execute("INSERT INTO t VALUES (?)", {db::Value(s)});
  auto matches = [&](const QString& typed) {
    QStringList out;
    auto rs = d->query("SELECT s FROM t WHERE s LIKE ? ESCAPE '\\' ORDER BY s",
                       {db::Value(article::containsPattern(typed))});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs["s"].toString();
    return out;
  };
  EXPECT_EQ(matches("ALL'O"), QStringList{"TONNO ALL'OLIO"});
  EXPECT_EQ(matches("\"NAPOLI\""), QStringList{"PIZZA \"NAPOLI\""});
  EXPECT_EQ(matches("50%"), QStringList{"SCONTO 50%"});
  EXPECT_EQ(matches("A_B"), QStringList{"A_B"});
  EXPECT_EQ(matches("R*"), QStringList{"STAR*"});
  EXPECT_EQ(matches(":\\D"), QStringList{"C:\\DIR"});
  EXPECT_EQ(matches("PASTA F"), QStringList{"pasta fresca"});  // without regard to case
}

// Real codes of each length against the same codes one key off, a digit
// of each weight changed, two digits swapped and lengths that are no barcode.
TEST(RealBarcode, TakesOnlyTheRightCheckDigit) {
  const struct {
    const char* code;
    bool real;
  } cases[] = {
      {"4006381333931", true},  {"4006381333932", false}, {"4006381333930", false},
      {"5006381333931", false},  // the first digit weighs 1
      {"4106381333931", false},  // the second weighs 3
      {"4003681333931", false},  // two digits swapped
      {"96385074", true},       {"96385075", false},      {"86385074", false},
      {"036000291452", true},   {"036000291453", false},  {"136000291452", false},
      {"0036000291452", true},  // a UPC-A as its EAN-13
      {"9900000000004", true},  {"2123450012343", true},  {"2123450000000", false},
      {"0000000000000", false}, {"00000000", false},      {"000000000000", false},
      {"400638133393", false},  {"40063813339310", false}, {"4006381", false},
      {"", false},              {"400638133393a", false}, {" 96385074", false},
      {"4006381333931 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ean::realBarcode(c.code), c.real) << c.code;
}

}  // namespace
