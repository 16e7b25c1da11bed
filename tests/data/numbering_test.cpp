/*
 * Tests the document numbering helpers against the data database. seriesOf maps a document type
 * code to its series, nextNumber and proposedNumber read the numeri row keyed by user, series and
 * year, and storeNumber writes a used number back into that row. The fixture seeds tipodoc and
 * numeri rows, then reads ultnum back to see which row each call touched. Lookups on type code and
 * series ignore case and trailing blanks.
 */
#include <gtest/gtest.h>

#include "data/numbering.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

class NumberingTest : public ::testing::Test {
 protected:
  TestDrive drive;
  std::shared_ptr<db::Database> d = drive.data();

  void type(const db::Value& coddoc, const db::Value& numeratore) {
    d->insert("tipodoc", {{"coddoc", coddoc}, {"numeratore", numeratore}});
  }
  void row(int user, const db::Value& tipo, int anno, const db::Value& ultnum) {
    d->insert("numeri", {{"codutente", user}, {"tipo", tipo}, {"anno", anno}, {"ultnum", ultnum}});
  }
  // Reads ultnum by exact comparison on all three key parts, to check which row a store changed.
  db::Value ultnum(int user, const QString& tipo, int anno) {
    return d->scalar("SELECT ultnum FROM numeri WHERE codutente = ? AND tipo = ? AND anno = ?",
                     {user, tipo, anno});
  }
  // Rows that share all but one part of the key with user 1, "DV", 2026.
  void neighbours() {
    // Each neighbour differs from user 1, DV, 2026 in one key part: the user, the series, the
    // year, or a one-letter series. A lookup that ignored any part would hit one of these
    // distinctive values.
    row(2, "DV", 2026, 900);
    row(1, "DX", 2026, 800);
    row(1, "DV", 2025, 700);
    row(1, "D", 2026, 600);
  }
};

// A stored code with trailing blanks or a different case still matches. Leading blanks, an extra
// character or a missing one do not.
TEST_F(NumberingTest, SeriesOfTypeFoundByPaddedCodeWhateverItsStoredPadding) {
  struct Case {
    const char* stored;
    const char* asked;
    bool found;
  } cases[] = {
      {"DDTVEN      ", "DDTVEN", true},
      {"DDTVEN", "DDTVEN", true},
      {"DDTVEN  ", "DDTVEN      ", true},
      {"ddtven", "DDTVEN", true},
      {"DDTVENX", "DDTVEN", false},
      {"DDTVE", "DDTVEN", false},
      {"  DDTVEN", "DDTVEN", false},
      {"INVENTARIO", "DDTVEN", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("stored '%1' asked '%2'").arg(c.stored, c.asked).toStdString());
    d->execute("DELETE FROM tipodoc");
    type(c.stored, "DV");
    auto s = numbering::seriesOf(*d, c.asked);
    ASSERT_EQ(s.has_value(), c.found);
    if (c.found) {
      EXPECT_EQ(*s, "DV");
    }
  }
}

// With two rows matching DDTVEN, the one inserted first wins, giving V1. A type whose numeratore
// is null yields an empty series rather than no series, and an unknown type yields none.
TEST_F(NumberingTest, SeriesOfTakesTheFirstMatchingTypeAndANullSeriesReadsEmpty) {
  type("INVENTARIO  ", "IN");
  type("DDTVEN      ", "V1");
  type("DDTVEN", "V2");
  EXPECT_EQ(numbering::seriesOf(*d, "DDTVEN").value(), "V1");

  type("DDTRESFOR   ", db::Value());
  EXPECT_EQ(numbering::seriesOf(*d, "DDTRESFOR").value(), "");
  EXPECT_FALSE(numbering::seriesOf(*d, "ORDFOR").has_value());
}

TEST_F(NumberingTest, NextNumberReadsTheRowOfUserSeriesAndYearOnly) {
  neighbours();
  row(1, "DV", 2026, 41);
  numbering::Key key{1, "DV", 2026};
  // A stored 41 gives 42, the last number plus one, and proposedNumber agrees when the row exists.
  EXPECT_EQ(numbering::nextNumber(*d, key), 42);
  EXPECT_EQ(numbering::proposedNumber(*d, key), 42);
}

TEST_F(NumberingTest, MissingRowIsReportedToTheCallerAndADeliveryNoteProposesOne) {
  neighbours();
  numbering::Key key{1, "DV", 2026};
  EXPECT_FALSE(numbering::nextNumber(*d, key).has_value());
  // Only the neighbours exist, so nextNumber has no value while proposedNumber starts the series
  // at 1.
  EXPECT_EQ(numbering::proposedNumber(*d, key), 1);
}

TEST_F(NumberingTest, NullLastNumberCountsAsZero) {
  row(1, "DV", 2026, db::Value());
  EXPECT_EQ(numbering::nextNumber(*d, {1, "DV", 2026}), 1);
}

