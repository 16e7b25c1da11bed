#include "tills/transfer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <csignal>
#include <future>
#include <thread>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/drives.h"

#include "db/database.h"
#include "platform/waitword.h"
#include "tills/prereceipt.h"
#include "tills/scaleticket.h"
#include "tills_fixture.h"

using namespace tills_testing;
using tilltransfer::Outcome;
using tilltransfer::Step;

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 41, 7));

tilltransfer::Request request(int oper, int till, const QString& path) {
  tilltransfer::Request r;
  r.number = qint16(oper);
  r.till = till;
  r.tillPath = path;
  r.now = kNow;
  return r;
}

const QString kTillPath = "C:\\casse\\cassa1.mdb";
const QString kTill2Path = "C:\\casse\\cassa2.mdb";
const QString kScaleCode = "9900420000008";
const QString kTicket = "sco10420.dat";

class Transfer : public TillsTest {
 protected:
  void SetUp() override {
    tillDb = till(1, kTillPath);
    // Articles the scales know by their own code.
    data()->insert("codean", {{"eanare", "8000000000011"}, {"codare", 10}, {"codbil", "000123"},
                              {"desart", "PROSCIUTTO CRUDO"}});
    data()->insert("codean", {{"eanare", "800000000002"}, {"codare", 11}, {"codbil", "000124"},
                              {"desart", "MORTADELLA"}});
    data()->insert("codean", {{"eanare", "8000000000035"}, {"codare", 12}, {"codbil", "000124"},
                              {"desart", "NOT THE FIRST"}});
  }

  void row(int oper, const QString& eanrig, int codope, const db::Value& q, const db::Value& price,
           const QString& descr) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", eanrig.leftJustified(codope == 13 ? 0 : 13, ' ')},
                                 {"codope", codope}, {"trx", "P"}, {"descrizione", descr.leftJustified(35, ' ')},
                                 {"quantita", q}, {"prezzo", price}, {"colli", codope == 13 ? db::Value() : q}});
  }
  void header(int oper) { row(oper, QString::number(oper), 13, 0.0, 0.0, "SIG.RA VERDI"); }

  tilltransfer::Result send(int oper, const QString& path = kTillPath) {
    return tilltransfer::transfer(data(), request(oper, path == kTill2Path ? 2 : 1, path));
  }
  db::Recordset records() { return tillDb->query("SELECT * FROM movimentiT ORDER BY rowid"); }
  // Every row of `scontrini`, to compare before and after.
  QStringList preReceipts() {
    QStringList out;
    auto rs = data()->query("SELECT oper, eanrig, codope, trx, quantita, prezzo FROM scontrini ORDER BY rowid");
    for (const auto& r : rs.rows()) {
      QStringList f;
      for (const auto& v : r) f << v.toString();
      out << f.join('|');
    }
    return out;
  }
  int open(int oper) { return TestDrive::count(data(), "scontrini", "oper = ? AND trx = 'P'", {oper}); }
  int marked(int oper) { return TestDrive::count(data(), "scontrini", "oper = ? AND trx = 'T'", {oper}); }
  // Copies of pre-receipt `oper` a till holds: its header records.
  static int copies(const std::shared_ptr<db::Database>& till, int oper) {
    return TestDrive::count(till, "movimentiT", "bnumer = ? AND tiporecord = 13", {oper});
  }
  // A pre-receipt of a header, a scale code with its two-line ticket and an
  // EAN: four till records.
  void weighed(int oper) {
    header(oper);
    row(oper, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
    row(oper, "8000000000035", 2, 1.0, 3.0, "OLIO");
    writeTicket(kTicket, ticketLine("000123", "00001250", "00001") + "\r\n" + ticketLine("000124", "00000990", "00001"));
  }
  void expectSentOnce(const std::shared_ptr<db::Database>& till, int oper) {
    EXPECT_EQ(copies(till, oper), 1);
    EXPECT_EQ(TestDrive::count(till, "movimentiT", "bnumer = ?", {oper}), 4);
    EXPECT_EQ(open(oper), 0);
    EXPECT_EQ(marked(oper), 3);
    EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
  }

  // A sending to till 1 that the till took and whose marks failed.
  void takenNotMarked(int oper) {
    tilltransfer::Request req = request(qint16(oper), 1, kTillPath);
    req.at = [&](Step s) {
      if (s == Step::TillWritten)
        data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF trx ON scontrini BEGIN SELECT RAISE(ABORT, 'no'); END");
    };
    testing::internal::CaptureStderr();
    const Outcome o = tilltransfer::transfer(data(), req).outcome;
    testing::internal::GetCapturedStderr();
    data()->execute("DROP TRIGGER refuse");
    ASSERT_EQ(o, Outcome::NotMarked);
  }

  // A sending to till 1 stopped once recorded, before the till was written.
  void stoppedAfterRecord(int oper) {
    tilltransfer::Request first = request(oper, 1, kTillPath);
    first.at = [](Step s) {
      if (s == Step::Recorded) throw db::Error("stopped");
    };
    ASSERT_THROW(tilltransfer::transfer(data(), first), db::Error);
    ASSERT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
  }

  std::shared_ptr<db::Database> tillDb;
};

// Another terminal's connection to the data database, holding a lock.
struct OtherTerminal {
  sqlite3* h = nullptr;
  OtherTerminal() {
    sqlite3_open_v2(drives::localPath(TestDrive::dataPath).toUtf8().constData(), &h, SQLITE_OPEN_READWRITE,
                    nullptr);
  }
  ~OtherTerminal() {
    release();
    sqlite3_close(h);
  }
  // A reader keeps a commit from finishing; a writer keeps a write from starting.
  bool hold(bool writer) {
    return sqlite3_exec(h, writer ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM scontrini", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
  }
  void release() { sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr); }
};

// Waits briefly for another terminal, then gives up.
struct ShortWait {
  int saved = db::Database::busyTimeout();
  ShortWait() { db::Database::setBusyTimeout(100); }
  ~ShortWait() { db::Database::setBusyTimeout(saved); }
};

// Another terminal: connections of its own to the data database and to each
// till, waiting only briefly for this one's writes.
struct SecondTerminal {
  std::shared_ptr<db::Database> data = db::Database::openSeparate(TestDrive::dataPath);
  std::map<QString, std::shared_ptr<db::Database>> tills;
  SecondTerminal() { sqlite3_busy_timeout(data->handle(), 100); }
  tilltransfer::Result send(int oper, int till, std::function<void(Step)> at = {}) {
    tilltransfer::Request r = request(oper, till, till == 1 ? kTillPath : kTill2Path);
    r.at = std::move(at);
    r.open = [this](const QString& path) { return this->till(path); };
    return tilltransfer::transfer(data, r);
  }
  // "ELIMINA ORDINE" on this terminal.
  tilltransfer::Deletion erase(int oper, const std::function<void()>& checked = {}) {
    return tilltransfer::erase(data, qint16(oper), [this](const QString& path) { return till(path); }, checked);
  }
  std::shared_ptr<db::Database> till(const QString& path) {
    std::shared_ptr<db::Database>& c = tills[path];
    if (!c) {
      c = db::Database::openSeparate(path);
      sqlite3_busy_timeout(c->handle(), 100);
    }
    return c;
  }
};

// A stand-in for a terminal switched off half-way: nothing of the program
// runs after it, no handler of its own included.
struct SwitchedOff {};

// What a line is written with from here on: a scale line is tied to the
// weighing under its name, as the entry writes it.
tilltransfer::LineRefusal writeScaleLine(const std::shared_ptr<db::Database>& d, int oper, const QString& code) {
  const tilltransfer::LineWrite w = tilltransfer::writeLine(d, qint16(oper), code, [&] {
    if (TestDrive::count(d, "scontrini", "oper = ? AND eanrig = ?", {oper, code}) == 0)
      d->insert("scontrini", {{"oper", oper}, {"eanrig", code}, {"codope", 2}, {"trx", "P"},
                              {"descrizione", "ARTICOLO BILANCIA"}, {"quantita", 1.0}, {"colli", 1.0},
                              {"prezzo", 0.0}});
  });
  EXPECT_FALSE(w.held);
  return w.refused;
}
void deleteScaleLine(const std::shared_ptr<db::Database>& d, int oper, const QString& code) {
  db::Transaction tx(d);
  d->execute("DELETE FROM scontrini WHERE oper = ? AND eanrig = ?", {oper, code});
  tilltransfer::lineDeleted(*d, qint16(oper), code);
  tx.commit();
}

void expectValue(const db::Value& got, const db::Value& want, const char* field) {
  SCOPED_TRACE(field);
  ASSERT_EQ(got.isNull(), want.isNull());
  if (want.isNull()) return;
  if (want.isText()) {
    EXPECT_TRUE(got.isText());
    EXPECT_EQ(got.toString(), want.toString());
  } else {
    EXPECT_TRUE(got.isNumber());
    EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
  }
}

TEST_F(Transfer, EachRowBecomesATillRecordFieldByField) {
  header(7);
  row(7, "8000000000011", 2, 2.0, 1.5, "ACQUA NATURALE 1,5L");
  row(7, "8000000000035", 2, 1.0, 3.0, "OLIO EXTRAVERGINE 1L");

  const tilltransfer::Result r = send(7);
  ASSERT_EQ(r.outcome, Outcome::Transferred);
  EXPECT_EQ(r.rows, 3);

  db::Recordset rs = records();
  ASSERT_EQ(rs.recordCount(), 3);
  const std::pair<const char*, db::Value> item[] = {
      {"codutente", 1},        {"tiporecord", 2},   {"numcassa", 1},
      {"bannoc", 2026},        {"bnumer", 7},       {"bns", 2},
      {"bdator", "2026-03-05"}, {"bora", "09:41:07"}, {"prezzo", 1.5},
      {"quantita", 2.0},       {"bflag1", " "},     {"bflag2", "S"},
      {"bflag3", " "},         {"operatore", 0},    {"descrizione", pad("ACQUA NATURALE 1,5L", 35)},
      {"totrig", 3.0},         {"eanrig", "8000000000011"}, {"sconto", 0},
      {"codrep", 0},           {"desrep", "."},     {"codofferta", 0},
      {"desoff", "."},         {"tessera", "."},    {"progressivo", 7},
      {"iva", "10"},           {"valorenom", 1.5},  {"numscoalt", 0},
      {"nrriferimento", 0},    {"tipobattuta", "A"}};
  rs.moveFirst();
  rs.moveNext();
  for (const auto& [field, want] : item) expectValue(rs[field], want, field);
  // No field beyond the 29 a till reads.
  EXPECT_EQ(rs.fieldCount(), 29);

  // Line numbers follow the rows; the header carries the pre-receipt's total.
  QList<int> bns, kinds;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    bns << int(rs["bns"].toLongLong());
    kinds << int(rs["tiporecord"].toLongLong());
  }
  EXPECT_EQ(bns, (QList<int>{1, 2, 3}));
  EXPECT_EQ(kinds, (QList<int>{13, 2, 2}));
  rs.moveFirst();
  EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 6.0);
  EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), 6.0);
  EXPECT_DOUBLE_EQ(rs["valorenom"].toDouble(), 0.0);
  EXPECT_EQ(rs["eanrig"].toString(), "7");
  EXPECT_EQ(rs["descrizione"].toString(), pad("SIG.RA VERDI", 35));

  EXPECT_EQ(open(7), 0);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 7 AND trx = 'T'"), 3);
}

TEST_F(Transfer, AScaleCodeBecomesTheLinesOfItsTicket) {
  header(8);
  row(8, kScaleCode, 2, 2.0, 0.0, "ARTICOLO BILANCIA");
  row(8, "8000000000035", 2, 1.0, 3.0, "OLIO EXTRAVERGINE 1L");
  writeTicket(kTicket, ticketLine("000123", "00001250", "00001") + "\r\n" +
                           ticketLine("000124", "00000000", "00000", ' ', "00000990") + "\r\n" +
                           ticketLine("999999", "00000100", "00001", '-', "00000450") + "\r\n");

  const tilltransfer::Result r = send(8);
  ASSERT_EQ(r.outcome, Outcome::Transferred);
  EXPECT_EQ(r.records, 5);

  struct Want {
    int bns;
    double prezzo;
    const char* eanrig;
    const char* descrizione;
  };
  const Want want[] = {
      {2, 12.50, "8000000000011", "PROSCIUTTO CRUDO"},
      {2, 9.90, "800000000002 ", "MORTADELLA"},  // the first row with that scale code
      {2, 4.50, "9900420000008", "ARTICOLO BILANCIA"},  // a code no article has: the row's own
  };
  db::Recordset rs = records();
  ASSERT_EQ(rs.recordCount(), 5);
  rs.moveFirst();
  rs.moveNext();
  for (const Want& w : want) {
    SCOPED_TRACE(w.descrizione);
    EXPECT_EQ(rs["bns"].toLongLong(), w.bns);
    EXPECT_EQ(rs["tiporecord"].toLongLong(), 2);
    EXPECT_DOUBLE_EQ(rs["quantita"].toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), w.prezzo);
    EXPECT_DOUBLE_EQ(rs["valorenom"].toDouble(), w.prezzo);
    EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 2 * w.prezzo);
    EXPECT_EQ(rs["eanrig"].toString(), w.eanrig);
    EXPECT_EQ(rs["descrizione"].toString().trimmed(), w.descrizione);
    rs.moveNext();
  }
  EXPECT_EQ(rs["bns"].toLongLong(), 3);

  // What the customer pays includes the weighed items.
  rs.moveFirst();
  const float total = float(2 * (12.50 + 9.90 + 4.50) + 3.0);
  EXPECT_FLOAT_EQ(float(rs["totrig"].toDouble()), total);
  EXPECT_FLOAT_EQ(float(rs["prezzo"].toDouble()), total);
  EXPECT_FLOAT_EQ(r.total, total);

  EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
  EXPECT_EQ(open(8), 0);
}

struct StandardCase {
  const char* what;
  const char* code;
  const char* file;  // a ticket left in the folder, or none
};

// The row stays one record with its own price when no ticket stands for it.
TEST_F(Transfer, AScaleCodeWithoutItsTicketIsWrittenAsItStands) {
  const StandardCase cases[] = {
      {"no ticket in the folder", "9900420000008", nullptr},
      {"another code's ticket", "9900420000008", "sco10421.dat"},
      {"letters where the file name comes from", "990A420000008", "sco1A420.dat"},
      // Only a code beginning with 99 is a scale code.
      {"a code beginning with a single 9", "9800420000008", "sco10420.dat"},
  };
  int oper = 0;
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    if (c.file) writeTicket(c.file, ticketLine("000123", "00001250", "00001"));
    row(oper, c.code, 2, 1.0, 2.25, "ARTICOLO BILANCIA");
    ASSERT_EQ(send(oper).outcome, Outcome::Transferred);
    db::Recordset rs = tillDb->query("SELECT * FROM movimentiT WHERE bnumer = ?", {oper});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["eanrig"].toString(), QString(c.code));
    EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), 2.25);
    if (c.file) {
      EXPECT_TRUE(QFile::exists(ticketFile(c.file)));
    }
  }
}

