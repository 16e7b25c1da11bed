// Two terminals on one order database: the other terminal is a connection of
// its own, as another program would open the same file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QTest>
#include <future>
#include <thread>

#include "base/drives.h"
#include "data/modulo1.h"
#include "storeorders/cnford.h"
#include "storeorders/velto02.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

int year() { return QDate::currentDate().year(); }

// Another terminal's connection to a database of the test drive.
class OtherTerminal {
 public:
  explicit OtherTerminal(const QString& path) {
    // The other terminal opens its own SQLite handle on the drive's local file, read-write and
    // without the create flag, so the file must already exist.
    const QByteArray local = drives::localPath(path).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(local.constData(), &h_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A ten-second busy timeout lets this handle's statements wait for the screen's locks instead
    // of failing at once.
    sqlite3_busy_timeout(h_, 10000);
  }
  ~OtherTerminal() { sqlite3_close(h_); }
  void exec(const char* sql) {
    char* err = nullptr;
    // The error text is streamed only on failure; sqlite3_free accepts the null pointer left by a
    // successful call.
    EXPECT_EQ(sqlite3_exec(h_, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
  }

 private:
  sqlite3* h_ = nullptr;
};

class Terminals : public ::testing::Test {
 protected:
  // The customer, article 10 and its EAN give the working rows something to resolve against; the
  // Modulo1 settings are global, so each test sets them afresh.
  void SetUp() override {
    ord->insert("clienti", {{"codcliente", 1}, {"dsccliente", "MARKET VERDI"}, {"cogru", 0}, {"codfat", 0}});
    ord->insert("articolo", {{"codart", 10}, {"desart", "LATTE"}, {"imbart", 6.0}, {"przart", 1.0},
                                        {"ivart", "10"}, {"umart", "CT"}});
    ord->insert("codean", {{"eanare", "8000000000017"}, {"codare", 10}});
    Modulo1.repsel = "M";
    Modulo1.dbconf = Modulo1.dbord;
  }
  void TearDown() override {
    testing_support::unloadAllForms();
    // Test two shortens the process-wide busy timeout, so the value read in saved_ is put back for
    // the tests that follow.
    db::Database::setBusyTimeout(saved_);
  }

  // quantita is colli times the pack of 6, e.g. 2 colli gives 12.
  void workingRow(const QString& ean, double colli) {
    ord->insert("ordine", {{"codcasa", 10}, {"eanrig", ean}, {"descrizione", "LATTE"}, {"unitam", "CT"},
                                      {"prezzo", 1.0}, {"colli", colli}, {"imballo", 6.0}, {"quantita", colli * 6},
                                      {"iva", "10"}, {"desfor", "."}, {"desgru", "."}, {"tipord", "M"}});
  }
  int count(const QString& table, const QString& where = QString()) { return TestDrive::count(ord, table, where); }

  TestDrive drive;
  std::shared_ptr<db::Database> ord = drive.order();
  // Read when the fixture is built, before any test can change the timeout.
  const int saved_ = db::Database::busyTimeout();
};

TEST_F(Terminals, AnOrderNumberTakenMeanwhileIsRefusedAndTheNextFreeOneProposed) {
  workingRow("8000000000017", 2);
  cnford* s = forms::show<cnford>();
  ASSERT_EQ(s->numerow->text(), "1");

  // The other terminal posts its own order 1 while this screen shows 1.
  OtherTerminal other(TestDrive::orderPath);
  // The other terminal writes its rows under the current year, the same year as this screen's
  // order, so order 1 now exists while numerow still shows 1.
  other.exec(QString("INSERT INTO testa (anno, numero, dsccliente) VALUES (%1, 1, 'ALTRO')").arg(year()).toUtf8());
  other.exec(QString("INSERT INTO movimenti (bannoc, bnumer, bns, eanrig) VALUES (%1, 1, 1, '8000000000099')")
                 .arg(year())
                 .toUtf8());

  QTest::mouseClick(s->Command1, Qt::LeftButton);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_TRUE(drive.msg.lastText().contains("n. 1 ")) << drive.msg.lastText().toStdString();
  EXPECT_TRUE(drive.msg.lastText().contains("altro terminale")) << drive.msg.lastText().toStdString();
  // After the refusal the screen proposes the next free number, 2, and shows 1 as the last one
  // used.
  EXPECT_EQ(s->numerow->text(), "2");
  EXPECT_EQ(s->numulw->text(), "1");
  // Nothing of this order was written, not even merged into the other's.
  EXPECT_EQ(count("testa"), 1);
  EXPECT_EQ(count("movimenti"), 1);
  EXPECT_EQ(count("ordine"), 1);

  // Tried again, it becomes order 2, whole.
  drive.msg.clear();
  QTest::mouseClick(s->Command1, Qt::LeftButton);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(count("testa", QString("anno = %1 AND numero = 2").arg(year())), 1);
  EXPECT_EQ(count("movimenti", QString("bannoc = %1 AND bnumer = 2").arg(year())), 1);
  EXPECT_EQ(count("movimenti", QString("bannoc = %1 AND bnumer = 1").arg(year())), 1);
  // Once the order is posted whole, the working rows in ordine are emptied.
  EXPECT_EQ(count("ordine"), 0);
}

TEST_F(Terminals, ALockHeldPastTheTimeoutIsSaidPlainlyAndNothingIsWritten) {
  workingRow("8000000000017", 2);
  cnford* s = forms::show<cnford>();
  // 150 ms is enough for the click to give up quickly while the other handle holds the write lock.
  db::Database::setBusyTimeout(150);
  OtherTerminal other(TestDrive::orderPath);
  // BEGIN IMMEDIATE takes the write lock at once, so any write from the screen must wait on it.
  other.exec("BEGIN IMMEDIATE");

  // Stderr is captured so the raw SQLite detail can be checked there while the message box stays
  // in plain words.
  testing::internal::CaptureStderr();
  QTest::mouseClick(s->Command1, Qt::LeftButton);
  const std::string detail = testing::internal::GetCapturedStderr();
  // The lock is released only after the click has failed, and before the fixture tears down.
  other.exec("ROLLBACK");

  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().contains("Un altro terminale sta usando l'archivio"))
      << drive.msg.lastText().toStdString();
  EXPECT_FALSE(drive.msg.lastText().contains("locked")) << drive.msg.lastText().toStdString();
  EXPECT_NE(detail.find("locked"), std::string::npos) << detail;
  EXPECT_EQ(count("testa"), 0);
  EXPECT_EQ(count("ordine"), 1);
  // The confirm button is still shown, so the user can try again.
  EXPECT_TRUE(s->Command1->isVisible());
}

// The other terminal's posting deletes the row while this terminal confirms
// a quantity for it: the confirmation waits for the posting and then writes
// the row anew, so what staff confirmed is kept.
TEST_F(Terminals, ARowRewrittenDuringAnotherTerminalsPostingIsKept) {
  workingRow("8000000000017", 2);
  Modulo1.eansel.clear();
  velto02* e = forms::show<velto02>();
  testing_support::typeEnter(e->eanw, "8000000000017");
  e->quanw->setText("5");

  // The first promise tells the main thread that the delete is done and the lock is held; the
  // second tells the other thread when it may commit.
  std::promise<void> locked;
  std::promise<void> release;
  std::thread other([&] {
    OtherTerminal t(TestDrive::orderPath);
    t.exec("BEGIN IMMEDIATE");
    t.exec("DELETE FROM ordine");
    locked.set_value();
    release.get_future().wait();
    t.exec("COMMIT");
  });
  // Without this wait the confirmation could run before the delete and never meet the lock.
  locked.get_future().wait();
  // The other terminal lets go only once this one is waiting for it.
  std::thread releaser([&] {
    // The delay gives the main thread time to start waiting on the lock; the restored default busy
    // timeout must be longer than this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release.set_value();
  });
  // Return on the quantity field confirms; it blocks until the other thread commits its delete.
  QTest::keyClick(e->quanw, Qt::Key_Return);
  other.join();
  releaser.join();

  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  ASSERT_EQ(count("ordine"), 1);
  // The row is written anew with the 5 typed in quanw, not the 2 it had before.
  EXPECT_DOUBLE_EQ(ord->scalar("SELECT colli FROM ordine").toDouble(), 5.0);
  EXPECT_EQ(ord->scalar("SELECT eanrig FROM ordine").toString(), "8000000000017");
}

}  // namespace
