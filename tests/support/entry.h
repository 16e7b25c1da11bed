#pragma once
// What the order entry screens' tests share: a drive, the screen shown as
// staff find it, driving it, and the working list it writes.
#include <QStringList>
#include <memory>

#include "support/fixture.h"

namespace testing_support {

// `Screen` keeps its working list in `ordine` of the database at `listPath`.
template <class Screen>
class EntryScreenTest : public ::testing::Test {
 protected:
  explicit EntryScreenTest(const QString& listPath) : listPath_(listPath) {}

  std::shared_ptr<db::Database> order() { return drive.order(); }
  std::shared_ptr<db::Database> data() { return drive.data(); }

  Screen* open() { return openScreen<Screen>(); }
  static void type(forms::TextBox* box, const QString& text) { typeEnter(box, text); }
  static void click(QWidget* w) { testing_support::click(w); }

  // The working row of an EAN (kept blank-padded to 13), or an empty recordset.
  db::Recordset row(const QString& ean) {
    return list()->query("SELECT * FROM ordine WHERE eanrig = ?", {db::Value(pad(ean, 13))});
  }
  int rows() { return TestDrive::count(list(), "ordine"); }
  // What a column of the screen's grid lists, in its order.
  static QStringList listed(Screen* s, int col = 2) { return gridColumn(s->flex1, col); }

  TestDrive drive;

 private:
  std::shared_ptr<db::Database> list() { return db::Database::open(listPath_); }
  QString listPath_;
};

}  // namespace testing_support