TEST_F(Transfer, ATicketIsChargedOnceWithinAPreReceipt) {
  header(9);
  row(9, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
  row(9, "9990420000001", 2, 1.0, 0.5, "ARTICOLO BILANCIA");  // names the same ticket
  writeTicket(kTicket, ticketLine("000123", "00001250", "00001"));
  ASSERT_EQ(send(9).outcome, Outcome::Transferred);
  db::Recordset rs = records();
  ASSERT_EQ(rs.recordCount(), 3);
  rs.moveLast();
  EXPECT_EQ(rs["eanrig"].toString(), "9990420000001");
  EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), 0.5);
  rs.moveFirst();
  EXPECT_FLOAT_EQ(float(rs["totrig"].toDouble()), 13.0f);
}

TEST_F(Transfer, AnEmptyTicketLeavesNoRecordButIsDeletedAndItsRowMarked) {
  header(10);
  row(10, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
  writeTicket(kTicket, "");
  ASSERT_EQ(send(10).outcome, Outcome::Transferred);
  EXPECT_EQ(records().recordCount(), 1);
  EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
  EXPECT_EQ(open(10), 0);
}

// A row the back office left without a price or a quantity has no amount:
// its record carries none and the pre-receipt's total leaves it out.
TEST_F(Transfer, ARowWithoutPriceOrQuantityHasNoAmount) {
  header(12);
  row(12, "8000000000011", 2, 2.0, 1.5, "A");
  row(12, "8000000000035", 2, 1.0, db::Value(), "SENZA PREZZO");
  row(12, "8000000000042", 2, db::Value(), 4.0, "SENZA QUANTITA");
  ASSERT_EQ(send(12).outcome, Outcome::Transferred);
  db::Recordset rs = records();
  ASSERT_EQ(rs.recordCount(), 4);
  EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 3.0);
  rs.moveNext();
  EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 3.0);
  for (int i = 0; i < 2; ++i) {
    rs.moveNext();
    SCOPED_TRACE(rs["descrizione"].toString().trimmed().toStdString());
    EXPECT_TRUE(rs["totrig"].isNull()) << rs["totrig"].toString().toStdString();
  }
}

TEST_F(Transfer, TheTotalIsSummedInSinglePrecision) {
  header(11);
  row(11, "8000000000011", 2, 1.0, 0.1, "A");
  row(11, "8000000000035", 2, 1.0, 0.2, "B");
  ASSERT_EQ(send(11).outcome, Outcome::Transferred);
  db::Recordset rs = records();
  EXPECT_EQ(rs["totrig"].toDouble(), double(0.3f));
  EXPECT_NE(rs["totrig"].toDouble(), 0.1 + 0.2);
}

TEST_F(Transfer, TheHeaderOfThisTransferTakesTheTotalNotAnOlderOne) {
  // A number given again after its earlier pre-receipt was deleted.
  tillDb->insert("movimentiT", {{"bnumer", 12}, {"tiporecord", 13}, {"totrig", 99.0}, {"prezzo", 99.0}});
  header(12);
  row(12, "8000000000011", 2, 2.0, 1.25, "A");
  ASSERT_EQ(send(12).outcome, Outcome::Transferred);
  db::Recordset rs = tillDb->query("SELECT totrig, prezzo FROM movimentiT WHERE tiporecord = 13 ORDER BY rowid");
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 99.0);
  rs.moveNext();
  EXPECT_DOUBLE_EQ(rs["totrig"].toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(rs["prezzo"].toDouble(), 2.5);
}

TEST_F(Transfer, AFailureInTheTillLeavesEverythingAsItWasAndCanBeSentAgain) {
  header(13);
  row(13, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
  row(13, "8000000000035", 2, 1.0, 3.0, "OLIO");
  const QByteArray ticket = ticketLine("000123", "00001250", "00001") + "\r\n";
  writeTicket(kTicket, ticket);
  // The till refuses the last record, after the others went in.
  tillDb->execute("CREATE TRIGGER refuse BEFORE INSERT ON movimentiT WHEN NEW.bns = 3 "
                  "BEGIN SELECT RAISE(ABORT, 'till full'); END");
  const QStringList before = preReceipts();

  EXPECT_THROW(send(13), db::Error);
  EXPECT_EQ(records().recordCount(), 0);
  EXPECT_EQ(preReceipts(), before);
  QFile f(ticketFile(kTicket));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), ticket);
  f.close();

  tillDb->execute("DROP TRIGGER refuse");
  ASSERT_EQ(send(13).outcome, Outcome::Transferred);
  EXPECT_EQ(records().recordCount(), 3);
  EXPECT_EQ(copies(tillDb, 13), 1);
  EXPECT_EQ(marked(13), 3);
  EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
}

// ---- the till holds it, the marks fail ----------------------------------------

enum class MarkFault { Trigger, Reader, Writer };

struct MarkFaultCase {
  const char* what;
  MarkFault fault;
};

TEST_F(Transfer, ATillThatTookThePreReceiptBeforeTheMarksFailedIsOnlyMarkedAtTheRetry) {
  const MarkFaultCase cases[] = {
      {"the data database refuses the marks", MarkFault::Trigger},
      {"another terminal reads longer than the wait", MarkFault::Reader},
      {"another terminal writes longer than the wait", MarkFault::Writer},
  };
  const QString& till2Path = kTill2Path;
  auto till2 = till(2, till2Path);
  int oper = 30;
  for (const MarkFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    OtherTerminal other;
    tilltransfer::Request req = request(qint16(oper), 1, kTillPath);
    bool reached = false;
    req.at = [&](Step s) {
      if (s != Step::TillWritten) return;
      reached = true;
      if (c.fault == MarkFault::Trigger)
        data()->execute("CREATE TRIGGER refuse BEFORE UPDATE OF trx ON scontrini BEGIN SELECT RAISE(ABORT, 'no'); END");
      else
        ASSERT_TRUE(other.hold(c.fault == MarkFault::Writer));
    };
    tilltransfer::Result r;
    {
      ShortWait wait;
      testing::internal::CaptureStderr();
      r = tilltransfer::transfer(data(), req);
      testing::internal::GetCapturedStderr();
    }
    ASSERT_TRUE(reached);
    EXPECT_EQ(r.outcome, Outcome::NotMarked);
    EXPECT_EQ(r.till, 1);
    EXPECT_FALSE(r.detail.isEmpty());
    // The till has it and the tickets it was charged with are gone; here it
    // is still open.
    EXPECT_EQ(copies(tillDb, oper), 1);
    EXPECT_EQ(open(oper), 3);
    EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));

    other.release();
    data()->execute("DROP TRIGGER IF EXISTS refuse");
    // The retry, even on another till, completes the marks and sends nothing.
    const tilltransfer::Result again = send(oper, till2Path);
    EXPECT_EQ(again.outcome, Outcome::Completed);
    EXPECT_EQ(again.till, 1);
    expectSentOnce(tillDb, oper);
    EXPECT_EQ(TestDrive::count(till2, "movimentiT"), 0);
    // Nothing left half-sent: a further press says it is already in a till.
    EXPECT_EQ(send(oper).outcome, Outcome::AlreadyTransferred);
    EXPECT_EQ(copies(tillDb, oper), 1);
  }
}

// Only the rows that went are marked: a line written while the marks were
// pending stays open.
TEST_F(Transfer, CompletingAHalfSentPreReceiptMarksOnlyTheRowsSent) {
  weighed(46);
  takenNotMarked(46);
  row(46, "8000000000042", 2, 1.0, 2.0, "AGGIUNTO");

  EXPECT_EQ(tilltransfer::complete(data(), 46).outcome, Outcome::Completed);
  EXPECT_EQ(marked(46), 3);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 46 AND trx = 'P' AND eanrig = '8000000000042'"), 1);
  EXPECT_EQ(copies(tillDb, 46), 1);
}

enum class TillWord { Taken, Absent, GivenUp };

struct SettleCase {
  const char* what;
  TillWord word;  // what the till of the recorded sending says of its key
  Outcome outcome;
  int marked;
  int stillSending;  // the till the record then names, 0 when it is gone
};

// A recorded sending is settled by its till's word on its key alone: only a
// key the till took gets the rows marked; a key it gave up ends the sending.
TEST_F(Transfer, ARecordedSendingIsSettledByItsTillsWordOnItsKey) {
  const SettleCase cases[] = {
      {"the till took it, the marks failed", TillWord::Taken, Outcome::Completed, 3, 0},
      {"recorded, the till never written", TillWord::Absent, Outcome::NoRows, 0, 1},
      // Another terminal gave the key up in till 1 to send it to till 3,
      // which it then could not open, nor clear the record.
      {"its key given up, the pre-receipt sent nowhere", TillWord::GivenUp, Outcome::NoRows, 0, 0},
  };
  int oper = 90;
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    if (c.word == TillWord::Taken) {
      takenNotMarked(oper);
    } else {
      stoppedAfterRecord(oper);
    }
    if (c.word == TillWord::GivenUp) {
      data()->execute("CREATE TRIGGER keep BEFORE DELETE ON scontrini_invio BEGIN SELECT RAISE(ABORT, 'no'); END");
      data()->execute("CREATE TRIGGER kept BEFORE UPDATE ON scontrini_invio BEGIN SELECT RAISE(ABORT, 'no'); END");
      testing::internal::CaptureStderr();
      ASSERT_EQ(tilltransfer::transfer(data(), request(oper, 3, "C:\\casse\\nessuna.mdb")).outcome,
                Outcome::Unreachable);
      testing::internal::GetCapturedStderr();
      data()->execute("DROP TRIGGER keep");
      data()->execute("DROP TRIGGER kept");
      ASSERT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = ? AND stato = 'A'", {oper}), 1);
      ASSERT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    }

    const tilltransfer::Result r = tilltransfer::complete(data(), qint16(oper));
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(marked(oper), c.marked);
    EXPECT_EQ(open(oper), 3 - c.marked);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), c.stillSending);
    EXPECT_EQ(copies(tillDb, oper), c.word == TillWord::Taken ? 1 : 0);
    // Nothing half-sent is left in the way: the pre-receipt goes on.
    if (c.stillSending == 0) {
      const tilltransfer::Result again = send(oper);
      EXPECT_EQ(again.outcome, c.word == TillWord::Taken ? Outcome::AlreadyTransferred : Outcome::Transferred);
      expectSentOnce(tillDb, oper);
    }
  }
}

struct CommitCase {
  const char* what;
  const char* meanwhile;  // what the till's connection runs before the commit, making the commit fail
  bool tillHasIt;
  bool takenFirst = false;  // another terminal's press sent it under the same key first
};

// The till's commit reports a failure: what the till holds says what happened.
TEST_F(Transfer, AFailedTillCommitIsJudgedByWhatTheTillHolds) {
  const CommitCase cases[] = {
      {"the records went in all the same", "COMMIT", true},
      {"nothing went in", "ROLLBACK", false},
      // Both went again under the key of a sending cut short: the till took
      // the other's records, none of this one's.
      {"another press took its key first", "ROLLBACK", true, true},
  };
  int oper = 95;
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    if (c.takenFirst) {
      stoppedAfterRecord(oper);
    }
    SecondTerminal b;
    tilltransfer::Request req = request(oper, 1, kTillPath);
    const std::shared_ptr<db::Database> conn = db::Database::openSeparate(kTillPath);
    req.open = [&](const QString&) { return conn; };
    req.at = [&](Step s) {
      if (s == Step::Recorded && c.takenFirst) {
        EXPECT_EQ(b.send(oper, 1).outcome, Outcome::Transferred);
      }
      if (s == Step::InTill) conn->execute(c.meanwhile);
    };
    testing::internal::CaptureStderr();
    if (c.tillHasIt) {
      const tilltransfer::Result r = tilltransfer::transfer(data(), req);
      EXPECT_EQ(r.outcome, c.takenFirst ? Outcome::Completed : Outcome::Transferred);
      EXPECT_EQ(r.records, c.takenFirst ? 0 : 4);
      EXPECT_EQ(r.till, 1);
      expectSentOnce(tillDb, oper);
    } else {
      EXPECT_THROW(tilltransfer::transfer(data(), req), db::Error);
      EXPECT_EQ(copies(tillDb, oper), 0);
      EXPECT_EQ(open(oper), 3);
      EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
      // Given up in the till: nothing is left on its way.
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
      EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
      expectSentOnce(tillDb, oper);
    }
    testing::internal::GetCapturedStderr();
  }
}

// The till's commit reports a failure and the till can't be asked then: it
// may hold the records or not. The pre-receipt stays on its way there, and
// the outcome says that its till does not answer, not that it has nothing.
TEST_F(Transfer, AFailedTillCommitWhoseTillCantBeAskedLeavesItOnItsWay) {
  weighed(98);
  ShortWait wait;
  tilltransfer::Request req = request(98, 1, kTillPath);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE,
                            nullptr),
            SQLITE_OK);
  req.at = [&](Step s) {
    if (s != Step::InTill) return;
    // The records go in, then another program keeps the till from being read.
    tillDb->execute("COMMIT");
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  };
  testing::internal::CaptureStderr();
  std::optional<tilltransfer::Result> r;
  try {
    r = tilltransfer::transfer(data(), req);
  } catch (const db::Error&) {
  }
  testing::internal::GetCapturedStderr();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(r) << "thrown: told that nothing was written";
  EXPECT_EQ(r->outcome, Outcome::Unverified);
  EXPECT_EQ(r->till, 1);
  EXPECT_FALSE(r->detail.isEmpty());
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 98), 1);
  EXPECT_EQ(open(98), 3);
  // Answering again, the till has it: only the marks are left.
  EXPECT_EQ(send(98).outcome, Outcome::Completed);
  expectSentOnce(tillDb, 98);
}

// The till that took the pre-receipt can't be asked: nothing goes to another.
TEST_F(Transfer, AHalfSentPreReceiptWhoseTillCantBeAskedIsNotSentElsewhere) {
  const QString& till2Path = kTill2Path;
  auto till2 = till(2, till2Path);
  weighed(40);
  takenNotMarked(40);
  testing::internal::CaptureStderr();
  const QString file = drives::localPath(kTillPath);
  tillDb.reset();
  ASSERT_TRUE(QFile::rename(file, file + ".via"));

  const tilltransfer::Result r = send(40, till2Path);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.outcome, Outcome::Unverified);
  EXPECT_EQ(r.till, 1);
  EXPECT_EQ(TestDrive::count(till2, "movimentiT"), 0);
  EXPECT_EQ(open(40), 3);

  ASSERT_TRUE(QFile::rename(file + ".via", file));
  tillDb = db::Database::open(kTillPath);
  EXPECT_EQ(send(40, till2Path).outcome, Outcome::Completed);
  expectSentOnce(tillDb, 40);
}

