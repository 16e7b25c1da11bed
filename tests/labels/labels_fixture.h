#pragma once
// A data database with articles, their EAN rows and their label marks, and
// what a test reads back of `codean`.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "data/modulo1.h"
#include "db/database.h"
#include "labels/velto07.h"
#include "shell/veltom.h"
#include "support/fixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace labels_test {

using testing_support::TestDrive;

// The marks of one `codean` row as the back office reads them.
struct Mark {
  db::Value flagean, sta_eti, neti, taglia;
  bool operator==(const Mark& o) const {
    return flagean == o.flagean && sta_eti == o.sta_eti && neti.toDouble() == o.neti.toDouble() &&
           neti.isNull() == o.neti.isNull() && taglia == o.taglia;
  }
};
inline void PrintTo(const Mark& m, std::ostream* os) {
  auto v = [](const db::Value& x) { return x.isNull() ? std::string("Null") : x.toString().toStdString(); };
  *os << "{flagean " << v(m.flagean) << ", sta_eti " << v(m.sta_eti) << ", neti " << v(m.neti) << ", taglia "
      << v(m.taglia) << "}";
}
// A row marked for `neti` labels as number `taglia`.
// The demo drive, the program started on it and "Frontalini" pressed: the
// label menu as a store opens it; null when a screen on the way did not open.
inline velto07* labelMenuOnDemo(TestDrive& drive) {
  drive.fillWithDemo();
  Modulo1 = Modulo1State{};
  veltom* main = forms::show<veltom>();
  if (!main) return nullptr;
  testing_support::click(main->Command3);  // ACCEDI
  testing_support::click(main->Command2);  // Frontalini
  return forms::loaded<velto07>();
}

inline Mark marked(double neti, qlonglong taglia) { return {"S", "S", neti, taglia}; }

class LabelTest : public ::testing::Test {
 protected:
  std::shared_ptr<db::Database> data() { return drive.data(); }

  // An article of the price list and its EAN rows, in this order; the rows
  // carry the description and no mark.
  void article(qlonglong code, const QString& desart, std::initializer_list<QString> eans, double cofart = 1.25,
               const char* ivart = "10", double przpub = 2.0) {
    data()->insert("listi01",
                      {{"codart", code}, {"desart", desart}, {"cofart", cofart}, {"ivart", ivart}, {"przpub", przpub}});
    for (const QString& e : eans) ean(e, code, desart);
  }
  void ean(const QString& e, const db::Value& code, const QString& desart = QString()) {
    data()->insert("codean", {{"eanare", e}, {"codare", code}, {"desart", desart}});
  }
  // Sets the marks of an EAN row as another writer left them.
  void setMark(const QString& e, const Mark& m) {
    data()->execute("UPDATE codean SET flagean = ?, sta_eti = ?, neti = ?, taglia = ? WHERE eanare = ?",
                    {m.flagean, m.sta_eti, m.neti, m.taglia, db::Value(e)});
  }
  Mark mark(const QString& e) {
    const db::Recordset r =
        data()->query("SELECT flagean, sta_eti, neti, taglia FROM codean WHERE eanare = ?", {db::Value(e)});
    if (r.eof()) return {"no row", {}, {}, {}};
    return {r["flagean"], r["sta_eti"], r["neti"], r["taglia"]};
  }
  // Every row's marks, in table order: what a test compares before and after.
  std::vector<std::vector<db::Value>> allMarks() {
    return data()->query("SELECT eanare, codare, flagean, sta_eti, neti, taglia FROM codean ORDER BY rowid").rows();
  }
  int markedRows() { return TestDrive::count(data(), "codean", "flagean = 'S'"); }

  // Another terminal holds the data database through `sql` (a write lock, a
  // read under way) until releaseData(); this one waits on it only briefly.
  void holdData(const char* sql) {
    timeout_ = db::Database::busyTimeout();
    db::Database::setBusyTimeout(150);
    const QString file = drive.folder() + "/c/vimbo/dati.mdb";
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &other_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other_, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void releaseData() {
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    other_ = nullptr;
    db::Database::setBusyTimeout(timeout_);
  }

  // From now on every message box is answered OK, noting whether this
  // terminal held a transaction open while one was shown.
  void watchTransactionsAtMessages() {
    forms::setMsgBoxResponder([this](const forms::MsgBoxCall&) {
      transactionOpenAtAMessage = transactionOpenAtAMessage || !sqlite3_get_autocommit(data()->handle());
      return int(forms::vbOK);
    });
  }
  bool transactionOpenAtAMessage = false;

  TestDrive drive;

 private:
  sqlite3* other_ = nullptr;
  int timeout_ = 0;
};

// A row neither screen has marked.
inline const Mark kUnmarked{db::Value(), db::Value(), db::Value(), db::Value()};

}  // namespace labels_test
