/*
 * Checks how a list screen's grid shows the rows of a query. Each test gets a database file of its
 * own in a temporary folder, with an `ordine` table, and a form whose grid `ord` is bound to the
 * data control `Data1`. A test inserts rows, points `Data1` at the file and a query, and
 * refreshes. It then reads the grid back: row 0 holds the column names and column 0 is a fixed
 * column, so data starts at row 1, column 1. Every click handled by the grid is recorded in
 * `clicks` as mouse row, current row and current column.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"
#include "support/fixture.h"

using namespace forms;

namespace {

// The aliases Ean and Qta, with Descrizione unchanged, become the header texts, and the fixed
// column makes the grid 4 columns wide.
const QString kList = "SELECT [eanrig] as Ean,[Descrizione],[colli] as Qta FROM ordine";

// A list screen's grid over a working list in a database of its own.
class GridTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `dir` must stay declared before `path`, which is
  // taken from it.
  GridTest()
      : path(dir.filePath("ordini.mdb")),
        form("velto03", "Lista", 9000, 6000),
        ord(&form, "ord", 120, 120, 8700, 5000),
        Data1(&form, "ordine") {
    db::Database::create(path)->execute(
        "CREATE TABLE ordine (eanrig TEXT COLLATE NOCASE, Descrizione TEXT COLLATE NOCASE, colli REAL)");
    ord.bind(&Data1);
    // Reads the grid's state when the handler runs, so a click records where it landed and which
    // cell ended up current.
    ord.onClick = [this] { clicks.push_back({ord.mouseRow(), ord.row(), ord.col()}); };
  }

  // A default `db::Value` is stored as NULL and shows as an empty cell (see the header test).
  void insert(const std::vector<std::tuple<db::Value, db::Value, db::Value>>& rows) {
    auto d = db::Database::open(path);
    for (const auto& [ean, descr, colli] : rows)
      d->execute("INSERT INTO ordine VALUES (?,?,?)", {ean, descr, colli});
  }

  // n rows "E<i>", "ARTICOLO <i>", i, in one transaction.
  void insertMany(int n) {
    auto d = db::Database::open(path);
    // All n inserts are committed at once at `tx.commit()`.
    db::Transaction tx(d);
    for (int i = 1; i <= n; ++i)
      d->insert("ordine", {{"eanrig", QString("E%1").arg(i)}, {"Descrizione", QString("ARTICOLO %1").arg(i)},
                           {"colli", double(i)}});
    tx.commit();
  }

  // Later tests call `Data1.refresh()` alone to run the last query again.
  void refresh(const QString& sql = kList) {
    Data1.set(path, sql);
    Data1.refresh();
  }

  // Only the data rows are returned, without the header, so 3 rows give 3 texts. They are copied
  // to a std::vector so they can be compared with brace lists.
  std::vector<QString> column(int c) {
    const QStringList texts = testing_support::gridColumn(&ord, c);
    return {texts.begin(), texts.end()};
  }

  struct Click {
    int mouseRow, row, col;
    bool operator==(const Click&) const = default;
  };

  QTemporaryDir dir;
  QString path;
  Form form;
  Grid ord;
  DataControl Data1;
  std::vector<Click> clicks;
};

}  // namespace

// Sorting by `colli` puts row i at grid row i, so the last row is E100000.
TEST_F(GridTest, AHundredThousandRowsOpenAtOnce) {
  insertMany(100000);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // How long it takes is measured in bench/ (the order list over 100 000 rows).
  refresh(kList + " ORDER BY colli");
  // Hides the fixed column, and `repaint` paints the grid with all rows loaded.
  ord.setColWidth(0, 0);
  ord.repaint();

  // 100 000 data rows plus the header row.
  EXPECT_EQ(ord.rows(), 100001);
  EXPECT_EQ(ord.cols(), 4);
  EXPECT_EQ(ord.textMatrix(1, 1), "E1");
  EXPECT_EQ(ord.textMatrix(100000, 2), "ARTICOLO 100000");
  // A REAL 100000.0 is shown without decimals.
  EXPECT_EQ(ord.textMatrix(100000, 3), "100000");
}

TEST_F(GridTest, HeaderRowHoldsTheNamesAndCellsTheValuesAsText) {
  insert({{"8001", "PASTA", 12.5}, {"8002", "RISO", 3}, {db::Value(), "SALE", db::Value()}});
  refresh();

  ASSERT_EQ(ord.rows(), 4);
  ASSERT_EQ(ord.cols(), 4);
  std::vector<QString> header;
  for (int c = 0; c < ord.cols(); ++c) header.push_back(ord.textMatrix(0, c));
  EXPECT_EQ(header, (std::vector<QString>{"", "Ean", "Descrizione", "Qta"}));
  // What the header widget shows is the same row 0.
  EXPECT_EQ(ord.model()->headerData(3, Qt::Horizontal).toString(), "Qta");

  EXPECT_EQ(column(0), (std::vector<QString>{"", "", ""}));  // the fixed column
  EXPECT_EQ(column(1), (std::vector<QString>{"8001", "8002", ""}));
  // 12.5 is shown with a decimal comma, and NULL is shown as an empty string.
  EXPECT_EQ(column(3), (std::vector<QString>{"12,5", "3", ""}));
  // Model row 0 is grid row 1, because the model has no header row.
  EXPECT_EQ(ord.model()->index(0, 3).data().toString(), "12,5");

  // With 4 rows and 4 columns the valid indices are 0 to 3, so 4 is out of range either way.
  EXPECT_THROW(ord.textMatrix(4, 1), std::out_of_range);
  EXPECT_THROW(ord.textMatrix(1, 4), std::out_of_range);
}

TEST_F(GridTest, PaddingBlanksAreNotShownButStayInTheCellsText) {
  // "PASTA" padded with blanks to 35 characters.
  const QString padded = QString("PASTA").leftJustified(35, ' ');
  insert({{"  8001", padded, 1}, {"8002", "RISO  DI  CASA", 2}});
  refresh();
  EXPECT_EQ(ord.textMatrix(1, 2), padded);
  EXPECT_EQ(ord.model()->index(0, 2).data().toString(), "PASTA");  // the view has no header row
  // Only the trailing blanks: a leading or inner one is part of what is shown.
  EXPECT_EQ(ord.model()->index(0, 1).data().toString(), "  8001");
  EXPECT_EQ(ord.model()->index(1, 2).data().toString(), "RISO  DI  CASA");
}

TEST_F(GridTest, RefreshStartsOnTheFirstDataRowOrOnTheHeaderWhenEmpty) {
  refresh();
  EXPECT_EQ(ord.rows(), 1);
  EXPECT_EQ(ord.row(), 0);
  EXPECT_EQ(ord.textMatrix(0, 2), "Descrizione");  // names even without rows

  insert({{"8001", "PASTA", 1}, {"8002", "RISO", 2}});
  Data1.refresh();  // the last query again
  EXPECT_EQ(ord.rows(), 3);
  // After a refresh the current cell is the first data cell (1, 1), past the fixed column.
  EXPECT_EQ(ord.row(), 1);
  EXPECT_EQ(ord.col(), 1);

  ord.setRow(2);
  ord.setCol(3);
  // The current cell set by the screen is not kept: a refresh goes back to (1, 1).
  Data1.refresh();
  EXPECT_EQ(ord.row(), 1);
  EXPECT_EQ(ord.col(), 1);
}

TEST_F(GridTest, ClickOnADataCellMakesItCurrentAndOnTheHeaderNamesTheColumn) {
  insert({{"8001", "PASTA", 1}, {"8002", "RISO", 2}, {"8003", "SALE", 3}});
  refresh();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // Model index (2, 2) is grid row 3, column 2.
  QRect cell = ord.visualRect(ord.model()->index(2, 2));  // grid row 3, column 2
  QTest::mouseClick(ord.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QHeaderView* h = ord.horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));

  // A header click gives mouse row 0 and makes column 1 current, while the current row stays 3.
  EXPECT_EQ(clicks, (std::vector<Click>{{3, 3, 2}, {0, 3, 1}}));
}

TEST_F(GridTest, ClickCellDrivesTheSameHandler) {
  insert({{"8001", "PASTA", 1}, {"8002", "RISO", 2}});
  refresh();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ord.setColWidth(0, 0);

  ord.clickCell(2, 1);
  ord.clickCell(0, 2);
  // Column 0 has width 0 here.
  ord.clickCell(1, 0);  // a hidden column still answers
  EXPECT_EQ(clicks, (std::vector<Click>{{2, 2, 1}, {0, 2, 2}, {1, 1, 0}}));
  // With 3 grid rows the last valid row is 2.
  EXPECT_THROW(ord.clickCell(3, 1), std::out_of_range);
}

TEST_F(GridTest, MoveRowTurnsTheRowsInPlace) {
  insert({{"1", "A", 1}, {"2", "B", 2}, {"3", "C", 3}, {"4", "D", 4}});
  refresh();
  struct Case {
    int from, to;
    std::vector<QString> after;
  } cases[] = {
      {1, 4, {"2", "3", "4", "1"}},  // next page: the first row goes last
      {1, 4, {"3", "4", "1", "2"}},
      {4, 1, {"2", "3", "4", "1"}},  // previous page: the last row comes first
      {2, 3, {"2", "4", "3", "1"}},
      {3, 3, {"2", "4", "3", "1"}},
  };
  for (const Case& c : cases) {
    ord.moveRow(c.from, c.to);
    EXPECT_EQ(column(1), c.after) << c.from << "->" << c.to;
  }
  EXPECT_EQ(column(2), (std::vector<QString>{"B", "D", "C", "A"}));  // whole rows move
  // Row 0 is the header and cannot move, and 5 is past the last row.
  EXPECT_THROW(ord.moveRow(0, 1), std::out_of_range);
  EXPECT_THROW(ord.moveRow(1, 5), std::out_of_range);

  Data1.refresh();  // a new query shows the rows in its own order
  // The query has no ORDER BY, so its rows come back in insertion order.
  EXPECT_EQ(column(1), (std::vector<QString>{"1", "2", "3", "4"}));
}

TEST_F(GridTest, ColumnWidthsInTwipsAndWidthZeroHides) {
  insert({{"8001", "PASTA", 1}});
  refresh();
  const int widths[] = {0, 2500, 5000, 800};
  for (int c = 0; c < 4; ++c) ord.setColWidth(c, widths[c]);

  EXPECT_TRUE(ord.isColumnHidden(0));
  for (int c = 1; c < 4; ++c) {
    EXPECT_FALSE(ord.isColumnHidden(c));
    EXPECT_EQ(ord.colWidth(c), widths[c]);
    // Widths are in twips at 15 per pixel, with integer division: 2500 gives 166 pixels and 300
    // gives 20.
    EXPECT_EQ(ord.columnWidth(c), widths[c] / 15);
  }
  EXPECT_EQ(ord.colWidth(0), 0);

  // A new query keeps the widths the screen set.
  refresh(kList + " ORDER BY [descrizione]DESC");
  EXPECT_TRUE(ord.isColumnHidden(0));
  EXPECT_EQ(ord.columnWidth(2), 5000 / 15);

  ord.setColWidth(1, 0);
  // A width above zero shows a hidden column again.
  ord.setColWidth(0, 300);
  EXPECT_TRUE(ord.isColumnHidden(1));
  EXPECT_FALSE(ord.isColumnHidden(0));
  EXPECT_EQ(ord.columnWidth(0), 20);
}

TEST_F(GridTest, AFailedRefreshNamesDatabaseAndQueryAndKeepsTheRows) {
  insert({{"8001", "PASTA", 1}});
  refresh();
  // Counts `refreshed` signals, so a failed refresh must emit none.
  QSignalSpy spy(&Data1, &DataControl::refreshed);

  struct Case {
    QString database, sql;
  } cases[] = {
      {dir.filePath("manca.mdb"), kList},
      {path, "SELECT * FROM nessuna"},
  };
  for (const Case& c : cases) {
    Data1.set(c.database, c.sql);
    try {
      Data1.refresh();
      ADD_FAILURE() << "no error for " << c.sql.toStdString();
    } catch (const db::Error& e) {
      // The detail names them for support; staff see a sentence without them.
      EXPECT_TRUE(e.detail().contains(c.database)) << e.detail().toStdString();
      EXPECT_TRUE(e.detail().contains(c.sql)) << e.detail().toStdString();
      // `detail()` carries the database and the query, while `text()` is the sentence without the
      // query.
      EXPECT_FALSE(e.text().contains(c.sql)) << e.text().toStdString();
    }
  }
  EXPECT_EQ(spy.count(), 0);
  // The grid still shows the one row from the last successful refresh.
  EXPECT_EQ(ord.rows(), 2);
  EXPECT_EQ(ord.textMatrix(1, 2), "PASTA");
}

TEST_F(GridTest, ParametersAreBoundValues) {
  // The second description contains a quote and dashes.
  insert({{"8001", "PASTA", 1}, {"8002", "PASTA' OR 1=1 --", 2}});
  Data1.set(path, kList + " WHERE descrizione >= ? ORDER BY descrizione", {db::Value("PASTA' OR 1=1 --")});
  Data1.refresh();
  // The quote and dashes stay part of the compared value. PASTA sorts before it as its prefix, so
  // only 8002 is at or after it.
  EXPECT_EQ(column(1), (std::vector<QString>{"8002"}));
}