// The till said no: nothing of it is pending, and another till can take it
// even when the first is gone.
TEST_F(Transfer, APreReceiptATillRefusedGoesToAnotherEvenWithTheFirstGone) {
  const QString& till2Path = kTill2Path;
  auto till2 = till(2, till2Path);
  weighed(45);
  tillDb->execute("CREATE TRIGGER refuse BEFORE INSERT ON movimentiT BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_THROW(send(45), db::Error);
  tillDb.reset();
  ASSERT_TRUE(QFile::remove(drives::localPath(kTillPath)));
  EXPECT_EQ(send(45, till2Path).outcome, Outcome::Transferred);
  expectSentOnce(till2, 45);
}

// ---- the program stopped dead between the two databases ---------------------------

// A stand-in for the power going off: the probe is killed outright.
void killed(sqlite3_context*, int, sqlite3_value**) { raise(SIGKILL); }

struct KillCase {
  const char* what;
  bool inTheTill;  // before the till's commit, or after it
  int copiesBeforeRetry;
  int retryTill;
  Outcome retried;
};

TEST_F(Transfer, AKilledTransferIsSentOnceByTheRetry) {
  const KillCase cases[] = {
      {"killed after the till took it", false, 1, 1, Outcome::Completed},
      {"killed after the till took it, retried on another till", false, 1, 2, Outcome::Completed},
      {"killed inside the till's transaction", true, 0, 1, Outcome::Transferred},
      {"killed inside the till's transaction, sent on to another till", true, 0, 2, Outcome::Transferred},
  };
  auto till2 = till(2, kTill2Path);
  int oper = 50;
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    if (c.inTheTill) tillDb->execute("CREATE TRIGGER stop BEFORE INSERT ON movimentiT BEGIN SELECT killed(); END");
    // The probe opens both databases anew: connections don't cross a fork.
    tillDb.reset();
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      try {
        auto till = db::Database::open(kTillPath);
        sqlite3_create_function_v2(till->handle(), "killed", 0, SQLITE_UTF8, nullptr, killed, nullptr, nullptr,
                                   nullptr);
        tilltransfer::Request req = request(qint16(oper), 1, kTillPath);
        req.at = [](Step s) {
          if (s == Step::TillWritten) raise(SIGKILL);
        };
        tilltransfer::transfer(db::Database::openSeparate(TestDrive::dataPath), req);
      } catch (...) {
      }
      _exit(0);  // not killed: the probe missed its moment
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    tillDb = db::Database::open(kTillPath);
    if (c.inTheTill) tillDb->execute("DROP TRIGGER stop");
    EXPECT_EQ(copies(tillDb, oper), c.copiesBeforeRetry);
    EXPECT_EQ(open(oper), 3);
    // Killed before the tickets went: the retry must not charge them again.
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));

    const tilltransfer::Result r = send(oper, c.retryTill == 1 ? kTillPath : kTill2Path);
    EXPECT_EQ(r.outcome, c.retried);
    const int holder = c.inTheTill ? c.retryTill : 1;
    EXPECT_EQ(r.till, holder);
    expectSentOnce(holder == 1 ? tillDb : till2, oper);
    EXPECT_EQ(copies(holder == 1 ? till2 : tillDb, oper), 0);
  }
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT"), 12);
  EXPECT_EQ(TestDrive::count(till2, "movimentiT"), 4);
}

// ---- two terminals at once ------------------------------------------------------

// What a terminal's press came to; a failure thrown counts as one.
constexpr int kThrown = -1;
int outcomeOf(const std::function<tilltransfer::Result()>& press, int* till = nullptr) {
  try {
    const tilltransfer::Result r = press();
    if (till) *till = r.till;
    return int(r.outcome);
  } catch (const db::Error&) {
    return kThrown;
  }
}

struct Interleaving {
  const char* what;
  bool halfSent;  // a sending to till 1 left before the press, its till never reached
  int tillA;      // this terminal's press
  Step at;        // where the other terminal presses, all through
  int tillB;
  int outcomeA, outcomeB;
  int holder;     // the till that ends with the copy
};

// The other terminal presses a till at each step of this one's transfer:
// whatever the order, one till holds the pre-receipt, once, and the data
// database says so.
TEST_F(Transfer, TwoTerminalsSendingAtOnceLeaveOneCopyInOneTill) {
  using O = Outcome;
  const Interleaving cases[] = {
      {"B to another till before A records", false, 1, Step::Settled, 2, int(O::AlreadyTransferred),
       int(O::Transferred), 2},
      {"B to another till after A recorded", false, 1, Step::Recorded, 2, int(O::Lost), int(O::Transferred), 2},
      {"B to another till while A writes its till", false, 1, Step::InTill, 2, int(O::Transferred),
       int(O::Unverified), 1},
      {"B to another till after A's till took it", false, 1, Step::TillWritten, 2, int(O::Transferred),
       int(O::Completed), 1},
      {"B to another till after A marked it", false, 1, Step::Marked, 2, int(O::Transferred),
       int(O::AlreadyTransferred), 1},
      {"B to the same till after A recorded", false, 1, Step::Recorded, 1, int(O::Completed), int(O::Transferred),
       1},
      {"B to the same till while A writes it", false, 1, Step::InTill, 1, int(O::Transferred), kThrown, 1},
      {"half-sent: A moves it, B goes back to the first till before A records", true, 2, Step::Settled, 1,
       int(O::AlreadyTransferred), int(O::Transferred), 1},
      {"half-sent: A moves it, B goes back to the first till after A recorded", true, 2, Step::Recorded, 1,
       int(O::Lost), int(O::Transferred), 1},
      {"half-sent: A retries its till, B moves it after A recorded", true, 1, Step::Recorded, 2, int(O::Lost),
       int(O::Transferred), 2},
      {"half-sent: both move it, B first", true, 2, Step::Recorded, 2, int(O::Completed), int(O::Transferred), 2},
      // Till 1 has the first key, given up: it never held the pre-receipt.
      {"half-sent: A moves it, B goes back to the first till after A marked it", true, 2, Step::Marked, 1,
       int(O::Transferred), int(O::AlreadyTransferred), 2},
  };
  auto till2 = till(2, kTill2Path);
  int oper = 70;
  for (const Interleaving& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    if (c.halfSent) {
      stoppedAfterRecord(oper);
    }
    SecondTerminal b;
    int outcomeB = 0, tillB = 0;
    bool pressed = false;
    tilltransfer::Request a = request(oper, c.tillA, c.tillA == 1 ? kTillPath : kTill2Path);
    a.at = [&](Step s) {
      if (s != c.at || pressed) return;
      pressed = true;
      ShortWait wait;
      outcomeB = outcomeOf([&] { return b.send(oper, c.tillB); }, &tillB);
    };
    int tillA = 0;
    testing::internal::CaptureStderr();
    const int outcomeA = outcomeOf([&] { return tilltransfer::transfer(data(), a); }, &tillA);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(outcomeA, c.outcomeA);
    EXPECT_EQ(outcomeB, c.outcomeB);
    // The loser is told where it went.
    if (outcomeA == int(O::Lost) || outcomeA == int(O::Completed) || outcomeA == int(O::AlreadyTransferred)) {
      EXPECT_EQ(tillA, c.holder);
    }
    if (outcomeB == int(O::Completed) || outcomeB == int(O::Unverified) || outcomeB == int(O::AlreadyTransferred)) {
      EXPECT_EQ(tillB, c.holder);
    }

    expectSentOnce(c.holder == 1 ? tillDb : till2, oper);
    EXPECT_EQ(copies(c.holder == 1 ? till2 : tillDb, oper), 0);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    // Both records the same pre-receipt: the weighed items included.
    EXPECT_EQ(TestDrive::count(c.holder == 1 ? tillDb : till2, "movimentiT",
                               "bnumer = ? AND eanrig = '8000000000011'", {oper}),
              1);
  }
}

enum class Other { Done, UnderWay, Failed };

struct LoserCase {
  const char* what;
  Other other;  // how the other terminal's sending to another till stands
  bool done;    // what this terminal is told of it
};

// This terminal's sending lost to another terminal's, to another till: it
// is told that the other sending is done only when it is, not while it is
// under way, nor after it failed.
TEST_F(Transfer, ALoserIsToldTheOtherSendingIsDoneOnlyOnceItIs) {
  const LoserCase cases[] = {
      {"the other sending is done", Other::Done, true},
      {"the other sending is under way", Other::UnderWay, false},
      {"the other sending found its till unreachable", Other::Failed, false},
  };
  auto till2 = till(2, kTill2Path);
  int oper = 175;
  for (const LoserCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    SecondTerminal b;
    tilltransfer::Request a = request(oper, 1, kTillPath);
    a.at = [&](Step s) {
      if (s != Step::Recorded) return;
      tilltransfer::Request r = request(oper, 2, c.other == Other::Failed ? "C:\\casse\\nessuna.mdb" : kTill2Path);
      r.open = [&](const QString& path) { return b.till(path); };
      r.at = [&](Step t) {
        if (t == Step::Recorded && c.other == Other::UnderWay) throw SwitchedOff{};
      };
      try {
        tilltransfer::transfer(b.data, r);
      } catch (const SwitchedOff&) {
      } catch (const db::Error&) {
      }
    };
    testing::internal::CaptureStderr();
    const tilltransfer::Result r = tilltransfer::transfer(data(), a);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(r.till, 2);
    EXPECT_EQ(r.elsewhereDone, c.done);
    EXPECT_EQ(copies(tillDb, oper), 0);
    EXPECT_EQ(copies(till2, oper), c.other == Other::Done ? 1 : 0);
  }
}

// Another terminal records a sending of its own between this one's look in
// the first till and its record: that one is settled too, before this one
// goes elsewhere, so that it can't land later.
TEST_F(Transfer, ASendingRecordedMeanwhileIsGivenUpBeforeThisOneGoesElsewhere) {
  auto till2 = till(2, kTill2Path);
  weighed(82);
  stoppedAfterRecord(82);

  SecondTerminal b;
  QString keyB;
  tilltransfer::Request a = request(82, 2, kTill2Path);
  a.at = [&](Step s) {
    if (s != Step::Settled || !keyB.isEmpty()) return;
    // B goes back to till 1 and is held up right after its record.
    EXPECT_THROW(b.send(82, 1,
                        [](Step t) {
                          if (t == Step::Recorded) throw db::Error("held up");
                        }),
                 db::Error);
    keyB = data()->scalar("SELECT chiave FROM scontrini_invio WHERE oper = 82").toString();
  };
  EXPECT_EQ(tilltransfer::transfer(data(), a).outcome, Outcome::Transferred);
  ASSERT_FALSE(keyB.isEmpty());
  expectSentOnce(till2, 82);
  // B's till can never take B's sending now.
  EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "chiave = ? AND stato = 'A'", {keyB}), 1);
  EXPECT_EQ(copies(tillDb, 82), 0);
}

// Another terminal changes the pre-receipt's sending at each of this one's
// looks, the last time sending it in full to this very till: this press
// gives up and says which till has it, not that a sending was called off.
TEST_F(Transfer, APressThatKeptFindingItsSendingChangedSaysWhereItWent) {
  auto till2 = till(2, kTill2Path);
  weighed(83);
  SecondTerminal b;
  const auto heldUp = [](Step t) {
    if (t == Step::Recorded) throw db::Error("held up");
  };
  int looks = 0;
  tilltransfer::Request a = request(83, 1, kTillPath);
  a.at = [&](Step s) {
    if (s != Step::Settled) return;
    switch (++looks) {
      case 1:
      case 3:
        EXPECT_THROW(b.send(83, 1, heldUp), db::Error);
        break;
      case 2:
        EXPECT_THROW(b.send(83, 2, heldUp), db::Error);
        break;
      default:
        EXPECT_EQ(b.send(83, 1).outcome, Outcome::Transferred);
    }
  };
  const tilltransfer::Result r = tilltransfer::transfer(data(), a);
  EXPECT_EQ(looks, 4);
  EXPECT_EQ(r.outcome, Outcome::AlreadyTransferred);
  EXPECT_EQ(r.till, 1);
  expectSentOnce(tillDb, 83);
  EXPECT_EQ(copies(till2, 83), 0);
}

// The first till can't take the key as given up: nothing goes to another.
TEST_F(Transfer, AHalfSentPreReceiptWhoseTillCantBeWrittenGoesNowhere) {
  auto till2 = till(2, kTill2Path);
  weighed(80);
  stoppedAfterRecord(80);

  // Another terminal is writing to till 1 for longer than the wait.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE,
                            nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  tilltransfer::Result r;
  {
    ShortWait wait;
    testing::internal::CaptureStderr();
    r = send(80, kTill2Path);
    testing::internal::GetCapturedStderr();
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.outcome, Outcome::Unverified);
  EXPECT_EQ(r.till, 1);
  EXPECT_EQ(TestDrive::count(till2, "movimentiT"), 0);
  EXPECT_EQ(copies(tillDb, 80), 0);
  EXPECT_EQ(open(80), 3);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));

  // Reachable again: it goes to the till pressed, and till 1 can never take
  // the first sending.
  EXPECT_EQ(send(80, kTill2Path).outcome, Outcome::Transferred);
  expectSentOnce(till2, 80);
  EXPECT_EQ(copies(tillDb, 80), 0);
  EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = 80 AND stato = 'A'"), 1);
}

// A till written before keys could be given up keeps the keys it took.
TEST_F(Transfer, ATillWithTheEarlierKeyTableTakesGivenUpKeys) {
  tillDb->execute("CREATE TABLE scontrini_ricevuti (chiave TEXT PRIMARY KEY, bnumer INTEGER, numcassa INTEGER, "
                  "ricevuto TEXT)");
  tillDb->execute("INSERT INTO scontrini_ricevuti VALUES ('vecchia', 5, 1, '2026-01-01 10:00:00')");
  auto till2 = till(2, kTill2Path);
  weighed(81);
  stoppedAfterRecord(81);
  EXPECT_EQ(send(81, kTill2Path).outcome, Outcome::Transferred);
  expectSentOnce(till2, 81);
  EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "chiave = 'vecchia' AND stato IS NULL"), 1);
  EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = 81 AND stato = 'A'"), 1);
}

// ---- a deletion during a sending -------------------------------------------------

const QString kFusilli = "8000000000059";

struct DeletionCase {
  const char* what;
  Step at;       // where another terminal deletes the pre-receipt during this one's sending
  bool newOne;   // and, once it could, makes a new pre-receipt of the same number
  bool deleted;  // the deletion wins
  Outcome outcome;  // this terminal's sending
  bool tillTook;    // the till holds the basket this terminal sent
};

