#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "db/database.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/waitword.h"
#include "shell/start.h"
#include "shell/veltom.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

// The running program shows every wait for another terminal's lock on the
// screen in front: without it a screen stays silent for up to the timeout.
TEST(ProgramStart, ShowsEveryDatabaseWaitOnTheScreenInFront) {
  TestDrive drive;
  // Nothing of the tests' own: only what the start installs.
  db::Database::setWaitHook({});
  forms::setAppTitle(QString());
  const int timeout = db::Database::busyTimeout();
  db::Database::setBusyTimeout(100);
  shell::start();
  veltom* m = forms::loaded<veltom>();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(forms::appTitle(), "shopfloor");

  const std::shared_ptr<db::Database> other = db::Database::openSeparate(TestDrive::dataPath);
  other->execute("BEGIN IMMEDIATE");
  try {
    db::Transaction tx(db::Database::open(TestDrive::dataPath));
    ADD_FAILURE() << "written past another terminal's lock";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::Error::Kind::Busy);
  }
  EXPECT_EQ(forms::waitShown(), "Attendere: un altro terminale sta usando l'archivio dati.mdb ...");
  EXPECT_TRUE(m->findChild<QLabel*>("attesaArchivio"));
  ASSERT_TRUE(QApplication::overrideCursor());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  other->execute("ROLLBACK");
  QCoreApplication::processEvents();
  EXPECT_TRUE(forms::waitShown().isEmpty());
  db::Database::setBusyTimeout(timeout);
  testing_support::unloadAllForms();
}

}  // namespace