TEST_F(NumberingTest, SeriesTakesPartWithItsFirstTwoCharacters) {
  neighbours();
  row(1, "DV", 2026, 41);
  // A three-letter numeratore reaches the key cut to two.
  type("DDTVEN      ", "DVX");
  // seriesOf returns DVX, and building the Key keeps only DV, so the row holding 41 is found and
  // 42 comes next.
  numbering::Key key{1, numbering::seriesOf(*d, "DDTVEN").value(), 2026};
  EXPECT_EQ(key.serie.str(), "DV");
  EXPECT_EQ(numbering::nextNumber(*d, key), 42);
}

TEST_F(NumberingTest, OneLetterSeriesIsFollowedByABlankAndStillFindsItsRow) {
  for (const char* stored : {"D", "D "}) {
    SCOPED_TRACE(stored);
    d->execute("DELETE FROM numeri");
    row(1, "DV", 2026, 900);
    row(1, stored, 2026, 5);
    numbering::Key key{1, "D", 2026};
    // The key pads D with a blank, which reaches a row stored either as D or as D plus a blank.
    // The DV row with 900 stays untouched, so a one-letter series does not match by prefix.
    EXPECT_EQ(key.serie.str(), "D ");
    EXPECT_EQ(numbering::nextNumber(*d, key), 6);
    EXPECT_TRUE(numbering::storeNumber(*d, key, 6));
    EXPECT_EQ(ultnum(1, stored, 2026).toLongLong(), 6);
    EXPECT_EQ(ultnum(1, "DV", 2026).toLongLong(), 900);
  }
}

TEST_F(NumberingTest, SeriesIsTheSameWhateverItsCase) {
  struct Case {
    const char* stored;
    const char* asked;
  } cases[] = {{"DV", "dv"}, {"dv", "DV"}, {"Dv", "dV"}, {"d", "D"}, {"D ", "d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("stored '%1' asked '%2'").arg(c.stored, c.asked).toStdString());
    d->execute("DELETE FROM numeri");
    row(1, "DX", 2026, 800);
    row(1, c.stored, 2026, 41);
    numbering::Key key{1, c.asked, 2026};
    EXPECT_EQ(numbering::nextNumber(*d, key), 42);
    EXPECT_EQ(numbering::proposedNumber(*d, key), 42);
    EXPECT_TRUE(numbering::storeNumber(*d, key, 42));
    // Rows come back in rowid order: the case's row, inserted last, gets 42, while the DX row,
    // inserted first, keeps 800.
    EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri ORDER BY rowid DESC LIMIT 1").toLongLong(), 42);
    EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri ORDER BY rowid LIMIT 1").toLongLong(), 800);
  }
}

TEST_F(NumberingTest, StoreWritesTheNumberUsedIntoTheKeyRowOnly) {
  neighbours();
  row(1, "DV", 2026, 41);
  EXPECT_TRUE(numbering::storeNumber(*d, {1, "DV", 2026}, 42));
  EXPECT_EQ(ultnum(1, "DV", 2026).toLongLong(), 42);
  // The number used, not an increment: a lower number goes in as it is.
  EXPECT_TRUE(numbering::storeNumber(*d, {1, "DV", 2026}, 7));
  EXPECT_EQ(ultnum(1, "DV", 2026).toLongLong(), 7);

  EXPECT_EQ(ultnum(2, "DV", 2026).toLongLong(), 900);
  EXPECT_EQ(ultnum(1, "DX", 2026).toLongLong(), 800);
  EXPECT_EQ(ultnum(1, "DV", 2025).toLongLong(), 700);
  EXPECT_EQ(ultnum(1, "D", 2026).toLongLong(), 600);
}

TEST_F(NumberingTest, StoreNeverAddsARow) {
  neighbours();
  // With no row for the key, storeNumber returns false and writes 1 nowhere.
  EXPECT_FALSE(numbering::storeNumber(*d, {1, "DV", 2026}, 1));
  EXPECT_EQ(TestDrive::count(d, "numeri"), 4);
  EXPECT_EQ(TestDrive::count(d, "numeri", "ultnum = 1"), 0);
}

TEST_F(NumberingTest, StoreEditsOnlyTheFirstRowOfADuplicatedKey) {
  row(1, "DV", 2026, 41);
  row(1, "DV", 2026, 50);
  // Two rows share the key. Only the one inserted first gets 42, and the second keeps 50.
  EXPECT_TRUE(numbering::storeNumber(*d, {1, "DV", 2026}, 42));
  auto rs = d->query("SELECT ultnum FROM numeri ORDER BY rowid");
  EXPECT_EQ(rs.field(0).toLongLong(), 42);
  rs.moveNext();
  EXPECT_EQ(rs.field(0).toLongLong(), 50);
}

}  // namespace