// Another terminal deletes the pre-receipt (the highest number, so that a
// new one takes the freed row ids) at each step of this one's sending: one of
// the two wins whole, no row is marked "T" that no till holds, and each
// terminal is told the truth.
TEST_F(Transfer, ADeletionDuringASendingLeavesNoRowMarkedThatNoTillHolds) {
  const DeletionCase cases[] = {
      {"before the record", Step::Settled, false, true, Outcome::NoRows, false},
      // This terminal sends what the number now is, all of it, and says so.
      {"before the record, a new one made", Step::Settled, true, true, Outcome::Transferred, true},
      // The deletion takes the sending over: the till gives its key up, and
      // this terminal's till commit writes nothing.
      {"once recorded", Step::Recorded, false, true, Outcome::Deleted, false},
      {"once recorded, a new one made", Step::Recorded, true, true, Outcome::Deleted, false},
      // The till is being written: it can't give the key up within the
      // deletion's wait.
      {"inside the till's transaction", Step::InTill, false, false, Outcome::Transferred, true},
      {"inside the till's transaction, a new one tried", Step::InTill, true, false, Outcome::Transferred, true},
      // The till has it: the deletion goes on as for any sent pre-receipt;
      // this terminal's marks find its record gone.
      {"once the till took it", Step::TillWritten, false, true, Outcome::Transferred, true},
      {"once the till took it, a new one made", Step::TillWritten, true, true, Outcome::Transferred, true},
      {"just before the marks", Step::Marking, false, true, Outcome::Transferred, true},
      {"just before the marks, a new one made", Step::Marking, true, true, Outcome::Transferred, true},
      {"once marked", Step::Marked, false, true, Outcome::Transferred, true},
      {"once marked, a new one made", Step::Marked, true, true, Outcome::Transferred, true},
  };
  int oper = 100;
  for (const DeletionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    const qlonglong firstId = data()->scalar("SELECT min(rowid) FROM scontrini WHERE oper = ?", {oper}).toLongLong();
    SecondTerminal b;
    std::optional<tilltransfer::Deletion> del;
    tilltransfer::Request a = request(oper, 1, kTillPath);
    a.at = [&](Step s) {
      if (s != c.at || del) return;
      ShortWait wait;
      del = b.erase(oper);
      if (!c.newOne) return;
      // The next customer's basket under the same number: only once it is
      // free again.
      const bool made = tills::openHeader(*b.data, qint16(oper), pad("SIG. BIANCHI", 35));
      ASSERT_EQ(made, del->deleted);
      if (!made) return;
      b.data->insert("scontrini", {{"oper", oper}, {"eanrig", kFusilli}, {"codope", 2}, {"trx", "P"},
                                   {"descrizione", pad("PASTA FUSILLI", 35)}, {"quantita", 3.0}, {"prezzo", 0.9},
                                   {"colli", 3.0}});
      // Its rows took the ids the deletion freed.
      ASSERT_EQ(data()->scalar("SELECT min(rowid) FROM scontrini WHERE oper = ?", {oper}).toLongLong(), firstId);
    };
    testing::internal::CaptureStderr();
    const tilltransfer::Result r = tilltransfer::transfer(data(), a);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(del);

    EXPECT_EQ(r.outcome, c.outcome);
    if (r.outcome == Outcome::Transferred) {
      EXPECT_EQ(r.till, 1);
    }
    EXPECT_EQ(del->deleted, c.deleted);
    // The refusal names the till the pre-receipt is on its way to.
    EXPECT_EQ(del->till, c.deleted ? 0 : 1);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    // At most one copy in the till, and a row marked "T" only when the till
    // holds the pre-receipt it belongs to.
    EXPECT_LE(copies(tillDb, oper), 1);
    const int fusilliInTill =
        TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND eanrig = ?", {oper, kFusilli});
    EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ? AND trx = 'T' AND eanrig = ?", {oper, kFusilli}),
              fusilliInTill);
    if (marked(oper) > 0) {
      EXPECT_EQ(copies(tillDb, oper), 1);
    }
    if (!c.deleted) {
      expectSentOnce(tillDb, oper);
    } else if (!c.newOne) {
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
      // What the till took (before the deletion) is the deleted basket's.
      EXPECT_EQ(copies(tillDb, oper), c.tillTook ? 1 : 0);
    } else if (c.at == Step::Settled) {
      // The new one went, whole: the till holds it and it is marked.
      EXPECT_EQ(fusilliInTill, 1);
      EXPECT_EQ(open(oper), 0);
      EXPECT_EQ(marked(oper), 2);
    } else {
      // The till holds the deleted basket, or nothing; the new one is open,
      // untouched.
      EXPECT_EQ(copies(tillDb, oper), c.tillTook ? 1 : 0);
      EXPECT_EQ(fusilliInTill, 0);
      EXPECT_EQ(open(oper), 2);
      EXPECT_EQ(marked(oper), 0);
    }
    // The ticket went with the deleted basket's records, or stays uncharged.
    EXPECT_EQ(QFile::exists(ticketFile(kTicket)), !c.tillTook || (c.newOne && c.at == Step::Settled));
  }
}

// A sending pressed while the deletion has checked and not yet deleted
// waits for it: it never records in between. Here it waits less than the
// deletion takes, and says that nothing was written.
TEST_F(Transfer, ASendingPressedDuringADeletionsWriteComesAfterIt) {
  weighed(120);
  SecondTerminal b;
  int outcomeB = 0;
  tilltransfer::Deletion del;
  {
    ShortWait wait;
    testing::internal::CaptureStderr();
    del = tilltransfer::erase(data(), 120, {}, [&] { outcomeB = outcomeOf([&] { return b.send(120, 1); }); });
    testing::internal::GetCapturedStderr();
  }
  EXPECT_TRUE(del.deleted);
  EXPECT_EQ(outcomeB, kThrown);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 120"), 0);
  EXPECT_EQ(copies(tillDb, 120), 0);
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 120), 0);
  // Pressed again, it finds nothing to send.
  EXPECT_EQ(b.send(120, 1).outcome, Outcome::NoRows);
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT"), 0);
}

struct CutShortCase {
  const char* what;
  Step at;  // where the sending stopped, before its till's commit
};

// A sending cut short before its till took it leaves its record: the
// deletion takes it over at once. The till gives the key up, so the
// sending can never land there later, and no till holds the pre-receipt.
TEST_F(Transfer, TheDeletionTakesOverASendingCutShort) {
  const CutShortCase cases[] = {
      {"stopped once recorded", Step::Recorded},
      {"stopped inside the till's transaction", Step::InTill},
  };
  int oper = 121;
  for (const CutShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    tilltransfer::Request req = request(oper, 1, kTillPath);
    req.at = [&](Step s) {
      if (s == c.at) throw SwitchedOff{};
    };
    ASSERT_THROW(tilltransfer::transfer(data(), req), SwitchedOff);
    const QString key = data()->scalar("SELECT chiave FROM scontrini_invio WHERE oper = ?", {oper}).toString();
    ASSERT_FALSE(key.isEmpty());

    SecondTerminal b;
    const tilltransfer::Deletion del = b.erase(oper);
    EXPECT_TRUE(del.deleted);
    EXPECT_EQ(del.till, 0);
    EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    EXPECT_EQ(copies(tillDb, oper), 0);
    // Never charged: the scale ticket stays for the customer it belongs to.
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
    // The key is given up for the deletion: the till can never take it now.
    EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "chiave = ? AND stato = 'E'", {key}), 1);

    // The number is free: the next basket under it goes as a new one.
    header(oper);
    row(oper, kFusilli, 2, 3.0, 0.9, "PASTA FUSILLI");
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    EXPECT_EQ(copies(tillDb, oper), 1);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND eanrig = ?", {oper, kFusilli}), 1);
    EXPECT_EQ(open(oper), 0);
  }
}

// A terminal switched off while it waited for a busy till, then the
// deletion: the same, through a real kill of the terminal.
TEST_F(Transfer, TheDeletionTakesOverASendingWhoseTerminalWasKilled) {
  weighed(130);
  tillDb->execute("CREATE TRIGGER stop BEFORE INSERT ON movimentiT BEGIN SELECT killed(); END");
  tillDb.reset();
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    try {
      auto till = db::Database::open(kTillPath);
      sqlite3_create_function_v2(till->handle(), "killed", 0, SQLITE_UTF8, nullptr, killed, nullptr, nullptr,
                                 nullptr);
      tilltransfer::transfer(db::Database::openSeparate(TestDrive::dataPath), request(130, 1, kTillPath));
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  tillDb = db::Database::open(kTillPath);
  tillDb->execute("DROP TRIGGER stop");
  ASSERT_EQ(tilltransfer::sendingTill(*data(), 130), 1);

  EXPECT_TRUE(tilltransfer::erase(data(), 130).deleted);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 130"), 0);
  EXPECT_EQ(copies(tillDb, 130), 0);
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 130), 0);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
}

enum class Next { DeletedAgain, Sent, Completed };

struct DeletionCutCase {
  const char* what;
  bool tillTook;  // the till had taken the sending before the deletion
  Next next;
};

// The deletion stopped after its till gave the key up (or was found to hold
// it) and before its own write was committed: the pre-receipt is whole, and
// whatever comes next finds the sending ended, never on its way for good.
TEST_F(Transfer, ADeletionCutShortAfterItsTillAnsweredLeavesNothingHalfDone) {
  const DeletionCutCase cases[] = {
      {"given up, then deleted again", false, Next::DeletedAgain},
      {"given up, then sent to the same till", false, Next::Sent},
      {"taken, then deleted again", true, Next::DeletedAgain},
      {"taken, then the list completes it", true, Next::Completed},
  };
  int oper = 180;
  for (const DeletionCutCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    if (c.tillTook) {
      tilltransfer::Request req = request(oper, 1, kTillPath);
      req.at = [](Step s) {
        if (s == Step::TillWritten) throw SwitchedOff{};
      };
      ASSERT_THROW(tilltransfer::transfer(data(), req), SwitchedOff);
    } else {
      stoppedAfterRecord(oper);
    }
    const QStringList before = preReceipts();
    EXPECT_THROW(tilltransfer::erase(data(), qint16(oper), {}, [] { throw SwitchedOff{}; }), SwitchedOff);
    EXPECT_EQ(preReceipts(), before);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = ? AND stato = ?",
                               {oper, c.tillTook ? "R" : "E"}),
              1);

    switch (c.next) {
      case Next::DeletedAgain:
        EXPECT_TRUE(tilltransfer::erase(data(), qint16(oper)).deleted);
        EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
        EXPECT_EQ(copies(tillDb, oper), c.tillTook ? 1 : 0);
        break;
      case Next::Sent:
        EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
        expectSentOnce(tillDb, oper);
        break;
      case Next::Completed:
        EXPECT_EQ(tilltransfer::completeAll(data()).size(), 1u);
        expectSentOnce(tillDb, oper);
        break;
    }
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    // The ticket went with the copy the till holds, or stays for a basket
    // still to send.
    EXPECT_EQ(QFile::exists(ticketFile(kTicket)), !c.tillTook && c.next == Next::DeletedAgain);
  }
}

// What keeps a till from being written to take a sending over.
enum class TillFault { Missing, ReadOnly, Locked };

struct UnwritableCase {
  const char* what;
  TillFault fault;
  bool readOnly;  // the till answers, but can't be written
};

// Only a till that can't be written keeps the pre-receipt on its way there
// from being deleted: it may hold it already. Nothing changes, and the
// deletion says which till and why; once the till can be written, it goes.
TEST_F(Transfer, ATillThatCantBeWrittenKeepsItsSendingFromTheDeletion) {
  const UnwritableCase cases[] = {
      {"its file is missing", TillFault::Missing, false},
      {"its file can't be written", TillFault::ReadOnly, true},
      {"another program writes it longer than the wait", TillFault::Locked, false},
  };
  const QString file = drives::localPath(kTillPath);
  int oper = 140;
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    stoppedAfterRecord(oper);
    const QStringList before = preReceipts();
    sqlite3* other = nullptr;
    std::shared_ptr<db::Database> readOnly;
    tilltransfer::Deletion del;
    {
      ShortWait wait;
      testing::internal::CaptureStderr();
      switch (c.fault) {
        case TillFault::Missing:
          tillDb.reset();
          ASSERT_TRUE(QFile::rename(file, file + ".via"));
          del = tilltransfer::erase(data(), qint16(oper));
          ASSERT_TRUE(QFile::rename(file + ".via", file));
          tillDb = db::Database::open(kTillPath);
          break;
        case TillFault::ReadOnly:
          readOnly = db::Database::openSeparate(kTillPath);
          readOnly->execute("PRAGMA query_only = ON");
          del = tilltransfer::erase(data(), qint16(oper), [&](const QString&) { return readOnly; });
          break;
        case TillFault::Locked:
          ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
          ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
          del = tilltransfer::erase(data(), qint16(oper));
          sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
          sqlite3_close(other);
          break;
      }
      testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(del.deleted);
    EXPECT_EQ(del.till, 1);
    EXPECT_EQ(del.readOnly, c.readOnly);
    EXPECT_FALSE(del.detail.isEmpty());
    EXPECT_EQ(preReceipts(), before);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    // The till was left as it was.
    EXPECT_TRUE(!tillDb->hasTable("scontrini_ricevuti") ||
                TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = ?", {oper}) == 0);

    // The till can be written again: the deletion takes the sending over.
    EXPECT_TRUE(tilltransfer::erase(data(), qint16(oper)).deleted);
    EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
    EXPECT_EQ(copies(tillDb, oper), 0);
  }
}

// A press whose own till takes nothing because its file can't be written
// leaves nothing on its way: the pre-receipt goes to another till at once,
// or is deleted.
TEST_F(Transfer, APressOnATillThatCantBeWrittenLeavesNothingOnItsWay) {
  auto till2 = till(2, kTill2Path);
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "then deleted" : "then sent to another till");
    const int oper = deleting ? 151 : 150;
    weighed(oper);
    const std::shared_ptr<db::Database> readOnly = db::Database::openSeparate(kTillPath);
    readOnly->execute("PRAGMA query_only = ON");
    tilltransfer::Request req = request(oper, 1, kTillPath);
    req.open = [&](const QString&) { return readOnly; };
    testing::internal::CaptureStderr();
    try {
      const tilltransfer::Result r = tilltransfer::transfer(data(), req);
      ADD_FAILURE() << "not refused: " << int(r.outcome);
    } catch (const db::Error& e) {
      EXPECT_EQ(e.kind(), db::Error::Kind::ReadOnly);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(copies(tillDb, oper), 0);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    EXPECT_EQ(open(oper), 3);
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
    if (deleting) {
      EXPECT_TRUE(tilltransfer::erase(data(), qint16(oper)).deleted);
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
    } else {
      EXPECT_EQ(send(oper, kTill2Path).outcome, Outcome::Transferred);
      expectSentOnce(till2, oper);
    }
  }
}

// ---- a scale ticket the scales wrote again ---------------------------------------

enum class Settlement { CompleteAll, SameTill, OtherTill, Deletion };

struct RewrittenCase {
  const char* what;
  Settlement by;
  bool sameBytes;  // the new weighing came to the very same bytes
};

// The till took the pre-receipt, its ticket went, the marks failed; then the
// scales write the next customer's ticket under the same name. Settling the
// first sending, whichever way, leaves that ticket unread, and the next
// pre-receipt that names it is charged its lines. The same bytes written
// again are the weighing already charged: they go, and charge nobody again.
TEST_F(Transfer, ATicketTheScalesWroteAgainIsLeftForTheNextCustomer) {
  const RewrittenCase cases[] = {
      {"the open list completes it", Settlement::CompleteAll, false},
      {"a press on the same till", Settlement::SameTill, false},
      {"a press on another till", Settlement::OtherTill, false},
      {"the deletion", Settlement::Deletion, false},
      {"the same weighing again, a press on the same till", Settlement::SameTill, true},
  };
  auto till2 = till(2, kTill2Path);
  int oper = 160;
  for (const RewrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    const QByteArray first = [&] {
      QFile f(ticketFile(kTicket));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly));
      return f.readAll();
    }();
    takenNotMarked(oper);
    ASSERT_FALSE(QFile::exists(ticketFile(kTicket)));
    const QByteArray next = c.sameBytes ? first : ticketLine("000123", "00000777", "00001");
    writeTicket(kTicket, next);
    if (c.sameBytes) {
      // Written a while later, as the scales do.
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }

    switch (c.by) {
      case Settlement::CompleteAll:
        ASSERT_EQ(tilltransfer::completeAll(data()).size(), 1u);
        break;
      case Settlement::SameTill:
        EXPECT_EQ(send(oper).outcome, Outcome::Completed);
        break;
      case Settlement::OtherTill:
        EXPECT_EQ(send(oper, kTill2Path).outcome, Outcome::Completed);
        break;
      case Settlement::Deletion:
        EXPECT_TRUE(tilltransfer::erase(data(), qint16(oper)).deleted);
        break;
    }
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    EXPECT_EQ(copies(tillDb, oper), 1);
    EXPECT_EQ(marked(oper), c.by == Settlement::Deletion ? 0 : 3);
    if (c.sameBytes) {
      EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
    } else {
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the next customer's ticket was deleted unread";
      EXPECT_EQ(f.readAll(), next);
    }

    // The next customer's pre-receipt names the same scale code.
    const int following = oper + 100;
    header(following);
    row(following, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
    ASSERT_EQ(send(following).outcome, Outcome::Transferred);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 7.77", {following}),
              c.sameBytes ? 0 : 1);
    // The first customer's weighing is charged once, to the first customer.
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 12.5", {following}), 0);
    EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
  }
}

