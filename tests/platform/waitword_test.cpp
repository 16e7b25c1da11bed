#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "base/drives.h"
#include "db/database.h"
#include "platform/forms.h"
#include "platform/waitword.h"

namespace {

using db::Database;

class DatabaseWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    drives::resetOverrides();
    drives::setDriveFolder('C', dir.path());
    d = Database::create("C:\\vimbo\\dati.mdb");
    d->execute("CREATE TABLE t (n INTEGER)");
    other = Database::openSeparate("C:\\vimbo\\dati.mdb");
  }
  void TearDown() override {
    forms::showDatabaseWaits();
    Database::setBusyTimeout(timeout);
    QCoreApplication::processEvents();
    drives::resetOverrides();
  }
  QTemporaryDir dir;
  std::shared_ptr<Database> d, other;  // this terminal, and another on the same file
  const int timeout = Database::busyTimeout();
};

// The word is on the screen and the cursor waits while the statement waits;
// both go once the handler is over, and a statement that does not wait shows
// nothing.
TEST_F(DatabaseWaits, AWaitIsShownOnTheScreenInFrontUntilTheHandlerIsOver) {
  forms::Form screen("velto02", "Ordini", 6000, 3000);
  screen.show();
  screen.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
  int waits = 0;
  QString word;
  const QLabel* label = nullptr;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  Database::setWaitHook([&](const QString& path) {
    ++waits;
    forms::waitingFor(path);
    word = forms::waitShown();
    label = screen.findChild<QLabel*>("attesaArchivio");
    if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
    other->execute("COMMIT");  // the other terminal is done
  });
  d->execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(forms::waitShown().isEmpty());

  other->execute("BEGIN IMMEDIATE");
  d->execute("INSERT INTO t VALUES (2)");
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(word, "Attendere: un altro terminale sta usando l'archivio dati.mdb ...");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(cursor, Qt::WaitCursor);
  EXPECT_EQ(d->scalar("SELECT count(*) FROM t").toLongLong(), 2);
  // Still there until the screens take events again.
  EXPECT_FALSE(forms::waitShown().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_TRUE(forms::waitShown().isEmpty());
  EXPECT_FALSE(screen.findChild<QLabel*>("attesaArchivio"));
  EXPECT_FALSE(QApplication::overrideCursor());
}

// A lock held past the timeout: the wait is told once, and the statement
// gives up as busy; the next one waits, and is told, again.
TEST_F(DatabaseWaits, AWaitPastTheTimeoutIsToldOnceAndGivesUp) {
  Database::setBusyTimeout(100);
  QStringList told;
  Database::setWaitHook([&](const QString& path) { told << path; });
  other->execute("BEGIN IMMEDIATE");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      d->execute("INSERT INTO t VALUES (1)");
      ADD_FAILURE() << "written past another terminal's lock";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.kind(), db::Error::Kind::Busy);
    }
    EXPECT_EQ(told, QStringList(attempt, "C:\\vimbo\\dati.mdb"));
  }
  other->execute("ROLLBACK");
  d->execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(told.size(), 2);
  // A later wait has its whole time again: the lock freed during it, the
  // statement goes through.
  other->execute("BEGIN IMMEDIATE");
  Database::setWaitHook([&](const QString& path) {
    told << path;
    other->execute("ROLLBACK");
  });
  EXPECT_NO_THROW(d->execute("INSERT INTO t VALUES (3)"));
  EXPECT_EQ(told.size(), 3);
}

// Under a NoWait, another terminal's lock fails a statement at once, and an
// opening too (a file held in the middle of a commit), with nothing told;
// once it is gone, statements wait again.
TEST_F(DatabaseWaits, UnderANoWaitABusyFileFailsAtOnceEvenToOpen) {
  Database::setBusyTimeout(100);
  int told = 0;
  Database::setWaitHook([&](const QString&) { ++told; });
  const auto busy = [](const std::function<void()>& what) {
    try {
      what();
      return false;
    } catch (const db::Error& e) {
      return e.kind() == db::Error::Kind::Busy;
    }
  };
  other->execute("BEGIN EXCLUSIVE");
  d.reset();  // the next opening is a new connection
  {
    const db::NoWait quick;
    EXPECT_TRUE(busy([] { Database::open("C:\\vimbo\\dati.mdb"); }));
  }
  EXPECT_EQ(told, 0);
  // Without it, an opening waits, and says so.
  EXPECT_TRUE(busy([] { Database::open("C:\\vimbo\\dati.mdb"); }));
  EXPECT_EQ(told, 1);
  told = 0;
  other->execute("ROLLBACK");
  d = Database::open("C:\\vimbo\\dati.mdb");
  other->execute("BEGIN IMMEDIATE");
  {
    const db::NoWait quick;
    EXPECT_TRUE(busy([&] { d->execute("INSERT INTO t VALUES (1)"); }));
  }
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(busy([&] { d->execute("INSERT INTO t VALUES (1)"); }));
  EXPECT_EQ(told, 1);
  other->execute("ROLLBACK");
}

}  // namespace
