#pragma once
// A pre-receipt copied into a till's database, table `movimentiT`: a record
// per row, a scale-code row replaced by the weighed items of its ticket; the
// header record carries the total the customer pays. The till takes it all or
// nothing, and a pre-receipt reaches a till once.
//
// The till and the data database are two files: no transaction spans both,
// and several terminals may send one pre-receipt at once. Before a till is
// written, the data database records that the pre-receipt is being sent to
// it, under a key (`scontrini_invio`); the till takes its records and that
// key in one transaction (`scontrini_ricevuti`); only then are the rows marked
// "T" and the record cleared. A key belongs to one till. A recorded sending
// is settled in its own till first: taken there, only the marks are
// completed; absent, it goes again to that till under the same key, or,
// before it goes to another till or is given up, the key is written into the
// first till as given up, in that till's own transaction, so that a sending
// still on its way there finds it and writes nothing. A till that can't be
// written to for that keeps the pre-receipt from going anywhere.
//
// While a sending's record is there, no line of its pre-receipt is deleted,
// and the pre-receipt itself only by taking the sending over, in one write of
// the data database: the key is given up in its till (unless the till took
// it), the record dropped and the rows deleted. So the row ids a record lists
// are its rows as long as it is there; the marks, and the deletion of the
// scale tickets read, happen only while the record is still there under its
// key, and nothing once it is gone (another terminal completed the sending,
// or the pre-receipt was deleted, and the ids may be a new pre-receipt's by
// now). A ticket goes only while it is the very file read: the scales reuse
// its name. For the same reason a sending that ends without reaching a till
// keeps the fingerprints of the tickets it read (a record with no key), and
// every later sending reads under those names only the very files read: a
// ticket rewritten or gone since is refused until its line is weighed and
// written again, or deleted. Such a record holds no line. Beyond all this, a
// scale line goes only with the weighing it was written with, or, read before
// its ticket was written, with the one standing at the sending that no other
// pre-receipt holds (weighing.h).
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

// The moments between the writes of a transfer.
enum class Step {
  Settled,      // an earlier sending settled in its till (or there was none)
  Recorded,     // the sending recorded in the data database
  InTill,       // inside the till's transaction, before its commit
  TillWritten,  // the till holds the records; its tickets are still there
  Marking,      // the tickets gone; the marks come next
  Marked,       // the rows marked and the sending cleared
};

struct Request {
  qint16 number = 0;  // the pre-receipt
  int till = 0;       // written into every record
  QString tillPath;   // the till's database, as `casse` names it
  QDateTime now;      // the records' day and time
  // Runs at each step: tests stop the program there, or let another
  // terminal act in between.
  std::function<void(Step)> at;
  // Opens a till's database (db::Database::open when empty): another
  // terminal has connections of its own.
  std::function<std::shared_ptr<db::Database>(const QString&)> open;
};

enum class Outcome {
  Transferred,
  Completed,           // an earlier sending had reached the till: only marked now
  NotMarked,           // the till has it, the marks failed: completed at the next attempt
  NoRows,              // nothing carries the number (deleted meanwhile?): nothing written
  AlreadyTransferred,  // a till has it already: nothing written
  NotConnected,        // the till has no database path
  Unreachable,         // the till's database can't be opened or has no `movimentiT`
  BadTicket,           // a scale ticket can't be read: nothing written
  Unverified,          // a sending (this or an earlier one) not known to be in its till, which can't be
                       // asked now: nothing written elsewhere; settled once that till answers
  Lost,                // another terminal's sending went first: nothing written here
  Deleted,             // another terminal deleted the pre-receipt before its till took it: nothing written
  TicketChanged,       // a ticket an earlier sending read is another file now, or gone: nothing written
};

struct Result {
  Outcome outcome = Outcome::NoRows;
  int rows = 0;     // pre-receipt rows transferred
  int records = 0;  // till records written
  float total = 0;  // what the header record carries
  // The till that holds it (Transferred, Completed, NotMarked;
  // AlreadyTransferred: the one that took the number last, 0 when no till
  // says so), that the unsettled sending went to (Unverified), or that another
  // terminal sent it to (Lost; 0 when that terminal gave up).
  int till = 0;
  bool elsewhereDone = false;  // Lost: the other terminal's till has it and it is marked
  // Unreachable, NotMarked, Unverified: why, in words for staff; BadTicket,
  // TicketChanged: the ticket's file name.
  QString detail;
  // Unverified: the till answers, but its file can't be written; and whether
  // that is the file itself (not a full disk): a press on that very till then
  // ends the sending there.
  bool readOnly = false;
  bool writeProtected = false;
  // Tickets read and charged that could not be deleted afterwards.
  QStringList undeleted;
  qint16 number = 0;  // completeAll(): the pre-receipt settled
};