// Another terminal completed the sending while this one waited to mark it;
// the very ticket file read is then found back in the folder (put back
// there by hand, say): this terminal's settlement finds the record gone and
// deletes nothing.
TEST_F(Transfer, ASettlementThatFindsItsSendingCompletedElsewhereDeletesNothing) {
  weighed(170);
  QByteArray bytes;
  QDateTime modified;
  SecondTerminal b;
  tilltransfer::Request a = request(170, 1, kTillPath);
  a.at = [&](Step s) {
    if (s == Step::Recorded) {
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
      modified = f.fileTime(QFileDevice::FileModificationTime);
    }
    if (s != Step::TillWritten) return;
    ASSERT_EQ(tilltransfer::complete(b.data, 170, [&](const QString& p) { return b.till(p); }).outcome,
              Outcome::Completed);
    ASSERT_FALSE(QFile::exists(ticketFile(kTicket)));
    writeTicket(kTicket, bytes);
    QFile f(ticketFile(kTicket));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  };
  const tilltransfer::Result r = tilltransfer::transfer(data(), a);
  EXPECT_EQ(r.outcome, Outcome::Transferred);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
  EXPECT_EQ(copies(tillDb, 170), 1);
  EXPECT_EQ(marked(170), 3);
  EXPECT_EQ(open(170), 0);
}

enum class Attempt { SameTill, OtherTill, ListCompletion };
enum class TicketNow { Rewritten, Gone, Unchanged };

struct ResentCase {
  const char* what;
  Step cut;  // where the recorded sending stopped, before its till's commit
  Attempt by;
  TicketNow ticket;
};

// A sending recorded with its ticket and cut short before its till took it;
// the scales then write the next customer's ticket under the same name (or
// it goes). No later attempt charges another file to this pre-receipt: it
// is refused whole, the file stays, and the pre-receipt can be changed.
TEST_F(Transfer, ASendingCutShortReadsAgainOnlyTheVeryTicketItRecorded) {
  std::vector<ResentCase> cases;
  for (const Step cut : {Step::Recorded, Step::InTill})
    for (const Attempt by : {Attempt::SameTill, Attempt::OtherTill, Attempt::ListCompletion})
      for (const TicketNow t : {TicketNow::Rewritten, TicketNow::Gone, TicketNow::Unchanged})
        cases.push_back({"", cut, by, t});
  auto till2 = till(2, kTill2Path);
  const QByteArray next = ticketLine("000123", "00000777", "00001");
  int oper = 200;
  for (const ResentCase& c : cases) {
    SCOPED_TRACE(QString("cut at %1, attempt %2, ticket %3").arg(int(c.cut)).arg(int(c.by)).arg(int(c.ticket))
                     .toStdString());
    ++oper;
    weighed(oper);
    tilltransfer::Request first = request(oper, 1, kTillPath);
    first.at = [&](Step s) {
      if (s == c.cut) throw SwitchedOff{};
    };
    ASSERT_THROW(tilltransfer::transfer(data(), first), SwitchedOff);
    ASSERT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    if (c.ticket == TicketNow::Rewritten) writeTicket(kTicket, next);
    if (c.ticket == TicketNow::Gone) {
      ASSERT_TRUE(QFile::remove(ticketFile(kTicket)));
    }

    tilltransfer::Result r;
    testing::internal::CaptureStderr();
    switch (c.by) {
      case Attempt::SameTill:
        r = send(oper);
        break;
      case Attempt::OtherTill:
        r = send(oper, kTill2Path);
        break;
      case Attempt::ListCompletion: {
        const std::vector<tilltransfer::Result> all = tilltransfer::completeAll(data());
        if (c.ticket != TicketNow::Unchanged) {
          ASSERT_EQ(all.size(), 1u);
          r = all[0];
          EXPECT_EQ(r.number, oper);
        } else {
          EXPECT_TRUE(all.empty());
          r = send(oper);
        }
        break;
      }
    }
    testing::internal::GetCapturedStderr();

    if (c.ticket == TicketNow::Unchanged) {
      // Charged once, as any sending sent again.
      EXPECT_EQ(r.outcome, Outcome::Transferred);
      expectSentOnce(c.by == Attempt::OtherTill ? till2 : tillDb, oper);
      EXPECT_EQ(copies(c.by == Attempt::OtherTill ? tillDb : till2, oper), 0);
      continue;
    }
    EXPECT_EQ(r.outcome, Outcome::TicketChanged);
    EXPECT_EQ(r.detail, kTicket);
    EXPECT_EQ(copies(tillDb, oper) + copies(till2, oper), 0);
    EXPECT_EQ(open(oper), 3);
    const auto expectTicketIntact = [&] {
      if (c.ticket == TicketNow::Gone) {
        EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
        return;
      }
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), next);
    };
    expectTicketIntact();
    // Nothing holds its lines now, and every later attempt is refused alike.
    EXPECT_FALSE(tilltransfer::held(*data(), qint16(oper)));
    EXPECT_EQ(send(oper, kTill2Path).outcome, Outcome::TicketChanged);
    EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
    EXPECT_EQ(copies(tillDb, oper) + copies(till2, oper), 0);
    expectTicketIntact();

    // The scale line deleted, as the entry deletes it: the rest goes, and
    // the next customer's ticket stays theirs.
    {
      db::Transaction tx(data());
      tilltransfer::lineDeleted(*data(), qint16(oper), kScaleCode);
      data()->execute("DELETE FROM scontrini WHERE oper = ? AND eanrig = ?", {oper, kScaleCode});
      tx.commit();
    }
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    EXPECT_EQ(copies(tillDb, oper), 1);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ?", {oper}), 2);
    expectTicketIntact();
    if (c.ticket == TicketNow::Rewritten) {
      ASSERT_TRUE(QFile::remove(ticketFile(kTicket)));
    }
  }
}

enum class Stop { ListCompletion, ListRacedByAnotherTerminal, SameTill, OtherTill, AfterItEnded };
enum class Then { ScannedAgain, WeighedAgain, LineDeleted, TheOtherCustomerPaid };

struct RescanCase {
  const char* what;
  Stop stop;        // how the rewritten ticket was found
  bool gone;        // the scales' file was gone when found, not another one
  Then then;        // what the clerk did next
};

// A sending cut short; the scales then wrote the next customer's ticket
// under the scale line's name (or it went), and an attempt found it. The
// file found is that customer's: the scale line scanned again without a new
// weighing is refused, and charges nothing, whatever the clerk does on the
// other lines, also once the file went with its own customer's sending; a
// new weighing, or the line deleted, lets the pre-receipt go, charged once.
TEST_F(Transfer, AScaleLineWrittenAgainIsTakenOnlyOnceTheTicketFoundIsNoLongerThere) {
  const RescanCase cases[] = {
      {"found by the list, scanned again", Stop::ListCompletion, false, Then::ScannedAgain},
      {"found by a press, scanned again", Stop::SameTill, false, Then::ScannedAgain},
      {"found by a press on another till, scanned again", Stop::OtherTill, false, Then::ScannedAgain},
      {"found once the sending had ended, scanned again", Stop::AfterItEnded, false, Then::ScannedAgain},
      {"found by the list while another terminal ended it, scanned again", Stop::ListRacedByAnotherTerminal, false,
       Then::ScannedAgain},
      {"found by the list, weighed again", Stop::ListCompletion, false, Then::WeighedAgain},
      {"found by a press, weighed again", Stop::SameTill, false, Then::WeighedAgain},
      {"found by a press on another till, weighed again", Stop::OtherTill, false, Then::WeighedAgain},
      {"found once the sending had ended, weighed again", Stop::AfterItEnded, false, Then::WeighedAgain},
      {"found by a press, the line deleted", Stop::SameTill, false, Then::LineDeleted},
      {"found by the list, then its customer's sending took the file", Stop::ListCompletion, false,
       Then::TheOtherCustomerPaid},
      {"found gone, scanned again", Stop::SameTill, true, Then::ScannedAgain},
      {"found gone, weighed again", Stop::ListCompletion, true, Then::WeighedAgain},
  };
  auto till2 = till(2, kTill2Path);
  const QByteArray others = ticketLine("000123", "00000380", "00001") + "\r\n" +
                            ticketLine("000124", "00000525", "00001");
  const QByteArray again = ticketLine("000123", "00000777", "00001");
  int oper = 230;
  for (const RescanCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    stoppedAfterRecord(oper);
    if (c.gone) ASSERT_TRUE(QFile::remove(ticketFile(kTicket)));
    else writeTicket(kTicket, others);
    // The other customer's pre-receipt names the same scale code.
    const int other = oper + 100;
    header(other);
    row(other, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");

    testing::internal::CaptureStderr();
    switch (c.stop) {
      case Stop::ListCompletion: {
        const std::vector<tilltransfer::Result> all = tilltransfer::completeAll(data());
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].outcome, Outcome::TicketChanged);
        break;
      }
      case Stop::ListRacedByAnotherTerminal: {
        // Between the list's look in till 1 and its stop there, another
        // terminal's press on a till it can't reach gives the key up and
        // ends the sending.
        SecondTerminal b;
        int opened = 0;
        const tilltransfer::Result r =
            tilltransfer::complete(data(), qint16(oper), [&](const QString& path) {
              if (++opened == 2) {
                tilltransfer::Request elsewhere = request(oper, 3, "C:\\casse\\nessuna.mdb");
                elsewhere.open = [&](const QString& p) { return b.till(p); };
                EXPECT_EQ(tilltransfer::transfer(b.data, elsewhere).outcome, Outcome::Unreachable);
              }
              return db::Database::open(path);
            });
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(r.outcome, Outcome::TicketChanged);
        break;
      }
      case Stop::SameTill:
        EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
        break;
      case Stop::OtherTill:
        EXPECT_EQ(send(oper, kTill2Path).outcome, Outcome::TicketChanged);
        break;
      case Stop::AfterItEnded:
        // Given up in its till by a press on a till that can't be reached.
        EXPECT_EQ(tilltransfer::transfer(data(), request(oper, 3, "C:\\casse\\nessuna.mdb")).outcome,
                  Outcome::Unreachable);
        EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
        break;
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);

    const auto write = [&](const QString& code) {
      db::Transaction tx(data());
      const QString refused = tilltransfer::lineWritten(*data(), qint16(oper), code).ticket;
      tx.commit();
      return refused;
    };
    const auto erase = [&](const QString& code) {
      db::Transaction tx(data());
      tilltransfer::lineDeleted(*data(), qint16(oper), code);
      tx.commit();
    };
    // An ordinary code whose digits name the same ticket changes nothing.
    EXPECT_EQ(write("8000420000007"), "");
    erase("8000420000007");
    if (!c.gone) {
      EXPECT_EQ(write(kScaleCode), kTicket);
      EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
      EXPECT_EQ(send(oper, kTill2Path).outcome, Outcome::TicketChanged);
      EXPECT_EQ(copies(tillDb, oper) + copies(till2, oper), 0);
      EXPECT_EQ(open(oper), 3);
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the other customer's ticket was deleted";
      EXPECT_EQ(f.readAll(), others);
    }

    double charged = 0;  // what the scale line comes to in the till
    int records = 0;
    switch (c.then) {
      case Then::ScannedAgain:
        // Nothing there is no new weighing either.
        if (c.gone) {
          EXPECT_EQ(write(kScaleCode), kTicket);
          EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
          EXPECT_EQ(copies(tillDb, oper) + copies(till2, oper), 0);
        }
        continue;
      case Then::WeighedAgain:
        writeTicket(kTicket, again);
        EXPECT_EQ(write(kScaleCode), "");
        charged = 7.77;
        records = 3;
        break;
      case Then::LineDeleted:
        data()->execute("DELETE FROM scontrini WHERE oper = ? AND eanrig = ?", {oper, kScaleCode.leftJustified(13)});
        erase(kScaleCode);
        records = 2;
        break;
      case Then::TheOtherCustomerPaid:
        ASSERT_EQ(send(other, kTill2Path).outcome, Outcome::Transferred);
        EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = ? AND prezzo = 5.25", {other}), 1);
        ASSERT_FALSE(QFile::exists(ticketFile(kTicket)));
        EXPECT_EQ(write(kScaleCode), kTicket);
        EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
        writeTicket(kTicket, again);
        EXPECT_EQ(write(kScaleCode), "");
        charged = 7.77;
        records = 3;
        break;
    }
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    EXPECT_EQ(copies(tillDb, oper), 1);
    EXPECT_EQ(copies(till2, oper), 0);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ?", {oper}), records);
    if (c.then != Then::LineDeleted) {
      EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND tiporecord = 2 AND prezzo = ?", {oper, charged}),
                1);
    }
    // The total the customer pays, in the till's single precision.
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND tiporecord = 13 AND abs(prezzo - ?) < 0.001",
                               {oper, charged + 3.0}),
              1);
    // The other customer's weighing went nowhere but to its own pre-receipt.
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = 3.8 OR prezzo = 5.25"), 0);
    if (c.then == Then::LineDeleted) {
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), others);
    } else {
      EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
    }
    QFile::remove(ticketFile(kTicket));
  }
}

// A pre-receipt refused for a ticket rewritten since its first sending, then
// deleted and typed again under its number: the file found there is still
// not its customer's, whether the line is written again or was left behind;
// a new weighing goes.
TEST_F(Transfer, ANumberDeletedAfterItsTicketChangedGoesAgainOnlyWithANewWeighing) {
  const QByteArray others = ticketLine("000123", "00000777", "00001");
  for (const bool writtenAgain : {true, false}) {
    SCOPED_TRACE(writtenAgain ? "its scale line written again" : "a line left behind under its number");
    const int oper = writtenAgain ? 238 : 239;
    weighed(oper);
    stoppedAfterRecord(oper);
    writeTicket(kTicket, others);
    testing::internal::CaptureStderr();
    ASSERT_EQ(send(oper).outcome, Outcome::TicketChanged);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tilltransfer::erase(data(), qint16(oper)).deleted);
    header(oper);
    if (writtenAgain) {
      db::Transaction tx(data());
      const tilltransfer::LineRefusal r = tilltransfer::lineWritten(*data(), qint16(oper), kScaleCode);
      tx.commit();
      EXPECT_EQ(r.why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
      EXPECT_EQ(r.ticket, kTicket);
    }
    row(oper, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
    EXPECT_EQ(send(oper).outcome, Outcome::TicketChanged);
    EXPECT_EQ(copies(tillDb, oper), 0);
    ASSERT_TRUE(QFile::exists(ticketFile(kTicket)));

    writeTicket(kTicket, ticketLine("000123", "00000666", "00001"));
    {
      db::Transaction tx(data());
      EXPECT_FALSE(tilltransfer::lineWritten(*data(), qint16(oper), kScaleCode));
      tx.commit();
    }
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 6.66", {oper}), 1);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = 7.77"), 0);
    EXPECT_FALSE(QFile::exists(ticketFile(kTicket)));
  }
}

