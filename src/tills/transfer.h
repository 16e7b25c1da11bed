#pragma once
// A pre-receipt copied into a till's database, table `movimentiT`: a record
// per row, a scale-code row replaced by the weighed items of its ticket; the
// header record carries the total the customer pays. The till takes it all or
// nothing, and a pre-receipt goes to a till once.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

namespace tilltransfer {

struct Request {
  qint16 number = 0;  // the pre-receipt
  int till = 0;       // written into every record
  QString tillPath;   // the till's database, as `casse` names it
  QDateTime now;      // the records' day and time
};

enum class Outcome {
  Transferred,
  NoRows,              // nothing carries the number: nothing written
  AlreadyTransferred,  // a till has it already: nothing written
  NotConnected,        // the till has no database path
  Unreachable,         // the till's database can't be opened or has no `movimentiT`
  BadTicket,           // a scale ticket can't be read: nothing written
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  int rows = 0;     // pre-receipt rows transferred
  int records = 0;  // till records written
  float total = 0;  // what the header record carries
  // Unreachable: why, in words for staff; BadTicket: the ticket's file name.
  QString detail;
  // Tickets read and charged that could not be deleted afterwards.
  QStringList undeleted;
};

// Till records are written in one transaction of the till's database; the
// rows are marked transferred only after it commits, while the pre-receipt
// is held against other terminals; the tickets read are deleted last. A
// database failure is thrown (db::Error) with both databases as they were.
Result transfer(const std::shared_ptr<db::Database>& data, const Request& r);

}  // namespace tilltransfer
