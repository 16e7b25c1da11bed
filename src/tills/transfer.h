#pragma once
// A pre-receipt copied into a till's database, table `movimentiT`: a record
// per row, a scale-code row replaced by the weighed items of its ticket; the
// header record carries the total the customer pays. The till takes it all or
// nothing, and a pre-receipt reaches a till once.
//
// The till and the data database are two files: no transaction spans both.
// Before the till is written, the data database records that the pre-receipt
// is being sent, under a key of this sending (`scontrini_invio`); the till
// takes its records and that key in one transaction (`scontrini_ricevuti`);
// only then are the rows marked "T" and the record cleared. A pre-receipt
// found with its record still there is looked up in the till by its key: if
// the till has it, only the marks are completed; if not, it is sent again
// under the same key, so that a till never takes it twice.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

namespace tilltransfer {

struct Request {
  qint16 number = 0;  // the pre-receipt
  int till = 0;       // written into every record
  QString tillPath;   // the till's database, as `casse` names it
  QDateTime now;      // the records' day and time
  // Runs once the till holds the records, before they are marked here: the
  // one moment where a stop leaves the two databases apart (tests stop or
  // block the program there).
  std::function<void()> tillCommitted;
};

enum class Outcome {
  Transferred,
  Completed,           // an earlier sending had reached the till: only marked now
  NotMarked,           // the till has it, the marks failed: completed at the next attempt
  NoRows,              // nothing carries the number: nothing written
  AlreadyTransferred,  // a till has it already: nothing written
  NotConnected,        // the till has no database path
  Unreachable,         // the till's database can't be opened or has no `movimentiT`
  BadTicket,           // a scale ticket can't be read: nothing written
  Unverified,          // an earlier sending went to a till that can't be asked now: nothing written
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  int rows = 0;     // pre-receipt rows transferred
  int records = 0;  // till records written
  float total = 0;  // what the header record carries
  int till = 0;     // the till that holds it (Completed, NotMarked, Unverified)
  // Unreachable, NotMarked, Unverified: why, in words for staff; BadTicket:
  // the ticket's file name.
  QString detail;
  // Tickets read and charged that could not be deleted afterwards.
  QStringList undeleted;
};

// Sends pre-receipt `r.number` to the till, or completes an earlier sending
// that reached a till. A database failure before the till holds the records
// is thrown (db::Error): the till has nothing of it, and it can be sent again.
Result transfer(const std::shared_ptr<db::Database>& data, const Request& r);

// A pre-receipt left half-sent, looked up in the till it went to: Completed
// (or NotMarked) when that till has it, Unverified when the till can't be
// asked, NoRows when nothing is pending or the till never got it (it stays
// open, to be sent again).
Result complete(const std::shared_ptr<db::Database>& data, qint16 number);

// complete() for every pre-receipt left half-sent; the results of those that
// a till was found to hold.
std::vector<Result> completeAll(const std::shared_ptr<db::Database>& data);

// A deleted pre-receipt leaves no sending behind: its number, given again,
// is a new pre-receipt. Runs inside the deletion's transaction.
void forget(db::Database& data, qint16 number);

}  // namespace tilltransfer
