#pragma once
// A drive of our own for each test: the configuration, data and order
// databases made from the schema, the shared state as start-up leaves it,
// and message boxes answered instead of shown. Then the ways tests drive
// screens and read what they show.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/forms.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "support/printers.h"

namespace testing_support {

// Records every message box and answers from a queue (OK, or No for a
// Yes/No box, when the queue is empty).
class MsgBoxes {
 public:
  MsgBoxes();
  ~MsgBoxes();
  void answer(int button) { answers_.push_back(button); }
  const std::vector<forms::MsgBoxCall>& calls() const { return forms::msgBoxLog(); }
  size_t count() const { return calls().size(); }
  QString lastText() const { return calls().empty() ? QString() : calls().back().text; }
  int lastStyle() const { return calls().empty() ? -1 : calls().back().style; }
  void clear() { forms::msgBoxLog().clear(); }

 private:
  std::deque<int> answers_;
};

class TestDrive {
 public:
  static inline const QString configPath = "C:\\dorn\\vimbo.mdb";
  static inline const QString dataPath = "C:\\vimbo\\dati.mdb";
  static inline const QString orderPath = "C:\\vimbo\\ordini.mdb";

  // Makes the three databases; `configRows` adds rows 1 and 5 of `società`
  // naming the data and order databases. Resets the shared state and sets
  // the paths as start-up does (unless `setPaths` is false).
  explicit TestDrive(bool configRows = true, bool setPaths = true);
  ~TestDrive();

  QString folder() const { return dir_.path(); }
  std::shared_ptr<db::Database> config();
  std::shared_ptr<db::Database> data();
  std::shared_ptr<db::Database> order();
  // The three databases of the demo drive (300 articles) in place of these.
  void fillWithDemo();

  static int count(const std::shared_ptr<db::Database>& d, const QString& table,
                   const QString& where = QString(), const std::vector<db::Value>& params = {});

  MsgBoxes msg;

 private:
  QTemporaryDir dir_;
};

// The first `n` EANs of a demo drive's `codean`, in the order written, that
// are makers' codes (not a weighed article's in-store code) of articles in
// `articles` ("articolo" of the order database, "listi01" of the data one).
std::vector<QString> demoEans(const std::shared_ptr<db::Database>& d, const QString& articles, int n);

// Closes every loaded screen (between tests).
void unloadAllForms();

// Shows screen T as staff find it: in front, with the keyboard focus.
template <class T>
T* openScreen() {
  T* s = forms::show<T>();
  if (s) {
    s->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(s));
  }
  return s;
}

// Empties a box, types a text into it and presses Enter.
void typeEnter(forms::TextBox* box, const QString& text);
// Types keys where the focus is, over whatever the box holds, and presses
// Enter there, as staff do after a scan.
void typeAtFocus(const QString& keys);
// Types a text key by key, letters beyond ASCII ("è", "Ù") included.
void typeKeys(QWidget* w, const QString& text);
// A click of the pointer's left button.
void click(QWidget* w);

// The texts of a grid's column below the header row, in the grid's order.
QStringList gridColumn(const forms::Grid* g, int col);
// A text as a fixed-width field keeps it: cut, or padded with blanks, to `width`.
QString pad(const QString& s, int width);

}  // namespace testing_support
