/*
 * Puts a recordset on screen as a read-only table whose row 0 is the header and whose column 0 is
 * a fixed column painted like a button, so grid row r is the model's data row r - 1. GridModel
 * keeps a pointer to the bound DataControl's recordset and turns a cell into text only when it is
 * asked for. Grid keeps the current row and column and the row of the last pointer click. bind
 * ties the control's refreshed signal to rebuild, which resets the model, reapplies the stored
 * widths and puts the current cell on (1, 1) when there is data. Any row, column, cell or move out
 * of range throws std::out_of_range.
 */
#include "platform/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <stdexcept>

#include "platform/forms.h"

namespace forms {

namespace {

// Default widths in twips: 240 gives 16 pixels and 960 gives 64 pixels through px.
constexpr int kFixedColTwips = 240;  // the narrow fixed column
constexpr int kColTwips = 960;       // the query's columns until the screen sets them

// Every range check in the grid reports through this function, with the message converted to a
// std::string.
[[noreturn]] void outOfRange(const QString& what) {
  throw std::out_of_range(what.toStdString());
}

}  // namespace

// The rows stay in the data control's recordset; the model shows them in its
// order, or through a permutation once rows have been moved, and turns a value
// into text only when the view paints its cell.
class GridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The row count and field names are copied here, so rows added to the recordset later show only
  // after the next reset. Clearing order_ undoes any moved rows. With no control, or a control
  // without a recordset, the model has 0 rows and 1 column (the fixed one).
  void reset(DataControl* dc) {
    beginResetModel();
    rs_ = nullptr;
    rows_ = 0;
    names_.clear();
    order_.clear();
    if (dc && dc->hasRecordset()) {
      db::Recordset& rs = dc->recordset();
      rows_ = int(rs.rows().size());
      rs_ = &rs;
      names_ = rs.fieldNames();
    }
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  // One more than the field count, for fixed column 0: three fields give four columns.
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(names_.size()) + 1;
  }

  // Where column c >= 1 of data row r (0-based) is in the recordset.
  bool source(int r, int c, size_t& row, size_t& col) const {
    // Column 0 and rows out of range map to no cell. With order_ = {2, 0, 1}, data row 0 reads
    // recordset row 2.
    if (!rs_ || c < 1 || r < 0 || r >= rows_) return false;
    row = order_.empty() ? size_t(r) : size_t(order_[size_t(r)]);
    col = size_t(c - 1);
    // The recordset may have changed since the last refresh.
    return row < rs_->rows().size() && col < size_t(rs_->fieldCount());
  }

  QString text(int r, int c) const {
    size_t row, col;
    return source(r, c, row, col) ? rs_->value(row, col).toString() : QString();
  }

  // Column 0, and any column past the fields, has an empty header.
  QString header(int c) const { return c >= 1 && c <= int(names_.size()) ? names_[size_t(c - 1)] : QString(); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole: {
        // The blanks that pad a fixed-width text would show as an ellipsis
        // after a whole name; the cell's text keeps them.
        QString t = text(index.row(), index.column());
        // "ABC   " is shown as "ABC", while textMatrix still returns "ABC   ".
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == ' ') --n;
        t.truncate(n);
        return t;
      }
      case Qt::TextAlignmentRole: {
        size_t row, col;
        // Numbers are right-aligned. Text, and column 0, which has no source cell, are
        // left-aligned.
        const bool number = source(index.row(), index.column(), row, col) && rs_->isNumber(row, col);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      }
      case Qt::BackgroundRole:
        if (index.column() == 0) return QApplication::palette().button();
        return {};
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return header(section);
    return QAbstractTableModel::headerData(section, o, role);
  }

  // No ItemIsEditable flag: together with NoEditTriggers, no cell can ever be edited.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // The first move builds the identity order. With 4 rows, moveRow(3, 0) turns {0,1,2,3} into
  // {0,1,2} and then into {3,0,1,2}, so `to` is the row's final position. Grid::moveRow checks
  // both indices first.
  void moveRow(int from, int to) {  // 0-based data rows
    if (order_.empty()) {
      order_.resize(size_t(rows_));
      for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
    }
    int source = order_[size_t(from)];
    order_.erase(order_.begin() + from);
    order_.insert(order_.begin() + to, source);
    // Only the rows between from and to change their source row, so only they are repainted.
    emit dataChanged(index(std::min(from, to), 0), index(std::max(from, to), columnCount() - 1));
  }

 private:
  db::Recordset* rs_ = nullptr;
  int rows_ = 0;
  std::vector<QString> names_;
  std::vector<int> order_;  // empty until a row is moved: the recordset's order
};

