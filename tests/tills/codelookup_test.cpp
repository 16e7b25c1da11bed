#include <gtest/gtest.h>

#include "data/article.h"
#include "tills_fixture.h"

using namespace tills_testing;
using article::TillCode;

namespace {

struct LookupCase {
  const char* name;
  const char* typed;
  TillCode::Kind kind;
  qint32 code;      // the article
  const char* ean;  // an ordinary code's EAN
  double price;
  const char* box;  // the code box afterwards
};

// Price codes match the first seven characters of any EAN in the data
// database; ordinary codes are read in the order database only.
const LookupCase kCases[] = {
    {"price code", "2100001012347", TillCode::Price, 11, "", 12.34, "2100001012347"},
    // Its first seven digits: "2100001..." shares six of them and comes first.
    {"price code of the next head", "2100002005000", TillCode::Price, 13, "", 5.0, "2100002005000"},
    {"price code whose price digits are not all digits", "21000010A2347", TillCode::Price, 11, "", 0,
     "21000010A2347"},
    {"price code of no article reads as an ordinary code", "2777777012347", TillCode::Ordinary, 0,
     "2777777012347", 0, "2777777012347"},
    {"scale code", "9900120000005", TillCode::Scale, 99, "", 0, "9900120000005"},
    {"twelve digits get a leading zero", "800123456789", TillCode::Ordinary, 12, "0800123456789", 0,
     "0800123456789"},
    {"six digits: an article code", "123456", TillCode::Ordinary, 123456, "8000000123456", 0, "8000000123456"},
    {"six digits: then without the last digit", "123457", TillCode::Ordinary, 12345, "8000000012345", 0,
     "8000000012345"},
    {"ten digits: an EAN with three zeros", "1234567890", TillCode::Ordinary, 77, "0001234567890", 0,
     "1234567890"},
    {"twelve characters beginning with 2 are no price code", "210000101234", TillCode::Ordinary, 0,
     "0210000101234", 0, "0210000101234"},
    {"not a number: looked up as typed", "ABC", TillCode::Ordinary, 0, "ABC", 0, "ABC"},
};

class CodeLookup : public TillsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CodeLookup, ResolvesTheCodeToItsArticleAndPrice) {
  const LookupCase& c = GetParam();
  article({11, "2100001000007", "PROSCIUTTO COTTO"});
  article({99, kScaleArticleEan, "ARTICOLO BILANCIA"});
  article({13, "2100002000006", "MORTADELLA"});
  article({12, "0800123456789", "LATTE INTERO 1L"});
  article({123456, "8000000123456", "ART A"});
  article({12345, "8000000012345", "ART B"});
  // Only in the order database: an ordinary code is read there.
  drive.order()->insert("codean", {{"eanare", "0001234567890"}, {"codare", 77}});
  const TillCode r = article::tillCode(*data(), *drive.order(), c.typed);
  EXPECT_EQ(r.kind, c.kind);
  EXPECT_EQ(r.code, c.code);
  if (c.kind == TillCode::Ordinary) {
    EXPECT_EQ(r.ean, c.ean);
  }
  EXPECT_DOUBLE_EQ(r.price, c.price);
  EXPECT_EQ(r.boxChanged ? r.box : QString(c.typed), c.box);
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeLookup, ::testing::ValuesIn(kCases));

TEST_F(CodeLookup, APriceCodeTakesTheFirstArticleWhoseEanBeginsWithItsHead) {
  ean("2100001999998", 21);
  ean("2100001000007", 22);
  ean("2100002000006", 23);
  const TillCode r = article::tillCode(*data(), *drive.order(), "2100001005000");
  EXPECT_EQ(r.kind, TillCode::Price);
  EXPECT_EQ(r.code, 21);
  EXPECT_DOUBLE_EQ(r.price, 5.0);
}

TEST_F(CodeLookup, QuotesInACodeAreText) {
  ean("2'OR 1=1", 5);
  const TillCode r = article::tillCode(*data(), *drive.order(), "2'OR 1=10000X");
  // Matched literally: the quote and the blank are the EAN's own characters.
  EXPECT_EQ(r.kind, TillCode::Price);
  EXPECT_EQ(r.code, 5);
  EXPECT_DOUBLE_EQ(r.price, 100);
  EXPECT_EQ(TestDrive::count(data(), "codean"), 1);
}

}  // namespace
