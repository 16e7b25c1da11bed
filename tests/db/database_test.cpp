/*
 * Exercises the db layer over SQLite: opening and sharing connections by path, recordsets from
 * queries and tables with fields by name, seeking, editing, adding and removing rows, value
 * binding, inserts by field name, transactions and error kinds. Each test gets a new file made in
 * a temporary folder mapped as drive C, holding an ordine table with three rows and an empty
 * articolo table. Paths are written in drive-letter form and resolved through the drive overrides,
 * which are reset before and after every test so no mapping leaks between tests. One test checks
 * every value against raw sqlite3 calls on the same handle.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "base/drives.h"
#include "db/database.h"
#include "support/printers.h"

using db::Database;
using db::Value;

namespace {

class DbTest : public ::testing::Test {
 protected:
  // The overrides are reset and C is mapped before create, because create resolves
  // "C:\\t\\test.mdb" through that mapping; the file ends up at dir/t/test.mdb.
  void SetUp() override {
    drives::resetOverrides();
    drives::setDriveFolder('C', dir.path());
    d = Database::create("C:\\t\\test.mdb");
    d->execute(
        "CREATE TABLE ordine (eanrig TEXT COLLATE NOCASE, descrizione TEXT COLLATE NOCASE, "
        "colli REAL, tipord TEXT COLLATE NOCASE)");
    d->execute("CREATE INDEX ean ON ordine (eanrig)");
    d->execute("CREATE TABLE articolo (codart INTEGER PRIMARY KEY, desart TEXT COLLATE NOCASE)");
    // Rows go in out of eanrig order (8001, 8003, 8002) and in mixed case, so sorting and
    // case-blind matching have something to show; tipord is 'T' for all three.
    for (auto [e, ds, c] : {std::tuple{"8001", "pasta", 2.0}, {"8003", "Latte", 1.0}, {"8002", "BURRO", 5.0}})
      d->execute("INSERT INTO ordine VALUES (?,?,?, 'T')", {Value(e), Value(ds), Value(c)});
  }
  void TearDown() override { drives::resetOverrides(); }
  // dir is declared before d, so d is released before the temporary folder is removed.
  QTemporaryDir dir;
  std::shared_ptr<Database> d;
};

// Opening must fail with kind Missing. The detail carries the full path, the text only the file
// name, and no folder or file may be left behind.
TEST_F(DbTest, MissingDatabaseIsAnErrorNamingThePathAndCreatesNothing) {
  try {
    Database::open("C:\\vimbo\\nessuno.mdb");
    FAIL() << "opened a missing database";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.detail().contains("C:\\vimbo\\nessuno.mdb")) << e.detail().toStdString();
    EXPECT_TRUE(e.text().contains("nessuno.mdb")) << e.text().toStdString();
    EXPECT_FALSE(e.text().contains("C:\\vimbo")) << e.text().toStdString();
    EXPECT_EQ(e.kind(), db::Error::Kind::Missing);
  }
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/vimbo/nessuno.mdb"));
  // An empty path is refused as well.
  EXPECT_THROW(Database::open(""), db::Error);
}

TEST_F(DbTest, SamePathGivesTheSameConnection) {
  // Drive, folder and name in another case resolve to the very connection that create returned.
  EXPECT_EQ(Database::open("c:\\T\\TEST.MDB").get(), d.get());
}

// A file put in the place of the open one while a transaction is under way:
// every open of the path inside it still gets the transaction's connection,
// so its writes stay in one file; once it ends, the new file is opened.
TEST_F(DbTest, AFileReplacedDuringATransactionIsOpenedOnlyOnceItEnds) {
  const QString file = dir.path() + "/t/test.mdb";
  // The copy is taken before the transaction, so the replacement holds the three fixture rows that
  // are counted at the end.
  ASSERT_TRUE(QFile::copy(file, file + ".copia"));
  {
    db::Transaction t(d);
    // Renaming over the open file swaps what is on disk while d still has the old one open;
    // std::rename returns 0 on success.
    ASSERT_EQ(std::rename(QFile::encodeName(file + ".copia").constData(), QFile::encodeName(file).constData()), 0);
    EXPECT_EQ(Database::open("C:\\t\\test.mdb").get(), d.get());
    // A nested transaction on the path, while the outer one is still running, gets the same
    // connection.
    db::Transaction inner(Database::open("C:\\t\\test.mdb"));
    EXPECT_EQ(Database::open("C:\\t\\test.mdb").get(), d.get());
  }
  // Both transactions have ended here, so the replacement file is opened on a new connection.
  auto now = Database::open("C:\\t\\test.mdb");
  EXPECT_NE(now.get(), d.get());
  EXPECT_EQ(now->scalar("SELECT count(*) FROM ordine").toLongLong(), 3);
}

TEST_F(DbTest, FieldsByNameIgnoreCaseAndUnknownFieldNamesIt) {
  // The names come back as "Ean" and "Descrizione"; asking for "EAN" and "descrizione" checks that
  // lookup ignores case. ORDER BY puts 8001 first.
  auto rs = d->query("SELECT [eanrig] as Ean, Descrizione FROM ordine ORDER BY eanrig");
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs["EAN"].toString(), "8001");
  EXPECT_EQ(rs["descrizione"].toString(), "pasta");
  try {
    // Asking for an unknown field throws, and the message names the field.
    rs["prezzo"];
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.text().contains("prezzo"));
  }
}

TEST_F(DbTest, TextComparesAndSortsIgnoringCase) {
  auto rs = d->query("SELECT descrizione FROM ordine ORDER BY descrizione");
  QStringList order;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) order << rs["descrizione"].toString();
  EXPECT_EQ(order, (QStringList{"BURRO", "Latte", "pasta"}));
  // Only the column's NOCASE collation lets "LATTE" match the stored "Latte".
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine WHERE descrizione = ?", {Value("LATTE")}).toLongLong(), 1);
}

TEST_F(DbTest, BoundValueWithQuotesIsJustText) {
  // Single and double quotes go in through bound values, so no escaping is involved.
  d->execute("INSERT INTO ordine VALUES (?, ?, 1, 'M')", {Value("9'9\""), Value("L'OREAL \" x")});
  // The search differs in case from the stored text and is matched through NOCASE; the quotes are
  // compared as plain characters.
  auto rs = d->query("SELECT * FROM ordine WHERE descrizione = ?", {Value("l'oreal \" X")});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs["eanrig"].toString(), "9'9\"");
}

TEST_F(DbTest, InsertBindsEveryValueAsItIs) {
  // The text closes a quote and adds a statement. It comes back unchanged only if insert binds it
  // instead of pasting it into the SQL.
  const QString quoted = "L'OREAL \" x'); DELETE FROM ordine; --";
  struct Case {
    const char* what;
    Value descrizione, colli;
    const char* type;  // of colli as stored
  } cases[] = {
      {"Null", Value(), Value(), "null"},
      {"text with quotes", Value(quoted), Value("3"), "real"},  // the column's affinity reads the text
      {"whole number", Value("PASTA"), Value(qlonglong(8000000000017)), "real"},
      {"real number", Value(""), Value(2.5), "real"},
  };
  // n gives each case its own eanrig (I1, I2, …), so each query finds just the row that case
  // wrote.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString ean = QString("I%1").arg(++n);
    // "DESCRIZIONE" differs in case from the column name, and tipord is left out on purpose.
    d->insert("ordine", {{"eanrig", ean}, {"DESCRIZIONE", c.descrizione}, {"colli", c.colli}});
    auto rs = d->query("SELECT descrizione, colli, typeof(colli) AS t, tipord FROM ordine WHERE eanrig = ?",
                       {Value(ean)});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["descrizione"], c.descrizione);
    EXPECT_EQ(rs["descrizione"].isNull(), c.descrizione.isNull());
    // typeof shows the storage class after the REAL affinity: the text "3" and the integer
    // 8000000000017 are both kept as real.
    EXPECT_EQ(rs["t"].toString(), c.type);
    EXPECT_EQ(rs["colli"].toDouble(), c.colli.toDouble());
    EXPECT_TRUE(rs["tipord"].isNull());  // not named: its default
  }
  // Three fixture rows plus the four cases give 7.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine").toLongLong(), 3 + n);

  // An integer column keeps whole numbers whole.
  d->insert("articolo", {{"codart", qlonglong(8000000000017)}, {"desart", "OLIO"}});
  // The INTEGER PRIMARY KEY keeps the integer class, and the value is past the 32-bit range, so
  // any narrowing would show in the text.
  EXPECT_EQ(d->scalar("SELECT typeof(codart) || ' ' || codart FROM articolo").toString(),
            "integer 8000000000017");
}

TEST_F(DbTest, InsertQuotesNamesAsIdentifiers) {
  // The SQL doubles every double quote inside a quoted identifier. The names also hold a comma and
  // a space.
  d->execute("CREATE TABLE \"lista \"\"prova\"\"\" (\"nome, \"\"strano\"\"\" TEXT, [con spazio] REAL)");
  // insert gets the raw names and has to quote them itself.
  d->insert("lista \"prova\"", {{"nome, \"strano\"", "X"}, {"con spazio", 1.5}});
  EXPECT_EQ(d->scalar("SELECT \"nome, \"\"strano\"\"\" || ' ' || [con spazio] FROM \"lista \"\"prova\"\"\"")
                .toString(),
            "X 1.5");
  // No fields: a row of defaults.
  d->insert("lista \"prova\"", {});
  // One row with values plus one row of defaults from the empty field list.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM \"lista \"\"prova\"\"\"").toLongLong(), 2);
}

// The cases are an unknown column, a column name carrying SQL, a table name carrying SQL, and an
// unknown table.
TEST_F(DbTest, InsertWithAnUnknownNameIsAnErrorAndWritesNothing) {
  struct Case {
    QString table, field;
  } cases[] = {
      {"ordine", "prezzo"},
      {"ordine", "colli\") VALUES (1); DROP TABLE articolo; --"},
      {"ordine\" (eanrig) VALUES ('X'); DROP TABLE articolo; --", "eanrig"},
      {"nessuna", "eanrig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.toStdString());
    try {
      d->insert(c.table, {{"eanrig", "E1"}, {c.field, 1}});
      ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
      // The detail of every failure carries the database path.
      EXPECT_TRUE(e.detail().contains(d->path())) << e.text().toStdString();
    }
  }
  // Still 3: not even the valid eanrig part of any insert was written.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine").toLongLong(), 3);
  // articolo still exists, so the DROP inside the names never ran.
  EXPECT_TRUE(d->hasTable("articolo"));
}

TEST_F(DbTest, SeekEditAddNewDeleteOnATable) {
  auto t = d->table("ordine");
  // "ean" is the index made in SetUp; seek then takes one value per indexed column.
  t.setIndex("ean");
  ASSERT_TRUE(t.seek({Value("8003")}));
  EXPECT_EQ(t["descrizione"].toString(), "Latte");
  // The row changes only after the edit, set and update sequence; the check reads it back from the
  // file.
  t.edit();
  t.set("colli", 7.0);
  t.update();
  EXPECT_EQ(d->scalar("SELECT colli FROM ordine WHERE eanrig='8003'").toDouble(), 7.0);

  EXPECT_FALSE(t.seek({Value("9999")}));
  // A failed seek raises noMatch, and addNew then starts a new row.
  EXPECT_TRUE(t.noMatch());
  t.addNew();
  t.set("eanrig", "9999");
  // The field name is in another case, and an int goes into a REAL column.
  t.set("COLLI", 3);
  t.update();
  EXPECT_EQ(d->scalar("SELECT colli FROM ordine WHERE eanrig='9999'").toDouble(), 3.0);

  ASSERT_TRUE(t.seek({Value("8001")}));
  t.remove();
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine WHERE eanrig='8001'").toLongLong(), 0);
}

TEST_F(DbTest, SeekOnPrimaryKeyAndMissingIndex) {
  d->execute("INSERT INTO articolo VALUES (42, 'OLIO')");
  auto t = d->table("articolo");
  // articolo has no named index; "primary" selects its INTEGER PRIMARY KEY.
  t.setIndex("primary");
  EXPECT_TRUE(t.seek({Value(42)}));
  EXPECT_EQ(t["desart"].toString(), "OLIO");
  EXPECT_THROW(t.setIndex("nessuno"), db::Error);
  EXPECT_THROW(d->table("nontabella"), db::Error);
}

TEST_F(DbTest, NullIsDistinctFromZeroAndEmpty) {
  // colli and descrizione are NULL while tipord is the empty string, and the checks below keep
  // them apart.
  d->execute("INSERT INTO ordine VALUES ('N1', NULL, NULL, '')");
  auto rs = d->query("SELECT * FROM ordine WHERE eanrig = 'N1'");
  EXPECT_TRUE(rs["colli"].isNull());
  EXPECT_TRUE(rs["descrizione"].isNull());
  EXPECT_FALSE(rs["tipord"].isNull());
  EXPECT_EQ(rs["tipord"].toString(), "");
}

TEST_F(DbTest, DeleteWhileWalkingASqlRecordsetVisitsEveryRow) {
  auto rs = d->query("SELECT * FROM ordine");
  int seen = 0;
  // All three rows are counted, so remove leaves the cursor where moveNext still reaches the row
  // after the removed one.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    rs.remove();
    ++seen;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine").toLongLong(), 0);
}

TEST_F(DbTest, FindFirstAndMoveLast) {
  auto rs = d->query("SELECT * FROM ordine ORDER BY eanrig");
  // "latte" finds "Latte": the search ignores case. It stops at row 8003.
  EXPECT_TRUE(rs.findFirst("descrizione", Value("latte")));
  EXPECT_EQ(rs["eanrig"].toString(), "8003");
  EXPECT_FALSE(rs.findFirst("descrizione", Value("olio")));
  EXPECT_TRUE(rs.noMatch());
  // In eanrig order (8001, 8002, 8003) the last row is 8003.
  rs.moveLast();
  EXPECT_EQ(rs["eanrig"].toString(), "8003");
  EXPECT_EQ(rs.recordCount(), 3);
}

TEST_F(DbTest, TransactionRollsBackWhenAWriteFails) {
  d->execute("CREATE TABLE testa (anno INTEGER NOT NULL, numero INTEGER)");
  try {
    // tx is destroyed without commit when the throw leaves the block, and that rolls back both
    // earlier writes.
    db::Transaction tx(d);
    d->execute("INSERT INTO testa VALUES (2026, 1)");
    d->execute("DELETE FROM ordine");
    // anno is NOT NULL, so this insert throws before commit is reached.
    d->execute("INSERT INTO testa VALUES (NULL, 2)");  // fails
    tx.commit();
    FAIL();
  } catch (const db::Error&) {
  }
  EXPECT_EQ(d->scalar("SELECT count(*) FROM testa").toLongLong(), 0);
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine").toLongLong(), 3);
  {
    // With commit, the write is kept after tx goes out of scope.
    db::Transaction tx(d);
    d->execute("INSERT INTO testa VALUES (2026, 1)");
    tx.commit();
  }
  EXPECT_EQ(d->scalar("SELECT count(*) FROM testa").toLongLong(), 1);
}

TEST_F(DbTest, ConstraintFailureOnUpdateNamesTheTable) {
  d->execute("CREATE TABLE testa (anno INTEGER NOT NULL, numero INTEGER)");
  auto t = d->table("testa");
  // anno is never set, so update breaks its NOT NULL rule.
  t.addNew();
  t.set("numero", 1);
  try {
    t.update();
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.detail().contains("testa")) << e.detail().toStdString();
    // A refused write has kind Refused and a fixed user text, while the detail names the table.
    EXPECT_EQ(e.kind(), db::Error::Kind::Refused);
    EXPECT_EQ(e.text(), QString::fromUtf8("L'archivio ha rifiutato i dati."));
  }
}

// Every kind of value a row can hold comes back from the recordset as SQLite
// gave it: the same kind and the same number or text, long lists and edits
// included.
TEST_F(DbTest, RowsKeepEachValueAsTheDatabaseGaveIt) {
  // x has no declared type, so SQLite keeps each value in the storage class it is given. k holds
  // the literal's index, which fixes the row order.
  d->execute("CREATE TABLE v (k INTEGER, x)");  // x: no affinity, any kind
  const QString accents = QString::fromUtf8("CAFFÈ àèìòù € ");
  // Null, integers up to both 64-bit limits, reals including negative zero, texts of several
  // lengths, accented text, text with a NUL character, and a blob.
  const std::vector<QString> literals = {
      "NULL", "0", "-1", "30", "31", "127", "128", "-64", "9223372036854775807", "-9223372036854775808",
      "0.0", "-0.0", "1.0", "30.0", "31.0", "32.0", "-1.0", "-2.0", "2.5", "1e300", "-1e-300", "0.1",
      "''", "'a'", "'" + QString(30, 'x') + "'", "'" + QString(31, 'y') + "'", "'" + QString(300, 'z') + "'",
      "'" + accents + "'", "'a' || char(0) || 'b'", "x'00ff41'"};
  for (int i = 0; i < int(literals.size()); ++i)
    d->execute(QString("INSERT INTO v VALUES (%1, %2)").arg(i).arg(literals[size_t(i)]));
  // Enough rows to fill several blocks of storage.
  {
    db::Transaction tx(d);
    // Inside one transaction, keys from 1000: a row with i divisible by 3 gets the real i*0.5; the
    // others get text repeated one to five times.
    for (int i = 0; i < 20000; ++i)
      d->insert("v", {{"k", 1000 + i}, {"x", i % 3 ? Value(QString("RIGA %1 ").arg(i).repeated(1 + i % 5)) : Value(i * 0.5)}});
    tx.commit();
  }

  const QString sql = "SELECT k, x FROM v ORDER BY k";
  auto rs = d->query(sql);
  sqlite3_stmt* st = nullptr;
  // A raw statement on the same handle walks the same ordered rows in step and serves as the
  // reference.
  ASSERT_EQ(sqlite3_prepare_v2(d->handle(), sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
  size_t r = 0;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++r) {
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    SCOPED_TRACE(r < literals.size() ? literals[r].toStdString() : std::to_string(r));
    const Value got = rs.rows()[r][1];
    EXPECT_EQ(rs["x"], got);
    EXPECT_EQ(rs.field(0).toLongLong(), sqlite3_column_int64(st, 0));
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_NULL:
        EXPECT_TRUE(got.isNull());
        break;
      case SQLITE_INTEGER:
        EXPECT_EQ(got.raw().typeId(), QMetaType::LongLong);
        EXPECT_EQ(got.toLongLong(), sqlite3_column_int64(st, 1));
        break;
      case SQLITE_FLOAT: {
        EXPECT_EQ(got.raw().typeId(), QMetaType::Double);
        const double want = sqlite3_column_double(st, 1), have = got.raw().toDouble();
        // The bits are compared with memcmp, so -0.0 and 0.0 count as different, which a double ==
        // would not.
        EXPECT_EQ(std::memcmp(&want, &have, sizeof want), 0) << have << " for " << want;
        break;
      }
      // This branch takes both text and blob values, read through sqlite3_column_text.
      default: {
        EXPECT_TRUE(got.isText());
        // Null characters never reach the program, as before.
        QString want = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                         sqlite3_column_bytes(st, 1));
        // The layer drops NUL characters, so 'a' || char(0) || 'b' is expected as "ab".
        want.remove(QChar(0));
        EXPECT_EQ(got.toString(), want);
      }
    }
  }
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  // 30 literal rows plus 20000 inserted rows give 20030.
  EXPECT_EQ(r, literals.size() + 20000);
  EXPECT_EQ(rs.rows().size(), r);
  // Index literals.size() - 3 is 27, the row of the accented literal, since k equals the literal's
  // index.
  EXPECT_EQ(rs.rows()[size_t(literals.size()) - 3][1].toString(), accents);

  // An edit in the middle of a long list: that row changes, its neighbours stay.
  rs.moveFirst();
  // Five thousand moves from the first row leave the cursor on row index 5000.
  for (int i = 0; i < 5000; ++i) rs.moveNext();
  const Value before = rs.rows()[4999][1], after = rs.rows()[5001][1];
  const QString longer = QString(500, 'L');
  rs.edit();
  rs.set("x", longer);
  rs.update();
  EXPECT_EQ(rs["x"].toString(), longer);
  // The cached row 5000 is the current row, matched by key.
  EXPECT_EQ(rs.rows()[5000][0].toLongLong(), rs.field(0).toLongLong());
  EXPECT_EQ(rs.rows()[4999][1], before);
  EXPECT_EQ(rs.rows()[5001][1], after);
  // The edit reached the file, found there by the row's key.
  EXPECT_EQ(d->scalar("SELECT x FROM v WHERE k = ?", {rs.field(0)}).toString(), longer);
  rs.remove();
  EXPECT_EQ(d->scalar("SELECT count(*) FROM v WHERE x = ?", {longer}).toLongLong(), 0);
}

// A row added through a table recordset appears at the end of its rows.
TEST_F(DbTest, ATableShowsARowAddedToItAtItsEnd) {
  auto t = d->table("ordine");
  ASSERT_EQ(t.rows().size(), 3u);
  t.addNew();
  t.set("eanrig", "8009");
  t.set("colli", 4);
  t.update();
  ASSERT_EQ(t.rows().size(), 4u);
  EXPECT_EQ(t.rows()[3][0].toString(), "8009");
  // The int 4 that was set is held as a Double, as the REAL column stores it.
  EXPECT_EQ(t.rows()[3][2].toDouble(), 4.0);  // as the REAL column keeps it
  EXPECT_EQ(t.rows()[3][2].raw().typeId(), QMetaType::Double);
  EXPECT_TRUE(t.rows()[3][1].isNull());
  EXPECT_EQ(t.rows()[0][0].toString(), "8001");
  t.moveLast();
  EXPECT_EQ(t["eanrig"].toString(), "8009");
  t.remove();
  EXPECT_EQ(d->scalar("SELECT count(*) FROM ordine").toLongLong(), 3);
}

TEST_F(DbTest, ACopyOfARecordsetKeepsItsOwnRows) {
  auto rs = d->query("SELECT eanrig, descrizione FROM ordine ORDER BY eanrig");
  // The copy and the original then take separate edits: the copy's first row and the original's
  // last row.
  auto copy = rs;
  copy.moveFirst();
  copy.edit();
  copy.set("descrizione", "PASTA DI SEMOLA");
  copy.update();
  rs.moveLast();
  rs.edit();
  rs.set("descrizione", "LATTE INTERO");
  rs.update();
  // Each side shows only its own edit: copy row 2 is still "Latte" and rs row 0 is still "pasta".
  EXPECT_EQ(copy.rows()[0][1].toString(), "PASTA DI SEMOLA");
  EXPECT_EQ(copy.rows()[2][1].toString(), "Latte");
  EXPECT_EQ(rs.rows()[0][1].toString(), "pasta");
  EXPECT_EQ(rs.rows()[2][1].toString(), "LATTE INTERO");
  EXPECT_EQ(rs.rows()[1][1].toString(), "BURRO");
}

TEST_F(DbTest, AnEditOfARowThatWentIsAnErrorNotASave) {
  d->execute("CREATE TABLE righe (nome TEXT, colli REAL)");
  d->insert("righe", {{"nome", "LATTE"}, {"colli", 1.0}});
  auto rs = d->query("SELECT * FROM righe");
  // Another terminal takes the row away after this one read it.
  auto other = Database::openSeparate("c:\\T\\TEST.MDB");
  other->execute("DELETE FROM righe");
  rs.edit();
  rs.set("colli", 5.0);
  try {
    rs.update();
    FAIL() << "reported as saved";
  } catch (const db::Error& e) {
    // Updating a row that no longer exists throws with kind Gone and tells the user nothing was
    // saved.
    EXPECT_EQ(e.kind(), db::Error::Kind::Gone);
    EXPECT_TRUE(e.text().contains("Nulla è stato salvato")) << e.text().toStdString();
  }
  // Still 0: the failed update did not write the row back.
  EXPECT_EQ(d->scalar("SELECT count(*) FROM righe").toLongLong(), 0);
}

}  // namespace