Grid::Grid(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QTableView(parent), model_(new GridModel(this)) {
  setObjectName(name);
  setGeometry(px(left), px(top), px(width), px(height));
  setModel(model_);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setSortingEnabled(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);  // the screens give narrow columns too
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  // A header click chooses the column for the click handler; it selects nothing.
  disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
  // Drag-over on the header would otherwise extend a column selection. This call drops every slot
  // of the grid on that signal.
  disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &Grid::headerPressed);
  rebuild();
}

void Grid::bind(DataControl* dc) {
  // The old control is disconnected first, so its refreshes stop rebuilding this grid. dc_ is a
  // QPointer: a deleted control reads as null, and rebuild then shows an empty grid.
  if (dc_) disconnect(dc_, &DataControl::refreshed, this, &Grid::rebuild);
  dc_ = dc;
  if (dc_) connect(dc_, &DataControl::refreshed, this, &Grid::rebuild);
  rebuild();
}

void Grid::rebuild() {
  model_->reset(dc_.data());
  // Each rebuild gives every column its stored width or the default.
  for (int c = 0; c < cols(); ++c) applyWidth(c);
  // With no data rows, rows() is 1 and row_ stays 0. With any fields, col_ starts at 1, the first
  // query column.
  row_ = rows() > 1 ? 1 : 0;
  col_ = cols() > 1 ? 1 : 0;
  // Model row 0 is grid row 1. currentChanged then sets row_ and col_ again from this index.
  if (row_ == 1) setCurrentIndex(model_->index(0, col_));
  scrollToTop();
}

// The header row is counted, so an empty recordset still gives 1.
int Grid::rows() const { return model_->rowCount() + 1; }
int Grid::cols() const { return model_->columnCount(); }

QString Grid::textMatrix(int row, int col) const {
  if (row < 0 || row >= rows() || col < 0 || col >= cols())
    outOfRange(QString("Cella %1,%2 fuori dalla griglia %3").arg(row).arg(col).arg(objectName()));
  // Row 0 gives the field names. Column 0 of any row gives an empty string.
  return row == 0 ? model_->header(col) : model_->text(row - 1, col);
}

void Grid::setColWidth(int col, int twips) {
  if (col < 0) outOfRange(QString("Colonna %1 fuori dalla griglia %2").arg(col).arg(objectName()));
  // A width may be set before bind, or for a column the grid doesn't have yet. It is stored and
  // applied when rebuild creates that column. Gaps are filled with -1 (default), and a negative
  // width is stored as 0, which hides the column.
  if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, -1);
  widths_[size_t(col)] = std::max(twips, 0);
  if (col < cols()) applyWidth(col);
}

int Grid::colWidth(int col) const {
  if (col >= 0 && size_t(col) < widths_.size() && widths_[size_t(col)] >= 0) return widths_[size_t(col)];
  return col == 0 ? kFixedColTwips : kColTwips;
}

void Grid::applyWidth(int col) {
  int twips = colWidth(col);
  if (twips == 0) {
    setColumnHidden(col, true);
    return;
  }
  // Sized while still hidden, so that showing it brings the new size.
  setColumnWidth(col, std::max(px(twips), 1));
  setColumnHidden(col, false);
}

