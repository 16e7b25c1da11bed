/*
 * Gives each test a world of its own and ways to drive the screens. TestDrive points drive C: at a
 * temporary folder, resets the shared Modulo1 state and creates empty config, data and order
 * databases; MsgBoxes answers message boxes from a queue of set answers. The free helpers type,
 * click and read grids through QTest, and count or pick rows in the databases the drive created.
 */
#include "support/fixture.h"

#include <QApplication>

#include "base/drives.h"
#include "data/schema.h"
#include "demo/demo.h"
#include "platform/forms.h"

namespace testing_support {

MsgBoxes::MsgBoxes() {
  forms::msgBoxLog().clear();
  // Queued answers are used first, in order; once the queue is empty, a Yes/No box gets No and any
  // other style gets OK.
  forms::setMsgBoxResponder([this](const forms::MsgBoxCall& c) {
    if (!answers_.empty()) {
      int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return (c.style & 7) == forms::vbYesNo ? int(forms::vbNo) : int(forms::vbOK);
  });
}

// The responder captures this, so it is cleared before the object goes.
MsgBoxes::~MsgBoxes() { forms::setMsgBoxResponder({}); }

TestDrive::TestDrive(bool configRows, bool setPaths) {
  // Forms left open by an earlier test are unloaded and drive overrides dropped before the shared
  // state is reset.
  unloadAllForms();
  drives::resetOverrides();
  drives::setDriveFolder('C', dir_.path() + "/c");
  drives::setCurrentDrive("c:");
  Modulo1 = Modulo1State{};
  auto cfg = db::Database::create(configPath);
  schema::create(*cfg, schema::Db::Config);
  schema::create(*db::Database::create(dataPath), schema::Db::Data);
  schema::create(*db::Database::create(orderPath), schema::Db::Order);
  if (configRows) {
    // Two società rows map user codes 1 and 5 to the data and order databases.
    cfg->insert("società", {{"codute", 1}, {"database", dataPath}});
    cfg->insert("società", {{"codute", 5}, {"database", orderPath}});
  }
  if (setPaths) {
    Modulo1.utente = 1;
    Modulo1.unita = "c:";
    Modulo1.dbdati = dataPath;
    Modulo1.dbord = orderPath;
    Modulo1.dbconf = orderPath;
  }
}

TestDrive::~TestDrive() {
  unloadAllForms();
  drives::resetOverrides();
}

std::shared_ptr<db::Database> TestDrive::config() { return db::Database::open(configPath); }
std::shared_ptr<db::Database> TestDrive::data() { return db::Database::open(dataPath); }
std::shared_ptr<db::Database> TestDrive::order() { return db::Database::open(orderPath); }

void TestDrive::fillWithDemo() { demo::build(folder() + "/c", 300, 0, true); }

int TestDrive::count(const std::shared_ptr<db::Database>& d, const QString& table, const QString& where,
                     const std::vector<db::Value>& params) {
  QString sql = QString("SELECT count(*) FROM \"%1\"").arg(table);
  // An empty where counts every row of the table.
  if (!where.isEmpty()) sql += " WHERE " + where;
  return int(d->scalar(sql, params).toLongLong());
}

// Returns at most n EANs of 13 characters, none starting with 2, whose article is in the named
// table, in insertion order.
std::vector<QString> demoEans(const std::shared_ptr<db::Database>& d, const QString& articles, int n) {
  // The table name is the test's own, never read from outside.
  db::Recordset rs = d->query(QString("SELECT c.eanare FROM codean c JOIN %1 a ON a.codart = c.codare "
                                      "WHERE length(c.eanare) = 13 AND c.eanare NOT LIKE '2%' "
                                      "ORDER BY c.rowid LIMIT ?")
                                  .arg(articles),
                              {n});
  std::vector<QString> eans;
  for (const auto& r : rs.rows()) eans.push_back(r[0].toString());
  return eans;
}

void unloadAllForms() {
  for (forms::Form* f : forms::loadedForms()) f->unload();
  // Destroys the unloaded forms now rather than at the event loop's next turn.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void typeEnter(forms::TextBox* box, const QString& text) {
  box->clear();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

void typeAtFocus(const QString& keys) {
  if (!keys.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), keys);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void typeKeys(QWidget* w, const QString& text) {
  // QTest's own typing knows ASCII keys only.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) QTest::keyClick(w, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
  }
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

QStringList gridColumn(const forms::Grid* g, int col) {
  QStringList out;
  // Row 0 is not read.
  for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
  return out;
}

// Longer strings are cut to width; "123" at width 13 gains ten spaces.
QString pad(const QString& s, int width) { return s.leftJustified(width, u' ', true); }

}  // namespace testing_support
