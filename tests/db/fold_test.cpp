#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "base/drives.h"
#include "db/database.h"
#include "support/printers.h"

using db::Database;
using db::Value;

namespace {

// Descriptions as a price list holds them: accented capitals, wildcards and
// the escape character typed as text.
class Folding : public ::testing::Test {
 protected:
  void SetUp() override {
    drives::resetOverrides();
    drives::setDriveFolder('C', dir.path());
    d = Database::create("C:\\t\\test.mdb");
    d->execute("CREATE TABLE articolo (codart INTEGER PRIMARY KEY, desart TEXT COLLATE NOCASE)");
    d->execute("CREATE INDEX des ON articolo (desart)");
    for (const char* s : {"CAFFÈ MOKA", "caffè", "PERÙ", "perù bio", "ZUCCA", "ÈCLAIR", "èclair", "SCONTO 50%",
                          "SCONTO 500", "OLIO_EXTRA", "OLIO EXTRA", "PANE\\FORNO", "caffe"})
      d->insert("articolo", {{"desart", s}});
    d->insert("articolo", {});  // no description
  }
  void TearDown() override { drives::resetOverrides(); }

  QStringList found(const QString& sql, const std::vector<Value>& params = {}) {
    QStringList out;
    auto rs = d->query(sql, params);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.field(0).toString();
    return out;
  }

  QTemporaryDir dir;
  std::shared_ptr<Database> d;
};

TEST_F(Folding, LikeIgnoresCaseOfEveryLetterAndKeepsEscapedWildcardsLiteral) {
  struct Case {
    const char* pattern;
    const char* escape;  // nullptr: no ESCAPE clause
    QStringList found;
  } cases[] = {
      {"%caffè%", nullptr, {"CAFFÈ MOKA", "caffè"}},
      {"%CAFFÈ%", "\\", {"CAFFÈ MOKA", "caffè"}},
      {"perù%", nullptr, {"PERÙ", "perù bio"}},
      {"%èCLAIR", nullptr, {"ÈCLAIR", "èclair"}},
      {"caff_", nullptr, {"caffè", "caffe"}},  // one character, however many bytes
      {"%50\\%%", "\\", {"SCONTO 50%"}},
      {"%50%%", nullptr, {"SCONTO 50%", "SCONTO 500"}},
      {"%o\\_e%", "\\", {"OLIO_EXTRA"}},
      {"%o_e%", nullptr, {"OLIO_EXTRA", "OLIO EXTRA"}},
      {"%e\\\\f%", "\\", {"PANE\\FORNO"}},
      {"%50!%", "!", {"SCONTO 50%"}},
      {"sconto 50\\", "\\", {}},  // an escape with nothing after it matches nothing
      {"%a%a%", nullptr, {"CAFFÈ MOKA"}},
      {"", nullptr, {}},
  };
  for (const Case& c : cases) {
    const QString sql = QString("SELECT desart FROM articolo WHERE desart LIKE ?%1 ORDER BY codart")
                            .arg(c.escape ? QString(" ESCAPE '%1'").arg(c.escape) : QString());
    EXPECT_EQ(found(sql, {Value(c.pattern)}), c.found) << c.pattern;
  }
  // Everything but the row without a description.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo WHERE desart LIKE '%'").toLongLong(), 13);
  EXPECT_TRUE(d->scalar("SELECT NULL LIKE 'a'").isNull());
  EXPECT_THROW(d->query("SELECT desart FROM articolo WHERE desart LIKE ? ESCAPE 'ab'", {Value("x")}), db::Error);
}

TEST_F(Folding, FoldSortsAndComparesUpperAndLowerCaseAsOneLetter) {
  const QStringList sorted = found("SELECT desart FROM articolo WHERE desart >= '' ORDER BY desart COLLATE FOLD");
  ASSERT_EQ(sorted.size(), 13);
  EXPECT_EQ(sorted.mid(0, 11), QStringList({"caffe", "caffè", "CAFFÈ MOKA", "OLIO EXTRA", "OLIO_EXTRA", "PANE\\FORNO",
                                            "PERÙ", "perù bio", "SCONTO 50%", "SCONTO 500", "ZUCCA"}));
  // The same word in both cases side by side, wherever its letters sort.
  EXPECT_EQ(QSet<QString>(sorted.begin() + 11, sorted.end()), QSet<QString>({"ÈCLAIR", "èclair"}));

  // A search from a typed text starts at the first of its rows.
  EXPECT_EQ(found("SELECT desart FROM articolo WHERE desart >= ? COLLATE FOLD ORDER BY desart COLLATE FOLD LIMIT 2",
                  {Value("perù")}),
            QStringList({"PERÙ", "perù bio"}));
  EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo WHERE desart = ? COLLATE FOLD", {Value("Èclair")}).toLongLong(), 2);
  // SQLite's own NOCASE is untouched: the index on the column still agrees with it.
  EXPECT_EQ(d->scalar("SELECT 'ÈCLAIR' = 'èclair' COLLATE NOCASE").toLongLong(), 0);
  EXPECT_EQ(d->scalar("PRAGMA integrity_check").toString(), "ok");
}

// Only the 26 capitals fold: the signs on either side of them sort as they are,
// so a description starting with "[" comes before the Zs, not after them.
TEST_F(Folding, FoldTakesOnlyTheCapitalsAToZ) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // of a against b
  } cases[] = {
      {"A", "a", 0},
      {"Z", "z", 0},
      {"@", "`", -1},
      {"[", "{", -1},
      {"[OFFERTA] PASTA", "ZUCCA", -1},
      {"@ CASA", "a casa", -1},
      {"`", "A", -1},
      {"Z", "[", 1},
  };
  for (const Case& c : cases) {
    const qlonglong order =
        d->scalar("SELECT (? COLLATE FOLD > ?) - (? COLLATE FOLD < ?)", {Value(c.a), Value(c.b), Value(c.a), Value(c.b)})
            .toLongLong();
    EXPECT_EQ(order, c.order) << c.a << " against " << c.b;
  }
  d->insert("articolo", {{"desart", "[OFFERTA] PASTA"}});
  EXPECT_EQ(found("SELECT desart FROM articolo WHERE desart LIKE '{%'"), QStringList());
  EXPECT_EQ(found("SELECT desart FROM articolo WHERE desart LIKE '[o%'"), QStringList({"[OFFERTA] PASTA"}));
}

TEST_F(Folding, EveryConnectionFolds) {
  auto other = Database::openSeparate("C:\\t\\test.mdb");
  EXPECT_EQ(other->scalar("SELECT count(*) FROM articolo WHERE desart LIKE 'perù%'").toLongLong(), 2);
  EXPECT_EQ(other->scalar("SELECT 'ÈCLAIR' = 'èclair' COLLATE FOLD").toLongLong(), 1);
}

}  // namespace
