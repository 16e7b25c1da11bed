#pragma once
// The list grid: row 0 holds the column names (or aliases), column 0 is a
// fixed column, the query's columns follow from column 1. Backed by our own
// model over the recordset, so large lists open at once.
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/datacontrol.h"

namespace forms {

class GridModel;

class Grid : public QTableView {
  Q_OBJECT
 public:
  Grid(QWidget* parent, const QString& name, int left, int top, int width, int height);
  // The grid follows the control: every refresh shows the new rows.
  void bind(DataControl* dc);

  int rows() const;  // header row included
  int cols() const;  // fixed column included
  QString textMatrix(int row, int col) const;
  void setColWidth(int col, int twips);
  int colWidth(int col) const;  // twips
  int row() const { return row_; }
  int col() const { return col_; }
  void setRow(int r);
  void setCol(int c);
  int mouseRow() const { return mouseRow_; }
  // Moves row `from` to position `to` (rows >= 1), as the old grid's
  // row-position property did.
  void moveRow(int from, int to);

  std::function<void()> onClick;  // a click on a cell or on the header row

  // Tests: a click on (row, col) as the pointer would make it.
  void clickCell(int row, int col);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void rebuild();
  void applyWidth(int col);
  void headerPressed(int col);
  GridModel* model_ = nullptr;
  QPointer<DataControl> dc_;
  int row_ = 0, col_ = 0, mouseRow_ = 0;
  std::vector<int> widths_;  // twips; -1 for the default width
};

}  // namespace forms