// A till connection whose busy waits are counted: each time it starts
// waiting for the lock, and what it does then.
struct CountedWaits {
  int waits = 0;
  std::function<bool()> whileWaiting;  // true: wait on
  static int handler(void* self, int n) {
    auto* c = static_cast<CountedWaits*>(self);
    if (n == 0) ++c->waits;
    return c->whileWaiting && c->whileWaiting() ? 1 : 0;
  }
  std::shared_ptr<db::Database> open(const QString& path) {
    auto d = db::Database::openSeparate(path);
    sqlite3_busy_handler(d->handle(), handler, this);
    return d;
  }
};

// A press on a till another program holds (writing it, or reading it while
// the press commits) waits for it once, not again to give its key up; the
// sending stays recorded for the next attempt.
TEST_F(Transfer, APressOnABusyTillWaitsOnce) {
  for (const bool writer : {true, false}) {
    SCOPED_TRACE(writer ? "another program writes the till" : "another program reads the till");
    const int oper = writer ? 231 : 238;
    weighed(oper);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, writer ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM movimentiT", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    CountedWaits counted;
    tilltransfer::Request req = request(oper, 1, kTillPath);
    std::shared_ptr<db::Database> conn;
    req.open = [&](const QString& p) {
      if (!conn) conn = counted.open(p);
      return conn;
    };
    testing::internal::CaptureStderr();
    try {
      tilltransfer::transfer(data(), req);
      ADD_FAILURE() << "not refused";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.kind(), db::Error::Kind::Busy);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(counted.waits, 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(copies(tillDb, oper), 0);
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    expectSentOnce(tillDb, oper);
  }
}

// A till another program holds (writing it, or in the middle of its
// commit): the screens that list or open (the list's completion, the view's
// opening, the entry's check) wait for it not at all, leave the sending as it
// is, and say nothing of it; a press waits once, and once the till is free
// the next press settles the sending.
TEST_F(Transfer, ScreensThatListOrOpenWaitOnNoTill) {
  struct Case {
    const char* what;
    const char* lock;
    bool rewritten;  // the scales wrote the next customer's ticket meanwhile
  };
  const Case cases[] = {
      {"a writer, the ticket as read", "BEGIN IMMEDIATE", false},
      {"a writer, the ticket rewritten", "BEGIN IMMEDIATE", true},
      {"a commit, the ticket as read", "BEGIN EXCLUSIVE", false},
      {"a commit, the ticket rewritten", "BEGIN EXCLUSIVE", true},
  };
  const QByteArray others = ticketLine("000123", "00000380", "00001");
  int oper = 280;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    stoppedAfterRecord(oper);
    if (c.rewritten) writeTicket(kTicket, others);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
    int waits = 0;
    db::Database::setWaitHook([&](const QString&) { ++waits; });
    {
      const ShortWait shortWait;
      testing::internal::CaptureStderr();
      for (const tilltransfer::Result& r : tilltransfer::completeAll(data()))
        EXPECT_NE(r.outcome, Outcome::TicketChanged);
      EXPECT_NE(tilltransfer::complete(data(), qint16(oper)).outcome, Outcome::TicketChanged);
      const tilltransfer::Hold h = tilltransfer::hold(*data(), qint16(oper));
      EXPECT_TRUE(h.sending);
      EXPECT_EQ(h.till, 1);
      // Busy is no till that does not answer: a press on it waits for it.
      EXPECT_EQ(h.reach, tilltransfer::Hold::Reach::Writable);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(waits, 0);
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);

      // A press waits, once.
      testing::internal::CaptureStderr();
      try {
        const tilltransfer::Result r = send(oper);
        EXPECT_EQ(r.outcome, Outcome::Unverified);
      } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::Busy);
      }
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(waits, 1);
    }
    forms::showDatabaseWaits();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(copies(tillDb, oper), 0);

    testing::internal::CaptureStderr();
    const tilltransfer::Result r = send(oper);
    testing::internal::GetCapturedStderr();
    if (c.rewritten) {
      EXPECT_EQ(r.outcome, Outcome::TicketChanged);
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
      EXPECT_EQ(copies(tillDb, oper), 0);
      QFile f(ticketFile(kTicket));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), others);
    } else {
      EXPECT_EQ(r.outcome, Outcome::Transferred);
      expectSentOnce(tillDb, oper);
    }
  }
}

// A deletion that waits on a busy till holds no lock of the data database
// meanwhile: another terminal's write goes through at once. Whether the
// till then frees itself or not, the deletion is whole.
TEST_F(Transfer, ADeletionWaitingOnABusyTillHoldsUpNoOtherTerminal) {
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "the till freed" : "the till busy past the wait");
    const int oper = freed ? 232 : 233;
    weighed(oper);
    stoppedAfterRecord(oper);
    const QStringList before = preReceipts();
    sqlite3* tillLock = nullptr;
    ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &tillLock, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(tillLock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Another terminal, which waits for nobody.
    sqlite3* otherData = nullptr;
    ASSERT_EQ(sqlite3_open_v2(drives::localPath(TestDrive::dataPath).toUtf8().constData(), &otherData,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    int written = -1;
    CountedWaits counted;
    counted.whileWaiting = [&] {
      if (written == -1) {
        written = sqlite3_exec(otherData, "INSERT INTO scontrini (oper, eanrig, codope, trx) VALUES (999, '999', 13, 'P')",
                               nullptr, nullptr, nullptr);
        if (freed) sqlite3_exec(tillLock, "ROLLBACK", nullptr, nullptr, nullptr);
        return freed;
      }
      return false;
    };
    testing::internal::CaptureStderr();
    const tilltransfer::Deletion del =
        tilltransfer::erase(data(), qint16(oper), [&](const QString& p) { return counted.open(p); });
    testing::internal::GetCapturedStderr();
    sqlite3_exec(tillLock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(tillLock);
    sqlite3_close(otherData);
    EXPECT_EQ(counted.waits, 1);
    EXPECT_EQ(written, SQLITE_OK);
    data()->execute("DELETE FROM scontrini WHERE oper = 999");
    EXPECT_EQ(del.deleted, freed);
    if (freed) {
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {oper}), 0);
      EXPECT_EQ(TestDrive::count(tillDb, "scontrini_ricevuti", "bnumer = ? AND stato = 'E'", {oper}), 1);
    } else {
      EXPECT_EQ(del.till, 1);
      EXPECT_EQ(preReceipts(), before);
      EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    }
    EXPECT_EQ(copies(tillDb, oper), 0);
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
  }
}

// Another terminal's sending, run alongside this one's work and held at
// `pause` until resumed; `stop` switches that terminal off there.
struct HeldSending {
  std::promise<void> reached, go;
  std::thread thread;
  tilltransfer::Result result;
  bool paused = false;
  // Returns once the sending is held (or ended without reaching `pause`).
  void start(int oper, int till, Step pause, std::optional<Step> stop = {}) {
    thread = std::thread([=, this] {
      SecondTerminal b;
      std::future<void> going = go.get_future();
      try {
        result = b.send(oper, till, [&](Step s) {
          if (s == pause) {
            paused = true;
            reached.set_value();
            going.wait();
          }
          if (stop && s == *stop) throw SwitchedOff{};
        });
      } catch (const SwitchedOff&) {
      } catch (const db::Error&) {
      }
      if (!paused) reached.set_value();
    });
    reached.get_future().wait();
  }
  void resume() {
    if (!thread.joinable()) return;
    if (paused) go.set_value();
    thread.join();
  }
  ~HeldSending() { resume(); }
};

// Another terminal records a sending of the pre-receipt to another till
// while the deletion writes the first till: the deletion finds it inside its
// own write and gives it up in turn, so that it writes nothing once the rows
// are gone.
TEST_F(Transfer, ASendingRecordedWhileTheDeletionWritesItsTillIsGivenUpInTurn) {
  auto till2 = till(2, kTill2Path);
  weighed(235);
  stoppedAfterRecord(235);
  HeldSending other;
  std::optional<tilltransfer::Deletion> del;
  testing::internal::CaptureStderr();
  try {
    del = tilltransfer::erase(data(), 235, [&](const QString& p) {
      if (!other.thread.joinable()) other.start(235, 2, Step::Recorded);
      return db::Database::openSeparate(p);
    });
  } catch (const db::Error& e) {
    ADD_FAILURE() << e.text().toStdString();
  }
  other.resume();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(other.paused);
  ASSERT_TRUE(del);
  EXPECT_TRUE(del->deleted);
  EXPECT_EQ(other.result.outcome, Outcome::Deleted);
  EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = 235"), 0);
  EXPECT_EQ(copies(tillDb, 235) + copies(till2, 235), 0);
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 235), 0);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
}

// A sending found with its ticket rewritten is ended in its till; when that
// till took it meanwhile (its terminal was writing it), the sending is
// completed instead: the rows are marked, never left open to go again.
TEST_F(Transfer, ASendingItsTillTookWhileItsTicketWasFoundRewrittenIsCompleted) {
  weighed(236);
  HeldSending other;
  other.start(236, 1, Step::Recorded, Step::TillWritten);
  ASSERT_TRUE(other.paused);
  const QByteArray next = ticketLine("000123", "00000777", "00001");
  writeTicket(kTicket, next);
  int opened = 0;
  testing::internal::CaptureStderr();
  const tilltransfer::Result r = tilltransfer::complete(data(), 236, [&](const QString& p) {
    // The look found the key absent; the till takes it before it is given up.
    if (++opened == 2) other.resume();
    return db::Database::openSeparate(p);
  });
  other.resume();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(r.outcome, Outcome::Completed);
  EXPECT_EQ(copies(tillDb, 236), 1);
  EXPECT_EQ(marked(236), 3);
  EXPECT_EQ(open(236), 0);
  EXPECT_EQ(TestDrive::count(data(), "scontrini_invio", "oper = 236"), 0);
  QFile f(ticketFile(kTicket));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), next);
}

// A deletion stopped after its till gave the key up, before its own write:
// the sending it called off is told so, not that the pre-receipt was
// deleted, which is still there whole: it goes at the next press, or went
// meanwhile by another terminal's.
TEST_F(Transfer, ASendingCalledOffByADeletionThatStoppedIsNotToldItWasDeleted) {
  auto till2 = till(2, kTill2Path);
  for (const bool sentMeanwhile : {false, true}) {
    SCOPED_TRACE(sentMeanwhile ? "then another terminal sent it to another till" : "nothing else meanwhile");
    const int oper = sentMeanwhile ? 237 : 234;
    weighed(oper);
    SecondTerminal b;
    tilltransfer::Request a = request(oper, 1, kTillPath);
    a.at = [&](Step s) {
      if (s != Step::Recorded) return;
      EXPECT_THROW(b.erase(oper, [] { throw SwitchedOff{}; }), SwitchedOff);
      if (sentMeanwhile) {
        EXPECT_EQ(b.send(oper, 2).outcome, Outcome::Transferred);
      }
    };
    const tilltransfer::Result r = tilltransfer::transfer(data(), a);
    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(r.till, 0);
    EXPECT_EQ(copies(tillDb, oper), 0);
    // Nothing is on its way: the lines are staff's again at once.
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 0);
    if (sentMeanwhile) {
      expectSentOnce(till2, oper);
      continue;
    }
    EXPECT_EQ(open(oper), 3);
    EXPECT_FALSE(tilltransfer::held(*data(), qint16(oper)));
    EXPECT_EQ(send(oper).outcome, Outcome::Transferred);
    expectSentOnce(tillDb, oper);
  }
}

enum class TicketThen { AsRead, Gone, Rewritten, SameSizeAndTime, NoFingerprint, Undeletable };

struct ChargedTicketCase {
  const char* what;
  TicketThen ticket;  // what stands under the ticket's name when the sending is settled
  bool stays;         // the file under the name is left there
  bool named;         // staff are told to delete it by hand
};


// The till took the pre-receipt and the program stopped before its tickets
// went; the settlement deletes the ticket only while it is the very file
// read, and names for deletion by hand only the one it read and could not
// delete.
TEST_F(Transfer, TheSettlementDeletesOnlyTheVeryTicketReadAndNamesOnlyOneItCouldNotDelete) {
  const ChargedTicketCase cases[] = {
      {"the very file read", TicketThen::AsRead, false, false},
      {"already gone", TicketThen::Gone, false, false},
      {"another weighing written since", TicketThen::Rewritten, true, false},
      {"other bytes of the same size and time", TicketThen::SameSizeAndTime, true, false},
      {"recorded by a version that kept no fingerprint", TicketThen::NoFingerprint, true, false},
      {"the very file read, which can't be deleted", TicketThen::Undeletable, true, true},
  };
  int oper = 240;
  for (const ChargedTicketCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    const QString file = ticketFile(kTicket);
    QByteArray bytes;
    QDateTime modified;
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
      modified = f.fileTime(QFileDevice::FileModificationTime);
    }
    tilltransfer::Request req = request(oper, 1, kTillPath);
    req.at = [](Step s) {
      if (s == Step::TillWritten) throw SwitchedOff{};
    };
    ASSERT_THROW(tilltransfer::transfer(data(), req), SwitchedOff);
    ASSERT_EQ(copies(tillDb, oper), 1);
    QByteArray now = bytes;
    switch (c.ticket) {
      case TicketThen::AsRead:
        break;
      case TicketThen::Gone:
        ASSERT_TRUE(QFile::remove(file));
        break;
      case TicketThen::Rewritten:
        now = ticketLine("000123", "00000777", "00001");
        writeTicket(kTicket, now);
        break;
      case TicketThen::SameSizeAndTime: {
        now.replace("00001250", "00009999");
        ASSERT_EQ(now.size(), bytes.size());
        writeTicket(kTicket, now);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        break;
      }
      case TicketThen::NoFingerprint:
        data()->execute("UPDATE scontrini_invio SET biglietti = ? WHERE oper = ?",
                        {"c:\\program files\\vimbo\\bilance\\" + kTicket, oper});
        break;
      case TicketThen::Undeletable:
        scaleticket::setRemover(&cannotDelete);
        break;
    }

    const tilltransfer::Result r = tilltransfer::complete(data(), qint16(oper));
    scaleticket::setRemover(nullptr);
    EXPECT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(marked(oper), 3);
    EXPECT_EQ(r.undeleted, c.named ? QStringList{kTicket} : QStringList{});
    if (c.ticket == TicketThen::Undeletable) {
      // Charged, though still there: no other line is written with it.
      const tilltransfer::LineRefusal again = writeScaleLine(data(), oper + 100, kScaleCode);
      EXPECT_EQ(again.why, tilltransfer::LineRefusal::Why::OtherPreReceipt);
      EXPECT_EQ(again.other, oper);
      writeTicket(kTicket, ticketLine("000123", "00000777", "00001"));
      EXPECT_FALSE(writeScaleLine(data(), oper + 100, kScaleCode));
      deleteScaleLine(data(), oper + 100, kScaleCode);
      now = ticketLine("000123", "00000777", "00001");
    }
    if (c.stays) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "deleted";
      EXPECT_EQ(f.readAll(), now);
    } else {
      EXPECT_FALSE(QFile::exists(file));
    }
    QFile::remove(file);
  }
}

struct HolderCase {
  const char* what;
  // The key each till has of the pre-receipt ("" none, "-" one written
  // before keys had a state), at 10:00 in till 1 and 11:00 in till 2.
  const char* till1;
  const char* till2;
  int holder;
};