void Grid::setRow(int r) {
  if (r < 0 || r >= rows()) outOfRange(QString("Riga %1 fuori dalla griglia %2").arg(r).arg(objectName()));
  row_ = r;
  // Row 0 is only recorded: the header row has no model index, so the current cell stays where it
  // is.
  if (r >= 1) setCurrentIndex(model_->index(r - 1, col_));
}

void Grid::setCol(int c) {
  if (c < 0 || c >= cols()) outOfRange(QString("Colonna %1 fuori dalla griglia %2").arg(c).arg(objectName()));
  col_ = c;
  // The current cell moves only when the current row is a data row.
  if (row_ >= 1) setCurrentIndex(model_->index(row_ - 1, c));
}

void Grid::moveRow(int from, int to) {
  int last = rows() - 1;
  if (from < 1 || from > last || to < 1 || to > last)
    outOfRange(QString("Spostamento di riga %1 in %2 fuori dalla griglia %3").arg(from).arg(to).arg(objectName()));
  // Grid rows count from 1 with the header, model rows from 0: moveRow(2, 1) becomes model
  // moveRow(1, 0).
  model_->moveRow(from - 1, to - 1);
}

void Grid::headerPressed(int col) {
  // mouseRow_ 0 marks a click on the header row for the click handler.
  mouseRow_ = 0;
  setCol(col);
  guarded(onClick);
}

void Grid::mousePressEvent(QMouseEvent* e) {
  // The base class runs first, so the current index (and with it row_ and col_) has already moved.
  // onClick runs on the press, not on the release.
  QTableView::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  QModelIndex idx = indexAt(e->position().toPoint());
  if (idx.isValid()) {
    row_ = idx.row() + 1;
    col_ = idx.column();
    mouseRow_ = row_;
  } else {
    // A press on no cell leaves row_ and col_ as they were.
    mouseRow_ = -1;  // below the last row
  }
  guarded(onClick);
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // This keeps row_ and col_ in step with the keyboard and with setCurrentIndex. The invalid index
  // after a reset leaves them unchanged.
  if (current.isValid()) {
    row_ = current.row() + 1;
    col_ = current.column();
  }
}

void Grid::clickCell(int row, int col) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols())
    outOfRange(QString("Cella %1,%2 fuori dalla griglia %3").arg(row).arg(col).arg(objectName()));

  // A press and a release are sent, so the grid's own mousePressEvent and the header's signals run
  // as they do for the pointer.
  auto click = [](QWidget* target, QPoint p) {
    QPointF global = target->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
  };

  if (row == 0) {
    QHeaderView* h = horizontalHeader();
    // A hidden section has no position to click, so its handler is called directly.
    if (h->isSectionHidden(col)) {
      headerPressed(col);
      return;
    }
    scrollTo(model_->index(0, col));
    // This is the section's middle, for example 40 + 64 / 2 = 72 for a section at 40 that is 64
    // wide. The height is taken as at least 2, so y is at least 1.
    int x = h->sectionViewportPosition(col) + h->sectionSize(col) / 2;
    click(h->viewport(), QPoint(x, std::max(h->height(), 2) / 2));
    return;
  }

  // A cell the pointer can't reach (a hidden column, a grid never laid out)
  // is clicked as the pointer would click it.
  QModelIndex idx = model_->index(row - 1, col);
  scrollTo(idx);
  QRect r = visualRect(idx);
  // The fallback covers an empty rectangle (a hidden or zero-width column), a centre outside the
  // viewport, or another cell under the centre. It then sets the same state that mousePressEvent
  // sets.
  if (r.isEmpty() || !viewport()->rect().contains(r.center()) || indexAt(r.center()) != idx) {
    setCurrentIndex(idx);
    row_ = row;
    col_ = col;
    mouseRow_ = row;
    guarded(onClick);
    return;
  }
  click(viewport(), r.center());
}

}  // namespace forms