// Sends pre-receipt `r.number` to the till, or completes an earlier sending
// that reached a till. A database failure while the till is known to hold
// nothing of it is thrown (db::Error): it can be sent again.
Result transfer(const std::shared_ptr<db::Database>& data, const Request& r);

// A pre-receipt left half-sent, looked up in the till it went to, without
// waiting for that till (screens that list or open call it): Completed (or
// NotMarked) when that till has it, Unverified when the till can't be asked
// now (a busy one included: left for the next attempt), NoRows when nothing
// is pending or the till has not got it (it stays open, to be sent again).
// TicketChanged when a ticket it read is another file now: the sending ends
// there (its key given up in its till), so that the pre-receipt can be
// changed. Writes nothing else into a till.
Result complete(const std::shared_ptr<db::Database>& data, qint16 number,
                const std::function<std::shared_ptr<db::Database>(const QString&)>& open = {});

// The sending recorded for pre-receipt `number`: its till, or 0.
int sendingTill(db::Database& data, qint16 number);

// complete() for every pre-receipt left half-sent; the results of those that
// a till was found to hold.
std::vector<Result> completeAll(const std::shared_ptr<db::Database>& data);

// What keeps pre-receipt `number` from taking more lines: a till holds its
// rows, or a sending of it is under way. `till` names that till, 0 when none
// of the tills can tell.
struct Hold {
  bool inTill = false;
  bool sending = false;
  int till = 0;
  // A sending: how its till answers now (read only, nothing written, a busy
  // till not waited for).
  enum class Reach { Writable, Away, WriteProtected } reach = Reach::Writable;
};
Hold hold(db::Database& data, qint16 number);
// The same, read inside a write of the data database: no till is asked.
bool held(db::Database& data, qint16 number);

// Why a line of a pre-receipt is not written.
struct LineRefusal {
  enum class Why {
    None,
    // What stands under the ticket's name is not the weighing the line was
    // written with, nor a new one: the name changed after the line was
    // written, or stands as it was found then. Whose it is, nobody can tell.
    NotWeighedAgain,
    Gone,             // the weighing asked for is not there: weigh again
    OtherPreReceipt,  // the weighing is another pre-receipt's (`other`)
  } why = Why::None;
  QString ticket;  // the ticket's file name
  qint16 other = 0;
  // OtherPreReceipt: what says the weighing is `other`'s: its open line, a
  // sending of it that read the ticket, or a till that took it with the
  // ticket left standing.
  enum class Holds { Line, Sending, Till } holds = Holds::Line;
  explicit operator bool() const { return why != Why::None; }
};

// A line of pre-receipt `number`, whose code is `eanrig`, about to be
// written, inside that write. A scale line is tied to the weighing that
// stands under its ticket's name now, which no other pre-receipt may hold;
// once a weighing tied to it was found gone or replaced, only a new one, not
// what was found there, lets it be written. Refused, the line must not be
// written, but the write is committed: it keeps what was found.
LineRefusal lineWritten(db::Database& data, qint16 number, const QString& eanrig);
// The same for a line deleted, inside that write, once the row is gone.
void lineDeleted(db::Database& data, qint16 number, const QString& eanrig);

// A line written by `write`, in one write of the data database with its
// weighing: not when a till holds the pre-receipt or a sending of it is on
// its way (`held`), nor when lineWritten() refuses it.
struct LineWrite {
  bool held = false;
  LineRefusal refused;
  bool written() const { return !held && !refused; }
};
LineWrite writeLine(const std::shared_ptr<db::Database>& data, qint16 number, const QString& eanrig,
                    const std::function<void()>& write);

// What a deletion of a pre-receipt came to.
struct Deletion {
  bool deleted = false;
  // Not deleted: the till its sending is on its way to, which could not be
  // written to take the sending over (it may hold the pre-receipt already);
  // whether it answers but can't be written, and why, in words for staff.
  int till = 0;
  bool readOnly = false;
  bool writeProtected = false;
  QString detail;
  // Tickets of a sending its till had taken, charged but not deleted.
  QStringList undeleted;
};

// Deletes every row of pre-receipt `number`, open or in a till (the till's
// records stay). A sending of it on its way, live or cut short, is taken
// over first: its till gives up the key (a sending still on its way there
// then writes nothing and ends Deleted), or has taken it (its tickets go);
// only a till that can't be written keeps the pre-receipt from being
// deleted. The till is written first, with the data database free (no other
// terminal waits on the till); then one write of the data database finds the
// record still the one given up and deletes, so that a sending recorded at
// the same time comes before (taken over) or after (it finds no rows). A
// sending recorded in between is taken over in turn. `checked` runs inside
// that write, before the rows are deleted (tests let another terminal act
// there).
Deletion erase(const std::shared_ptr<db::Database>& data, qint16 number,
               const std::function<std::shared_ptr<db::Database>(const QString&)>& open = {},
               const std::function<void()>& checked = {});

}  // namespace tilltransfer