// A pre-receipt already in a till names the till that took it last: a key
// given up (for another till, or for a deletion) was never the till's.
TEST_F(Transfer, APreReceiptAlreadySentNamesTheTillThatTookItLast) {
  const HolderCase cases[] = {
      {"taken by till 1, given up for a deletion in till 2 since", "R", "E", 1},
      {"taken by till 1, given up for another till in till 2 since", "R", "A", 1},
      {"taken by till 2 before keys had a state", "", "-", 2},
      {"taken by till 1, then by till 2 before keys had a state", "R", "-", 2},
  };
  auto till2 = till(2, kTill2Path);
  for (auto t : {tillDb, till2})
    t->execute("CREATE TABLE scontrini_ricevuti (chiave TEXT PRIMARY KEY, bnumer INTEGER, numcassa INTEGER, "
               "ricevuto TEXT, stato TEXT, altracassa INTEGER)");
  int oper = 250;
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    header(oper);
    row(oper, "8000000000035", 2, 1.0, 3.0, "OLIO");
    data()->execute("UPDATE scontrini SET trx = 'T' WHERE oper = ?", {oper});
    const std::pair<std::shared_ptr<db::Database>, QString> keys[] = {{tillDb, c.till1}, {till2, c.till2}};
    int n = 0;
    for (const auto& [t, state] : keys) {
      ++n;
      if (state.isEmpty()) continue;
      t->execute("INSERT INTO scontrini_ricevuti VALUES (?, ?, ?, ?, ?, NULL)",
                 {QString("k%1-%2").arg(oper).arg(n), oper, n, QString("2026-03-05 1%1:00:00").arg(n - 1),
                  state == "-" ? db::Value() : db::Value(state)});
    }
    const tilltransfer::Result r = send(oper);
    EXPECT_EQ(r.outcome, Outcome::AlreadyTransferred);
    EXPECT_EQ(r.till, c.holder);
    EXPECT_EQ(tilltransfer::hold(*data(), qint16(oper)).till, c.holder);
  }
}

// A till whose disk is full takes nothing and can't take the key as given
// up: it may be written again later, so the sending stays on its way there,
// unlike one to a till nobody can write.
TEST_F(Transfer, APressOnAFullTillLeavesItsSendingOnItsWay) {
  weighed(260);
  const std::shared_ptr<db::Database> full = db::Database::openSeparate(kTillPath);
  const qlonglong pages = full->scalar("PRAGMA page_count").toLongLong();
  full->execute(QString("PRAGMA max_page_count = %1").arg(pages));
  tilltransfer::Request req = request(260, 1, kTillPath);
  req.open = [&](const QString&) { return full; };
  testing::internal::CaptureStderr();
  try {
    tilltransfer::transfer(data(), req);
    ADD_FAILURE() << "not refused";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::Error::Kind::DiskFull);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(copies(tillDb, 260), 0);
  EXPECT_EQ(tilltransfer::sendingTill(*data(), 260), 1);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
  // Room again: it goes under the same key.
  EXPECT_EQ(send(260).outcome, Outcome::Transferred);
  expectSentOnce(tillDb, 260);
}

// A press on another till while the sending recorded for till 1 can't be
// given up there: nothing goes anywhere, and how till 1 answers decides what
// staff are told to do. Only a write-protected file is ended by a press on
// that very till; a full one takes the sending once it has room again.
TEST_F(Transfer, APressElsewhereSaysHowTheFirstTillAnswers) {
  enum class First { Gone, WriteProtected, Full };
  const struct {
    const char* what;
    First first;
    bool readOnly;
    bool writeProtected;
  } cases[] = {
      {"gone", First::Gone, false, false},
      {"write-protected", First::WriteProtected, true, true},
      {"full", First::Full, true, false},
  };
  auto till2 = till(2, kTill2Path);
  int oper = 290;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++oper;
    weighed(oper);
    stoppedAfterRecord(oper);
    std::shared_ptr<db::Database> first;
    if (c.first != First::Gone) {
      first = db::Database::openSeparate(kTillPath);
      if (c.first == First::WriteProtected) {
        first->execute("PRAGMA query_only = ON");
      } else {
        const qlonglong pages = first->scalar("PRAGMA page_count").toLongLong();
        first->execute(QString("PRAGMA max_page_count = %1").arg(pages));
      }
    }
    tilltransfer::Request req = request(oper, 2, kTill2Path);
    req.open = [&](const QString& path) {
      if (path != kTillPath) return db::Database::open(path);
      if (!first) return db::Database::open("C:\\casse\\nessuna.mdb");
      return first;
    };
    testing::internal::CaptureStderr();
    const tilltransfer::Result r = tilltransfer::transfer(data(), req);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.outcome, Outcome::Unverified);
    EXPECT_EQ(r.till, 1);
    EXPECT_EQ(r.readOnly, c.readOnly);
    EXPECT_EQ(r.writeProtected, c.writeProtected);
    EXPECT_EQ(copies(tillDb, oper) + copies(till2, oper), 0);
    EXPECT_EQ(tilltransfer::sendingTill(*data(), qint16(oper)), 1);
    EXPECT_EQ(open(oper), 3);
  }
}

// ---- a number given again -----------------------------------------------------

TEST_F(Transfer, ANumberGivenAgainAfterItsPreReceiptWasDeletedIsSentAsANewOne) {
  header(60);
  row(60, "8000000000011", 2, 1.0, 1.0, "A");
  ASSERT_EQ(send(60).outcome, Outcome::Transferred);
  data()->execute("DELETE FROM scontrini WHERE oper = 60");
  header(60);
  row(60, "8000000000035", 2, 2.0, 3.0, "B");
  const tilltransfer::Result r = send(60);
  EXPECT_EQ(r.outcome, Outcome::Transferred);
  EXPECT_EQ(copies(tillDb, 60), 2);
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = 60 AND eanrig = '8000000000035'"), 1);
  EXPECT_EQ(marked(60), 2);
}

TEST_F(Transfer, APreReceiptGoesToATillOnce) {
  header(14);
  row(14, "8000000000011", 2, 1.0, 1.0, "A");
  ASSERT_EQ(send(14).outcome, Outcome::Transferred);
  // A line added after, by reopening the number, doesn't send it again.
  row(14, "8000000000035", 2, 1.0, 3.0, "B");
  EXPECT_EQ(send(14).outcome, Outcome::AlreadyTransferred);
  EXPECT_EQ(records().recordCount(), 2);
  EXPECT_EQ(open(14), 1);
}

// While another terminal writes to the data database, the pre-receipt can't
// be held, and the till is not written to for a mark that may never come.
TEST_F(Transfer, ABusyDataDatabaseSendsNothing) {
  header(18);
  row(18, "8000000000011", 2, 1.0, 1.0, "A");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(drives::localPath(TestDrive::dataPath).toUtf8().constData(), &other,
                            SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const int saved = db::Database::busyTimeout();
  db::Database::setBusyTimeout(100);
  testing::internal::CaptureStderr();
  EXPECT_THROW(send(18), db::Error);
  testing::internal::GetCapturedStderr();
  db::Database::setBusyTimeout(saved);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(records().recordCount(), 0);
  EXPECT_EQ(open(18), 2);
}

TEST_F(Transfer, AnUnreadableTicketSendsNothing) {
  header(15);
  row(15, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
  writeTicket(kTicket, ticketLine("000123", "0000125O", "00001"));
  const tilltransfer::Result r = send(15);
  EXPECT_EQ(r.outcome, Outcome::BadTicket);
  EXPECT_EQ(r.detail, kTicket);
  EXPECT_EQ(records().recordCount(), 0);
  EXPECT_EQ(open(15), 2);
  EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
}

TEST_F(Transfer, ATillThatCantBeReachedGetsNothingAndNothingIsMarked) {
  db::Database::create("C:\\casse\\vuota.mdb");  // no movimentiT
  {
    QFile f(drive.folder() + "/c/casse/rotta.mdb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some bytes long enough to be a header");
  }
  const struct {
    const char* path;
    Outcome outcome;
  } cases[] = {
      {"", Outcome::NotConnected},
      {"   ", Outcome::NotConnected},
      {"C:\\casse\\nessuna.mdb", Outcome::Unreachable},
      {"C:\\casse\\vuota.mdb", Outcome::Unreachable},
      {"C:\\casse\\rotta.mdb", Outcome::Unreachable},
  };
  header(16);
  row(16, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
  writeTicket(kTicket, ticketLine("000123", "00001250", "00001"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const tilltransfer::Result r = send(16, c.path);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == Outcome::Unreachable) {
      EXPECT_FALSE(r.detail.isEmpty());
    }
    EXPECT_EQ(open(16), 2);
    EXPECT_TRUE(QFile::exists(ticketFile(kTicket)));
  }
  // Never created by trying.
  EXPECT_FALSE(QFile::exists(drive.folder() + "/c/casse/nessuna.mdb"));
}

TEST_F(Transfer, ANumberWithoutRowsWritesNothing) {
  EXPECT_EQ(send(17).outcome, Outcome::NoRows);
  EXPECT_EQ(records().recordCount(), 0);
}

}  // namespace

// A pre-receipt a till holds, that till busy in another program's commit: the
// entry's check names no till it can't ask, and waits for none.
TEST_F(Transfer, TheCheckOfAPreReceiptInATillWaitsOnNoTill) {
  weighed(290);
  ASSERT_EQ(send(290).outcome, Outcome::Transferred);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(drives::localPath(kTillPath).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  int waits = 0;
  db::Database::setWaitHook([&](const QString&) { ++waits; });
  tilltransfer::Hold h;
  {
    const ShortWait shortWait;
    testing::internal::CaptureStderr();
    h = tilltransfer::hold(*data(), 290);
    testing::internal::GetCapturedStderr();
  }
  forms::showDatabaseWaits();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(h.inTill);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(tilltransfer::hold(*data(), 290).till, 1);
}


enum class Between {
  ScannedAgain,
  DeletedAndScannedAgain,
  PreReceiptRetyped,
  SavedAgainSameBytes,
  EndedOnUnreachableTill,
  EndedOnReadOnlyTill,
  OtherSentFirst,
  TakenByItsOwnSending,
};

struct TiedCase {
  const char* what;
  Between between;
};

// Pre-receipt A's scale line is written with customer 1's weighing and its
// sending cut short; the scales then write customer 3's weighing under the
// same name, which pre-receipt B's line is written with. Whatever the clerk
// does with A in between, customer 3's goods are charged to B alone, A never
// goes with its scale line at 0,00, and a new weighing lets A go with it.
TEST_F(Transfer, AWeighingIsChargedOnlyToThePreReceiptItWasWrittenOn) {
  const TiedCase cases[] = {
      {"A's line scanned again", Between::ScannedAgain},
      {"A's line deleted and scanned again", Between::DeletedAndScannedAgain},
      {"A deleted and typed again under its number", Between::PreReceiptRetyped},
      {"customer 3's ticket saved again with the same bytes", Between::SavedAgainSameBytes},
      {"A's sending ended on a till that does not answer", Between::EndedOnUnreachableTill},
      {"A's sending ended on a read-only till", Between::EndedOnReadOnlyTill},
      {"B sent first", Between::OtherSentFirst},
      {"B's sending took customer 3's ticket", Between::TakenByItsOwnSending},
  };
  auto till2 = till(2, kTill2Path);
  const QByteArray first = ticketLine("000123", "00002240", "00001");
  const QByteArray third = ticketLine("000123", "00000380", "00001") + "\r\n" + ticketLine("000124", "00000525", "00001");
  const QByteArray again = ticketLine("000123", "00002250", "00001");
  int a = 300;
  for (const TiedCase& c : cases) {
    SCOPED_TRACE(c.what);
    a += 2;
    const int b = a + 1;
    for (int n : {a, b}) {
      header(n);
      row(n, "8000000000035", 2, 1.0, 3.0, "OLIO");
    }
    writeTicket(kTicket, first);
    ASSERT_FALSE(writeScaleLine(data(), a, kScaleCode));
    stoppedAfterRecord(a);
    writeTicket(kTicket, third);
    // Customer 3's weighing is another pre-receipt's: not A's.
    if (c.between != Between::ScannedAgain) {
      ASSERT_FALSE(writeScaleLine(data(), b, kScaleCode));
    }

    testing::internal::CaptureStderr();
    switch (c.between) {
      case Between::ScannedAgain:
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
        ASSERT_FALSE(writeScaleLine(data(), b, kScaleCode));
        break;
      case Between::DeletedAndScannedAgain:
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        deleteScaleLine(data(), a, kScaleCode);
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
        break;
      case Between::PreReceiptRetyped:
        ASSERT_TRUE(tilltransfer::erase(data(), qint16(a)).deleted);
        header(a);
        row(a, "8000000000035", 2, 1.0, 3.0, "OLIO");
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
        // A line left behind under the number is no new weighing either.
        row(a, kScaleCode, 2, 1.0, 0.0, "ARTICOLO BILANCIA");
        break;
      case Between::SavedAgainSameBytes: {
        writeTicket(kTicket, first);
        QFile f(ticketFile(kTicket));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
        break;
      }
      case Between::EndedOnUnreachableTill:
        EXPECT_EQ(tilltransfer::transfer(data(), request(a, 3, "C:\\casse\\nessuna.mdb")).outcome,
                  Outcome::Unreachable);
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
        break;
      case Between::EndedOnReadOnlyTill: {
        auto readOnly = db::Database::openSeparate(kTill2Path);
        readOnly->execute("PRAGMA query_only = ON");
        tilltransfer::Request r = request(a, 2, kTill2Path);
        r.open = [&](const QString& path) { return path == kTill2Path ? readOnly : db::Database::open(path); };
        try {
          tilltransfer::transfer(data(), r);
        } catch (const db::Error&) {
        }
        ASSERT_EQ(tilltransfer::sendingTill(*data(), qint16(a)), 0);
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
        break;
      }
      case Between::OtherSentFirst:
        EXPECT_EQ(send(b, kTill2Path).outcome, Outcome::Transferred);
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::Gone);
        break;
      case Between::TakenByItsOwnSending:
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        EXPECT_EQ(send(b, kTill2Path).outcome, Outcome::Transferred);
        // Nothing under the name is no new weighing.
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, tilltransfer::LineRefusal::Why::Gone);
        break;
    }
    if (c.between == Between::SavedAgainSameBytes) {
      // Customer 1's weighing is back, byte for byte: A goes with it, and
      // customer 3's went nowhere.
      EXPECT_EQ(send(a).outcome, Outcome::Transferred);
      EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 22.4", {a}), 1);
      testing::internal::GetCapturedStderr();
      EXPECT_TRUE(tilltransfer::erase(data(), qint16(b)).deleted);
      continue;
    }
    if (c.between == Between::DeletedAndScannedAgain) {
      // Without its scale line A goes with the rest.
      EXPECT_EQ(send(a).outcome, Outcome::Transferred);
      EXPECT_EQ(send(b, kTill2Path).outcome, Outcome::Transferred);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ?", {a}), 2);
      EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = ? AND (prezzo = 3.8 OR prezzo = 5.25)", {b}), 2);
      continue;
    }
    // A goes nowhere without a new weighing, even with its line left as it is.
    const Outcome stopped = send(a).outcome;
    EXPECT_TRUE(stopped == Outcome::TicketChanged) << int(stopped);
    EXPECT_EQ(copies(tillDb, a) + copies(till2, a), 0);
    if (c.between != Between::OtherSentFirst && c.between != Between::TakenByItsOwnSending) {
      EXPECT_EQ(send(b, kTill2Path).outcome, Outcome::Transferred);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TestDrive::count(till2, "movimentiT", "bnumer = ? AND (prezzo = 3.8 OR prezzo = 5.25)", {b}), 2);

    // A new weighing for A's customer.
    writeTicket(kTicket, again);
    EXPECT_FALSE(writeScaleLine(data(), a, kScaleCode));
    EXPECT_EQ(send(a).outcome, Outcome::Transferred);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 22.5", {a}), 1);
    // Customer 3's goods went to B alone; A's scale line never at 0,00.
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = 3.8 OR prezzo = 5.25"), 0);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND tiporecord = 2 AND prezzo = 0", {a}), 0);
    QFile::remove(ticketFile(kTicket));
  }
}

// A stop notes, as another customer's, only what stands in place of a
// weighing when it is first found changed: a ticket still the very file read
// is no finding, and a new weighing the scales write after the stop is never
// taken for the other customer's, even with a press in between.
TEST_F(Transfer, AStopNotesOnlyTheTicketsFoundChangedAndOnlyWhatItFirstFound) {
  const QString otherCode = "9900120000000";
  const QString otherTicket = "sco10120.dat";
  const QByteArray others = ticketLine("000123", "00000380", "00001");
  const QByteArray again = ticketLine("000123", "00000777", "00001");
  header(320);
  writeTicket(kTicket, ticketLine("000123", "00001250", "00001"));
  writeTicket(otherTicket, ticketLine("000124", "00000990", "00001"));
  ASSERT_FALSE(writeScaleLine(data(), 320, kScaleCode));
  ASSERT_FALSE(writeScaleLine(data(), 320, otherCode));
  stoppedAfterRecord(320);
  writeTicket(kTicket, others);
  testing::internal::CaptureStderr();
  ASSERT_EQ(send(320).outcome, Outcome::TicketChanged);
  // The other ticket is still the very file read: its line is written again.
  EXPECT_FALSE(writeScaleLine(data(), 320, otherCode));
  // Weighed again, then a press before the line is scanned again.
  writeTicket(kTicket, again);
  EXPECT_EQ(send(320).outcome, Outcome::TicketChanged);
  EXPECT_FALSE(writeScaleLine(data(), 320, kScaleCode));
  EXPECT_EQ(send(320).outcome, Outcome::Transferred);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = 320 AND prezzo = 7.77"), 1);
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = 320 AND prezzo = 9.9"), 1);
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = 3.8 OR prezzo = 12.5"), 0);
}

// A scale line read before the scales wrote its ticket goes with the weighing
// that stands under the name at the sending, unless another pre-receipt holds
// it; with none there it goes as the bare scale article.
TEST_F(Transfer, AScaleLineReadBeforeItsWeighingGoesWithIt) {
  enum class Then { Weighed, WeighedAndReadByAnother, NeverWeighed, WeighedAndSentCutShort };
  const struct {
    const char* what;
    Then then;
  } cases[] = {
      {"the scales wrote its weighing before the sending", Then::Weighed},
      {"another pre-receipt's line was written with that weighing first", Then::WeighedAndReadByAnother},
      {"no weighing ever came", Then::NeverWeighed},
      {"its sending was cut short, then another read the label", Then::WeighedAndSentCutShort},
  };
  const QByteArray weighing = ticketLine("000123", "00003010", "00001");
  int a = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a += 2;
    const int b = a + 1;
    header(a);
    header(b);
    QFile::remove(ticketFile(kTicket));
    ASSERT_FALSE(writeScaleLine(data(), a, kScaleCode));
    testing::internal::CaptureStderr();
    switch (c.then) {
      case Then::Weighed:
        writeTicket(kTicket, weighing);
        break;
      case Then::WeighedAndReadByAnother:
        writeTicket(kTicket, weighing);
        ASSERT_FALSE(writeScaleLine(data(), b, kScaleCode));
        break;
      case Then::NeverWeighed:
        break;
      case Then::WeighedAndSentCutShort: {
        writeTicket(kTicket, weighing);
        stoppedAfterRecord(a);
        const tilltransfer::LineRefusal r = writeScaleLine(data(), b, kScaleCode);
        EXPECT_EQ(r.why, tilltransfer::LineRefusal::Why::OtherPreReceipt);
        EXPECT_EQ(r.other, a);
        // A's line can't be deleted while its sending is on its way.
        EXPECT_EQ(r.holds, tilltransfer::LineRefusal::Holds::Sending);
        break;
      }
    }
    EXPECT_EQ(send(a).outcome, Outcome::Transferred);
    if (c.then == Then::WeighedAndReadByAnother) {
      EXPECT_EQ(send(b).outcome, Outcome::Transferred);
    }
    testing::internal::GetCapturedStderr();
    const bool charged = c.then == Then::Weighed || c.then == Then::WeighedAndSentCutShort;
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 30.1", {a}), charged ? 1 : 0);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND tiporecord = 2 AND prezzo = 0", {a}),
              charged ? 0 : 1);
    // The weighing charged once, to one customer.
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = 30.1"), c.then == Then::NeverWeighed ? 0 : 1);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 30.1", {b}),
              c.then == Then::WeighedAndReadByAnother ? 1 : 0);
    tillDb->execute("DELETE FROM movimentiT");
  }
}

// A weighing charged to a pre-receipt whose ticket could not be deleted is
// charged to nobody else while it stands, whatever happens to that
// pre-receipt and its number; once the scales have written something else
// under the name, the same bytes weighed again are a new weighing.
TEST_F(Transfer, AWeighingChargedWithItsTicketLeftStandingIsNeverChargedAgain) {
  enum class Then { NumberGivenAgain, ReadOnAnother, CutThenDeletedElsewhere, WeighedAlikeLater };
  const struct {
    const char* what;
    Then then;
  } cases[] = {
      {"deleted as the back office does, its number given to the next customer", Then::NumberGivenAgain},
      {"another pre-receipt reads the label", Then::ReadOnAnother},
      {"the sending cut once the till took it, then deleted from another terminal", Then::CutThenDeletedElsewhere},
      {"the file removed by hand, another weighing, then goods weighed alike", Then::WeighedAlikeLater},
  };
  using Why = tilltransfer::LineRefusal::Why;
  using Holds = tilltransfer::LineRefusal::Holds;
  int a = 520;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a += 3;
    // A weighing of its own: the same bytes left standing are the last case's.
    const QByteArray w = ticketLine("000123", QString::number(a * 10).rightJustified(8, '0'), "00001");
    const int b = a + 1;
    header(a);
    row(a, "8000000000035", 2, 1.0, 3.0, "OLIO");
    writeTicket(kTicket, w);
    ASSERT_FALSE(writeScaleLine(data(), a, kScaleCode));
    scaleticket::setRemover(&cannotDelete);
    testing::internal::CaptureStderr();
    if (c.then == Then::CutThenDeletedElsewhere) {
      tilltransfer::Request r = request(a, 1, kTillPath);
      r.at = [](Step s) {
        if (s == Step::TillWritten) throw SwitchedOff{};
      };
      EXPECT_THROW(tilltransfer::transfer(data(), r), SwitchedOff);
      SecondTerminal other;
      const tilltransfer::Deletion d = other.erase(a);
      EXPECT_TRUE(d.deleted);
      EXPECT_EQ(d.undeleted, QStringList{kTicket});
    } else {
      const tilltransfer::Result r = send(a);
      EXPECT_EQ(r.outcome, Outcome::Transferred);
      EXPECT_EQ(r.undeleted, QStringList{kTicket});
    }
    scaleticket::setRemover(nullptr);
    ASSERT_TRUE(QFile::exists(ticketFile(kTicket)));
    // The back office deletes a pre-receipt a till holds.
    if (c.then != Then::CutThenDeletedElsewhere) {
      ASSERT_TRUE(tilltransfer::erase(data(), qint16(a)).deleted);
    }

    int reader = b;
    if (c.then == Then::NumberGivenAgain) reader = a;
    if (c.then == Then::WeighedAlikeLater) {
      QFile::remove(ticketFile(kTicket));
      writeTicket(kTicket, ticketLine("000123", "00000444", "00001"));
      header(a + 2);
      ASSERT_FALSE(writeScaleLine(data(), a + 2, kScaleCode));
      EXPECT_EQ(send(a + 2).outcome, Outcome::Transferred);
      writeTicket(kTicket, w);
    }
    header(reader);
    const tilltransfer::LineRefusal r = writeScaleLine(data(), reader, kScaleCode);
    if (c.then == Then::WeighedAlikeLater) {
      EXPECT_FALSE(r) << int(r.why);
    } else {
      EXPECT_EQ(r.why, Why::OtherPreReceipt);
      EXPECT_EQ(r.other, a);
      EXPECT_EQ(r.holds, Holds::Till);
    }
    EXPECT_EQ(send(reader).outcome, Outcome::Transferred);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo = ?", {a / 10.0}), c.then == Then::WeighedAlikeLater ? 2 : 1);
    tillDb->execute("DELETE FROM movimentiT");
    QFile::remove(ticketFile(kTicket));
  }
}

// Once the program found a line's weighing gone or replaced, the first new
// weighing the scales write is taken when the label is read again, however
// the finding was made; and a line read before any weighing is never told to
// weigh again by a finding on another ticket.
TEST_F(Transfer, ANewWeighingWrittenAfterWhatWasFoundIsTaken) {
  enum class Found { ByTheRescan, GoneByAPress, ReplacedByAPress, ByAStopOnBothTickets, BesideALineReadFirst };
  const struct {
    const char* what;
    Found found;
  } cases[] = {
      {"the label read again found another file", Found::ByTheRescan},
      {"a press found the weighing gone", Found::GoneByAPress},
      {"a press found another file", Found::ReplacedByAPress},
      {"the stop of a sending found both tickets replaced", Found::ByAStopOnBothTickets},
      {"a stop found one ticket replaced beside a line read before its weighing", Found::BesideALineReadFirst},
  };
  using Why = tilltransfer::LineRefusal::Why;
  const QString otherCode = "9900120000000";
  const QString otherTicket = "sco10120.dat";
  const auto weighing = [](int cents) { return ticketLine("000123", QString::number(cents).rightJustified(8, '0'), "00001"); };
  int a = 540;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++a;
    header(a);
    const bool two = c.found == Found::ByAStopOnBothTickets || c.found == Found::BesideALineReadFirst;
    QFile::remove(ticketFile(otherTicket));
    writeTicket(kTicket, weighing(1111));
    ASSERT_FALSE(writeScaleLine(data(), a, kScaleCode));
    if (c.found == Found::ByAStopOnBothTickets) writeTicket(otherTicket, weighing(2222));
    if (two) {
      ASSERT_FALSE(writeScaleLine(data(), a, otherCode));
    }
    testing::internal::CaptureStderr();
    switch (c.found) {
      case Found::ByTheRescan:
        writeTicket(kTicket, weighing(3333));
        EXPECT_EQ(writeScaleLine(data(), a, kScaleCode).why, Why::NotWeighedAgain);
        break;
      case Found::GoneByAPress:
        QFile::remove(ticketFile(kTicket));
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        break;
      case Found::ReplacedByAPress:
        writeTicket(kTicket, weighing(3333));
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        break;
      case Found::ByAStopOnBothTickets:
      case Found::BesideALineReadFirst:
        stoppedAfterRecord(a);
        writeTicket(kTicket, weighing(3333));
        if (c.found == Found::ByAStopOnBothTickets) writeTicket(otherTicket, weighing(4444));
        EXPECT_EQ(send(a).outcome, Outcome::TicketChanged);
        break;
    }
    // The customer's goods weighed again.
    writeTicket(kTicket, weighing(5555));
    EXPECT_FALSE(writeScaleLine(data(), a, kScaleCode));
    if (c.found == Found::ByAStopOnBothTickets) {
      writeTicket(otherTicket, weighing(6666));
      EXPECT_FALSE(writeScaleLine(data(), a, otherCode));
    }
    EXPECT_EQ(send(a).outcome, Outcome::Transferred);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 55.55", {a}), 1);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 66.66", {a}),
              c.found == Found::ByAStopOnBothTickets ? 1 : 0);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND tiporecord = 2 AND prezzo = 0", {a}),
              c.found == Found::BesideALineReadFirst ? 1 : 0);
    EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "prezzo IN (11.11, 22.22, 33.33, 44.44)"), 0);
  }
}

// A line deleted lets its weighing go, even one taken after a finding: the
// next pre-receipt reading the label is charged it.
TEST_F(Transfer, AWeighingItsLineLetGoIsTakenByTheNextPreReceipt) {
  header(560);
  header(561);
  writeTicket(kTicket, ticketLine("000123", "00001111", "00001"));
  ASSERT_FALSE(writeScaleLine(data(), 560, kScaleCode));
  writeTicket(kTicket, ticketLine("000123", "00002222", "00001"));
  ASSERT_EQ(writeScaleLine(data(), 560, kScaleCode).why, tilltransfer::LineRefusal::Why::NotWeighedAgain);
  writeTicket(kTicket, ticketLine("000123", "00003333", "00001"));
  ASSERT_FALSE(writeScaleLine(data(), 560, kScaleCode));
  deleteScaleLine(data(), 560, kScaleCode);
  EXPECT_FALSE(writeScaleLine(data(), 561, kScaleCode));
  EXPECT_EQ(send(561).outcome, Outcome::Transferred);
  EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = 561 AND prezzo = 33.33"), 1);
}

// Another terminal acting inside a line's write (pressing a till, sending,
// deleting the pre-receipt) comes wholly before or after it: the line never
// lands open on a pre-receipt a till holds, nor outlives its deletion.
TEST_F(Transfer, AnotherTerminalActingInsideALinesWriteComesBeforeOrAfterIt) {
  enum class Act { Press, Delete };
  const struct {
    const char* what;
    Act act;
  } cases[] = {{"a till pressed", Act::Press}, {"the pre-receipt deleted", Act::Delete}};
  int a = 570;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++a;
    header(a);
    row(a, "8000000000035", 2, 1.0, 3.0, "OLIO");
    writeTicket(kTicket, ticketLine("000123", "00001250", "00001"));
    SecondTerminal other;
    testing::internal::CaptureStderr();
    const tilltransfer::LineWrite w = tilltransfer::writeLine(data(), qint16(a), kScaleCode, [&] {
      try {
        if (c.act == Act::Press) other.send(a, 1);
        else other.erase(a);
      } catch (const db::Error&) {
      }
      data()->insert("scontrini", {{"oper", a}, {"eanrig", kScaleCode}, {"codope", 2}, {"trx", "P"},
                                   {"descrizione", "ARTICOLO BILANCIA"}, {"quantita", 1.0}, {"colli", 1.0},
                                   {"prezzo", 0.0}});
    });
    EXPECT_TRUE(w.written());
    // Whatever the other terminal managed, it came before or after the line.
    const int rows = TestDrive::count(data(), "scontrini", "oper = ?", {a});
    if (marked(a) > 0) {
      EXPECT_EQ(open(a), 0);
    }
    if (c.act == Act::Delete && rows > 0) {
      EXPECT_EQ(rows, 3);
    }
    // Now that the line's write is over, the other terminal goes through.
    if (c.act == Act::Press) {
      EXPECT_EQ(other.send(a, 1).outcome, Outcome::Transferred);
      EXPECT_EQ(TestDrive::count(tillDb, "movimentiT", "bnumer = ? AND prezzo = 12.5", {a}), 1);
    } else {
      EXPECT_TRUE(other.erase(a).deleted);
      EXPECT_EQ(TestDrive::count(data(), "scontrini", "oper = ?", {a}), 0);
    }
    testing::internal::GetCapturedStderr();
  }
}
