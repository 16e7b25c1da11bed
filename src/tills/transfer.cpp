#include "tills/transfer.h"

#include <QUuid>
#include <optional>
#include <set>
#include <vector>

#include "db/database.h"
#include "tills/prereceipt.h"
#include "tills/scaleticket.h"
#include "tills/weighing.h"

namespace tilltransfer {
namespace {

struct Row {
  db::Value eanrig, codope, oper, prezzo, quantita, descrizione;
};

db::Value product(const db::Value& a, const db::Value& b) {
  if (a.isNull() || b.isNull()) return db::Value();
  return db::Value(a.toDouble() * b.toDouble());
}

// The running total is kept in single precision, as the tills read it.
void add(float& total, const db::Value& quantity, const db::Value& price) {
  const db::Value p = product(quantity, price);
  if (!p.isNull()) total = float(double(total) + p.toDouble());
}

// One till record; a ticket line gives its own price, EAN and description.
db::Fields tillRecord(const Request& r, int bns, const Row& row, const db::Value& price, const db::Value& ean,
                      const db::Value& description) {
  return {{"codutente", 1},
          {"tiporecord", row.codope},
          {"numcassa", r.till},
          {"bannoc", r.now.date().year()},
          {"bnumer", row.oper},
          {"bns", bns},
          {"bdator", r.now.date().toString(Qt::ISODate)},
          {"bora", r.now.time().toString(QStringLiteral("HH:mm:ss"))},
          {"prezzo", price},
          {"quantita", row.quantita},
          {"bflag1", " "},
          {"bflag2", "S"},
          {"bflag3", " "},
          {"operatore", 0},
          {"descrizione", description},
          {"totrig", product(row.quantita, price)},
          {"eanrig", ean},
          {"sconto", 0},
          {"codrep", 0},
          {"desrep", "."},
          {"codofferta", 0},
          {"desoff", "."},
          {"tessera", "."},
          {"progressivo", row.oper},
          {"iva", "10"},
          {"valorenom", price},
          {"numscoalt", 0},
          {"nrriferimento", 0},
          {"tipobattuta", "A"}};
}

void setField(db::Fields& f, const char* name, const db::Value& v) {
  for (auto& [n, value] : f)
    if (n == QLatin1String(name)) value = v;
}

bool isHeader(const db::Fields& f) {
  for (const auto& [n, value] : f)
    if (n == QLatin1String("tiporecord")) return !value.isNull() && value.toLongLong() == tills::kHeader;
  return false;
}

QString fileName(const QString& path) { return path.section('\\', -1); }

// The program's own tables, beside the back office's, which keep their layout:
// in the data database the sendings under way, in a till's the keys it took.
const QString kSending = QStringLiteral("scontrini_invio");
const QString kReceived = QStringLiteral("scontrini_ricevuti");

void ensureSending(db::Database& d) {
  d.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scontrini_invio (oper INTEGER PRIMARY KEY, "
                           "chiave TEXT NOT NULL, cassa INTEGER, percorso TEXT, righe TEXT, biglietti TEXT, "
                           "inizio TEXT)"));
}

void ensureReceived(db::Database& d) {
  d.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scontrini_ricevuti (chiave TEXT PRIMARY KEY, "
                           "bnumer INTEGER, numcassa INTEGER, ricevuto TEXT, stato TEXT, altracassa INTEGER)"));
  // Written before keys could be given up: every key there was taken.
  if (d.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('scontrini_ricevuti') WHERE name = 'stato'"))
          .toLongLong() == 0) {
    d.execute(QStringLiteral("ALTER TABLE scontrini_ricevuti ADD COLUMN stato TEXT"));
    d.execute(QStringLiteral("ALTER TABLE scontrini_ricevuti ADD COLUMN altracassa INTEGER"));
  }
}

const QString kTaken = QStringLiteral("R");
const QString kGivenUp = QStringLiteral("A");
const QString kDeleted = QStringLiteral("E");  // given up for the pre-receipt's deletion

QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The till's word on a key: taken with its records, or given up.
void writeKey(db::Database& till, const QString& key, qint16 number, int tillNumber, const QDateTime& now,
              const QString& state, int elsewhere = 0) {
  till.insert(kReceived, {{"chiave", key},
                          {"bnumer", qlonglong(number)},
                          {"numcassa", tillNumber},
                          {"ricevuto", stamp(now)},
                          {"stato", state},
                          {"altracassa", elsewhere ? db::Value(elsewhere) : db::Value()}});
}

// What a till knows of a key.
struct KeyState {
  enum Kind { Absent, Taken, GivenUp } kind = Absent;
  int elsewhere = 0;     // given up: the till it went to instead, or 0
  bool deleted = false;  // given up: the pre-receipt was deleted
};

KeyState keyState(db::Database& till, const QString& key) {
  KeyState st;
  if (!till.hasTable(kReceived)) return st;
  db::Recordset rs =
      till.query(QStringLiteral("SELECT * FROM scontrini_ricevuti WHERE chiave = ?"), {db::Value(key)});
  if (rs.eof()) return st;
  const QString state = rs.hasField(QStringLiteral("stato")) ? rs["stato"].toString() : QString();
  if (state == kGivenUp || state == kDeleted) {
    st.kind = KeyState::GivenUp;
    st.elsewhere = int(rs["altracassa"].toLongLong());
    st.deleted = state == kDeleted;
  } else {
    st.kind = KeyState::Taken;
  }
  return st;
}

// A scale ticket a sending read, and what tells that very file from a later
// one under the same name; recorded as "path<TAB>fingerprint", and once a
// sending found another file there, "<TAB>found" after it.
struct Ticket {
  QString path;
  QString fingerprint;  // empty when recorded before fingerprints were kept
  // What stood under the name when a sending found the ticket changed:
  // another customer's weighing, not to be taken for a new weighing of this
  // basket. kNothing when nothing stood there; empty until a sending found
  // it changed.
  QString found;
};

const QString kNothing = QStringLiteral("-");

QString listed(const std::vector<Ticket>& tickets) {
  QStringList out;
  for (const Ticket& t : tickets)
    out << (t.found.isEmpty() ? t.path + '\t' + t.fingerprint : t.path + '\t' + t.fingerprint + '\t' + t.found);
  return out.join('\n');
}


// A pre-receipt on its way to a till: the rows sent and the tickets charged.
// Without a key, a sending that ended before any till took it: only the
// tickets it read are kept, for later sendings to read those very files.
struct Sending {
  QString key;
  int till = 0;
  QString path;
  std::vector<qlonglong> rows;  // rowids in `scontrini`
  std::vector<Ticket> tickets;
  bool live() const { return !key.isEmpty(); }
};

std::vector<Ticket> ticketsListed(const QString& listed) {
  std::vector<Ticket> out;
  for (const QString& t : listed.split('\n', Qt::SkipEmptyParts))
    out.push_back({t.section('\t', 0, 0), scaleticket::content(t.section('\t', 1, 1)),
                   scaleticket::content(t.section('\t', 2, 2))});
  return out;
}

std::optional<Sending> pending(db::Database& d, qint16 number) {
  if (!d.hasTable(kSending)) return std::nullopt;
  db::Recordset rs =
      d.query(QStringLiteral("SELECT chiave, cassa, percorso, righe, biglietti FROM scontrini_invio WHERE oper = ?"),
              {db::Value(qlonglong(number))});
  if (rs.eof()) return std::nullopt;
  Sending s{rs["chiave"].toString(), int(rs["cassa"].toLongLong()), rs["percorso"].toString(), {}, {}};
  for (const QString& id : rs["righe"].toString().split(',', Qt::SkipEmptyParts)) s.rows.push_back(id.toLongLong());
  s.tickets = ticketsListed(rs["biglietti"].toString());
  return s;
}

// The pre-receipt other than `number` whose weighing `content` under `path`
// is: tied to its scale line, or read by a sending of it (on its way, or
// ended before a till took it); 0 when none.
struct Holder {
  qint16 number = 0;
  LineRefusal::Holds holds = LineRefusal::Holds::Line;
  explicit operator bool() const { return number != 0; }
};

Holder weighingOf(db::Database& d, qint16 number, const QString& path, const QString& content) {
  if (const weighing::Holder h = weighing::tiedElsewhere(d, number, path, content); h.number) {
    if (h.charged) return {h.number, LineRefusal::Holds::Till};
    // A line on its way to a till can't be deleted: its sending holds it.
    const std::optional<Sending> s = pending(d, h.number);
    return {h.number, s && s->live() ? LineRefusal::Holds::Sending : LineRefusal::Holds::Line};
  }
  if (!d.hasTable(kSending)) return {};
  db::Recordset rs = d.query(QStringLiteral("SELECT oper, biglietti FROM scontrini_invio WHERE oper <> ? AND "
                                            "coalesce(biglietti, '') <> '' ORDER BY oper"),
                             {db::Value(qlonglong(number))});
  for (const auto& row : rs.rows())
    for (const Ticket& t : ticketsListed(row[1].toString()))
      if (t.path == path && t.fingerprint == content) return {qint16(row[0].toLongLong()), LineRefusal::Holds::Sending};
  return {};
}

// The tickets of pre-receipt `number`'s sending, as `tickets` has them now;
// with none left, the record of an ended sending goes.
void keepTickets(db::Database& d, qint16 number, const std::vector<Ticket>& tickets) {
  if (tickets.empty())
    d.execute(QStringLiteral("DELETE FROM scontrini_invio WHERE oper = ? AND chiave = ''"),
              {db::Value(qlonglong(number))});
  else
    d.execute(QStringLiteral("UPDATE scontrini_invio SET biglietti = ? WHERE oper = ?"),
              {db::Value(listed(tickets)), db::Value(qlonglong(number))});
}

// A sending found a ticket changed: what stands now under the name of each
// ticket that is no longer the very file read is another customer's, and
// is kept with the record, whichever terminal ended the sending; unless a
// sending noted it before, since a file the scales write later is a new
// weighing. Inside the caller's write.
void keepFound(db::Database& d, qint16 number) {
  weighing::check(d, number);
  std::optional<Sending> s = pending(d, number);
  if (!s) return;
  bool noted = false;
  for (Ticket& t : s->tickets) {
    if (!t.found.isEmpty()) continue;
    const std::optional<QString> now = scaleticket::fingerprint(t.path);
    if (!t.fingerprint.isEmpty() && now && *now == t.fingerprint) continue;
    t.found = now ? *now : kNothing;
    noted = true;
  }
  if (noted) keepTickets(d, number, s->tickets);
  // Its line goes only with a new weighing, whatever is done to it.
  for (const Ticket& t : s->tickets) {
    if (t.found.isEmpty() || weighing::tie(d, number, t.path)) continue;
    weighing::Tie tie(number, t.path);
    tie.content.reset();
    tie.found << t.found;
    weighing::keep(d, tie);
  }
}

void recordSending(db::Database& d, qint16 number, const Sending& s, const QDateTime& now) {
  QStringList rows;
  for (qlonglong id : s.rows) rows << QString::number(id);
  d.execute(QStringLiteral("INSERT OR REPLACE INTO scontrini_invio (oper, chiave, cassa, percorso, righe, biglietti, "
                           "inizio) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {db::Value(qlonglong(number)), db::Value(s.key), db::Value(s.till), db::Value(s.path),
             db::Value(rows.join(',')), db::Value(listed(s.tickets)), db::Value(stamp(now))});
}

// Whether sending `key` is recorded with tickets read.
bool hasTickets(db::Database& d, qint16 number, const QString& key) {
  return !d.scalar(QStringLiteral("SELECT 1 FROM scontrini_invio WHERE oper = ? AND chiave = ? AND "
                                  "coalesce(biglietti, '') <> ''"),
                   {db::Value(qlonglong(number)), db::Value(key)})
              .isNull();
}

// Only this sending's record: another attempt may have recorded its own since.
void dropSending(db::Database& d, qint16 number, const QString& key) {
  if (d.hasTable(kSending))
    d.execute(QStringLiteral("DELETE FROM scontrini_invio WHERE oper = ? AND chiave = ?"),
              {db::Value(qlonglong(number)), db::Value(key)});
}

// A recorded sending that can never reach its till (the till gave its key
// up, or nobody can write the till) is over: its record goes, but for the
// tickets it read, kept without a key. Inside the caller's write.
void endSending(db::Database& d, qint16 number, const QString& key) {
  if (hasTickets(d, number, key))
    d.execute(QStringLiteral("UPDATE scontrini_invio SET chiave = '', cassa = 0, percorso = '', righe = '' "
                             "WHERE oper = ? AND chiave = ?"),
              {db::Value(qlonglong(number)), db::Value(key)});
  else
    dropSending(d, number, key);
}

// The same in a write of its own; true once it is over.
bool dropEnded(const std::shared_ptr<db::Database>& data, qint16 number, const QString& key) {
  try {
    db::Transaction tx(data);
    endSending(*data, number, key);
    tx.commit();
    return true;
  } catch (const db::Error& e) {
    e.report();  // harmless: the next attempt finds the sending ended again
    return false;
  }
}

using Opener = std::function<std::shared_ptr<db::Database>(const QString&)>;

std::shared_ptr<db::Database> openTill(const Opener& open, const QString& path) {
  return open ? open(path) : db::Database::open(path);
}

// Writes `key` into the till as given up, unless the till took it first, in
// one transaction of the till's: a sending still on its way there writes
// nothing once this is done. `elsewhere` is the till the pre-receipt goes to
// instead (0: none); `deleted`, that the pre-receipt is being deleted.
KeyState giveUp(const std::shared_ptr<db::Database>& till, qint16 number, int tillNumber, const QString& key,
                int elsewhere, const QDateTime& now, bool deleted = false) {
  db::Transaction tx(till);
  ensureReceived(*till);
  KeyState st = keyState(*till, key);
  if (st.kind == KeyState::Absent) {
    writeKey(*till, key, number, tillNumber, now, deleted ? kDeleted : kGivenUp, elsewhere);
    st = {KeyState::GivenUp, elsewhere, deleted};
  }
  tx.commit();
  return st;
}

// Whether sending `key` of pre-receipt `number` is still recorded.
bool recorded(db::Database& d, qint16 number, const QString& key) {
  return d.hasTable(kSending) &&
         !d.scalar(QStringLiteral("SELECT 1 FROM scontrini_invio WHERE oper = ? AND chiave = ?"),
                   {db::Value(qlonglong(number)), db::Value(key)})
              .isNull();
}

// The tickets a sending read go, each only while it is the very file read:
// the scales may have written a new one under its name since. The names of
// those that could not be deleted.
QStringList removeTickets(const Sending& s) {
  QStringList undeleted;
  for (const Ticket& t : s.tickets)
    if (scaleticket::removeRead(t.path, t.fingerprint) == scaleticket::Removal::Failed)
      undeleted << fileName(t.path);
  return undeleted;
}

// The till holds the pre-receipt: its weighings are the till's now. A ticket
// left standing is never charged again while it stands.
void charged(db::Database& d, qint16 number, const Sending& s, const QStringList& undeleted) {
  weighing::dropAll(d, number);
  for (const Ticket& t : s.tickets)
    if (undeleted.contains(fileName(t.path))) weighing::keepCharged(d, number, t.path, t.fingerprint);
}

// The till holds the pre-receipt: its tickets are charged and go, its rows
// are marked and the sending cleared, as one. Only while the sending is still
// recorded under its key: its rows can't have been deleted then, and the ids
// it lists are theirs. Once the record is gone the sending was completed
// elsewhere (or the pre-receipt deleted since): its tickets went then, and
// nothing is marked, as the ids may be a new pre-receipt's. A failure of the
// marks leaves the sending recorded, for the next attempt to complete.
// `beforeMarks` runs once the tickets are gone.
void finish(const std::shared_ptr<db::Database>& data, qint16 number, const Sending& s, Result& res,
            const std::function<void()>& beforeMarks = {}) {
  try {
    if (!recorded(*data, number, s.key)) return;
  } catch (const db::Error& e) {
    res.outcome = Outcome::NotMarked;
    res.detail = e.report();
    return;
  }
  res.undeleted = removeTickets(s);
  if (beforeMarks) beforeMarks();
  try {
    db::Transaction tx(data);
    if (recorded(*data, number, s.key)) {
      for (qlonglong id : s.rows)
        data->execute(QStringLiteral("UPDATE scontrini SET trx = 'T' WHERE rowid = ? AND oper = ?"),
                      {db::Value(id), db::Value(qlonglong(number))});
      dropSending(*data, number, s.key);
      charged(*data, number, s, res.undeleted);
    }
    tx.commit();
  } catch (const db::Error& e) {
    res.outcome = Outcome::NotMarked;
    res.detail = e.report();
  }
}

// The till took this sending: only the marks are left.
Result completed(const std::shared_ptr<db::Database>& data, qint16 number, const Sending& s) {
  Result res;
  res.outcome = Outcome::Completed;
  res.till = s.till;
  res.rows = int(s.rows.size());
  finish(data, number, s, res);
  return res;
}

// Whether a row of the pre-receipt is (or is not) marked "T".
bool anyRow(db::Database& data, qint16 number, bool marked) {
  return !data
              .scalar(marked ? QStringLiteral("SELECT 1 FROM scontrini WHERE oper = ? AND trx = 'T' LIMIT 1")
                             : QStringLiteral("SELECT 1 FROM scontrini WHERE oper = ? AND trx <> 'T' LIMIT 1"),
                      {db::Value(qlonglong(number))})
              .isNull();
}

// Another terminal's sending went first, or its deletion: where the
// pre-receipt went, for staff.
Result lost(const std::shared_ptr<db::Database>& data, qint16 number, const Sending& mine, const KeyState& st) {
  Result res;
  res.outcome = Outcome::Lost;
  if (st.deleted) {
    // Deleted only once its rows are gone: a deletion still under way, or
    // stopped before its own write, has only called this sending off. Its
    // write drops the record and the rows as one; a new pre-receipt under
    // the number may have taken some of the row ids since, never all.
    try {
      bool whole = true;
      for (qlonglong id : mine.rows)
        whole = whole && !data->scalar(QStringLiteral("SELECT 1 FROM scontrini WHERE rowid = ? AND oper = ?"),
                                       {db::Value(id), db::Value(qlonglong(number))})
                              .isNull();
      if (!recorded(*data, number, mine.key) && !whole) res.outcome = Outcome::Deleted;
    } catch (const db::Error& e) {
      e.report();
    }
    dropEnded(data, number, mine.key);
    return res;
  }
  dropEnded(data, number, mine.key);
  const int elsewhere = st.elsewhere;
  res.till = elsewhere;
  try {
    const std::optional<Sending> now = pending(*data, number);
    res.elsewhereDone = elsewhere && !(now && now->live()) && !anyRow(*data, number, false);
  } catch (const db::Error& e) {
    e.report();
  }
  return res;
}

// A till that answers but whose file can't be written, as opposed to one that
// does not answer at all.
bool unwritable(const db::Error& e) {
  return e.kind() == db::Error::Kind::ReadOnly || e.kind() == db::Error::Kind::DiskFull;
}

// `e` is why the till can't be asked; `answered`, whether it could be read.
Result unverified(int till, const db::Error& e, bool answered = true) {
  Result res;
  res.outcome = Outcome::Unverified;
  res.till = till;
  res.readOnly = answered && unwritable(e);
  res.writeProtected = answered && e.kind() == db::Error::Kind::ReadOnly;
  res.detail = e.report();
  return res;
}

// The first ticket a sending read that is no longer the very file read (or
// is gone, or was recorded with nothing to tell it by); empty when none.
QString changedTicket(const Sending& s) {
  for (const Ticket& t : s.tickets) {
    const std::optional<QString> now = scaleticket::fingerprint(t.path);
    if (t.fingerprint.isEmpty() || !now || *now != t.fingerprint) return t.path;
  }
  return QString();
}

Result ticketChanged(const QString& ticket) {
  Result res;
  res.outcome = Outcome::TicketChanged;
  res.detail = fileName(ticket);
  return res;
}

// A live sending one of whose tickets is another file now can't go again as
// recorded: its key is given up in its till (unless the till took it
// first), and the record keeps only its tickets, with what was found under
// their names, so that the pre-receipt can be changed. `wait`: whether a
// busy till is waited for (a press), or the stop left for the next attempt.
Result stopChanged(const std::shared_ptr<db::Database>& data, qint16 number, const Sending& s,
                   const QString& ticket, const Opener& open, bool wait) {
  KeyState st;
  try {
    std::optional<db::NoWait> quick;
    if (!wait) quick.emplace();
    st = giveUp(openTill(open, s.path), number, s.till, s.key, 0, QDateTime::currentDateTime());
  } catch (const db::Error& e) {
    return unverified(s.till, e);
  }
  if (st.kind == KeyState::Taken) return completed(data, number, s);
  // Ended and what was found kept as one; also when another terminal ended
  // it meanwhile.
  try {
    db::Transaction tx(data);
    endSending(*data, number, s.key);
    keepFound(*data, number);
    tx.commit();
  } catch (const db::Error& e) {
    e.report();  // the next attempt that finds the ticket changed ends it
  }
  return ticketChanged(ticket);
}

// The till that took pre-receipt `number` last, by the keys the tills of
// `casse` took (never one they gave up); 0 when none of them can tell. The
// rows don't say which till.
int holderTill(db::Database& data, qint16 number, const Opener& open) {
  int holder = 0;
  QString latest;
  db::Recordset casse = data.query(QStringLiteral("SELECT numero, percorsoint FROM casse ORDER BY numero"));
  for (const auto& c : casse.rows()) {
    try {
      // Only to name a till for staff: a busy one is not waited for.
      const db::NoWait quick;
      const std::shared_ptr<db::Database> till = openTill(open, c[1].toString());
      if (!till->hasTable(kReceived)) continue;
      const db::Value when = till->scalar(
          QStringLiteral("SELECT max(ricevuto) FROM scontrini_ricevuti WHERE bnumer = ? AND (stato IS NULL OR "
                         "stato = 'R')"),
          {db::Value(qlonglong(number))});
      if (!when.isNull() && when.toString() > latest) {
        latest = when.toString();
        holder = int(c[0].toLongLong());
      }
    } catch (const db::Error& e) {
      e.report();
    }
  }
  return holder;
}

// Another terminal changed the recorded sending between this one's look in
// its till and its own write: the look is taken again, a few times.
constexpr int kAttempts = 4;

void step(const Request& r, Step s) {
  if (r.at) r.at(s);
}

}  // namespace

int sendingTill(db::Database& data, qint16 number) {
  const std::optional<Sending> s = pending(data, number);
  return s && s->live() ? s->till : 0;
}

Result complete(const std::shared_ptr<db::Database>& data, qint16 number, const Opener& open) {
  Result res;
  const std::optional<Sending> s = pending(*data, number);
  if (!s || !s->live()) return res;
  KeyState st;
  try {
    // Asked by screens that list or open: a busy till leaves the sending
    // for the next press or opening, and keeps nobody waiting.
    const db::NoWait quick;
    st = keyState(*openTill(open, s->path), s->key);
  } catch (const db::Error& e) {
    return unverified(s->till, e);
  }
  if (st.kind == KeyState::GivenUp) dropEnded(data, number, s->key);
  if (st.kind == KeyState::Absent) {
    const QString changed = changedTicket(*s);
    if (!changed.isEmpty()) return stopChanged(data, number, *s, changed, open, false);
  }
  if (st.kind != KeyState::Taken) return res;
  return completed(data, number, *s);
}

std::vector<Result> completeAll(const std::shared_ptr<db::Database>& data) {
  std::vector<Result> out;
  if (!data->hasTable(kSending)) return out;
  std::vector<qint16> numbers;
  db::Recordset rs = data->query(QStringLiteral("SELECT oper FROM scontrini_invio ORDER BY oper"));
  for (const auto& row : rs.rows()) numbers.push_back(qint16(row[0].toLongLong()));
  for (qint16 n : numbers) {
    Result r = complete(data, n);
    r.number = n;
    if (r.outcome != Outcome::NoRows) out.push_back(std::move(r));
  }
  return out;
}

bool held(db::Database& data, qint16 number) {
  if (anyRow(data, number, true)) return true;
  const std::optional<Sending> s = pending(data, number);
  return s && s->live();
}

namespace {

// The ticket an ended sending read under the name scale line `eanrig` gives,
// with the sending; none for any other line.
std::optional<std::pair<Sending, Ticket>> endedTicket(db::Database& data, qint16 number, const QString& eanrig) {
  // Only a scale line names a ticket: the scan of any other code asks nothing.
  if (!eanrig.startsWith(QLatin1String("99"))) return std::nullopt;
  const QString name = scaleticket::pathOf(eanrig);
  if (name.isEmpty()) return std::nullopt;
  std::optional<Sending> s = pending(data, number);
  if (!s || s->live()) return std::nullopt;
  for (const Ticket& t : s->tickets)
    if (t.path == name) return std::make_pair(*s, t);
  return std::nullopt;
}

void forget(db::Database& data, qint16 number, Sending s, const QString& path) {
  std::erase_if(s.tickets, [&](const Ticket& t) { return t.path == path; });
  keepTickets(data, number, s.tickets);
}

}  // namespace

LineRefusal lineWritten(db::Database& data, qint16 number, const QString& eanrig) {
  // Only a scale line names a ticket: the scan of any other code reads nothing.
  if (!eanrig.startsWith(QLatin1String("99"))) return {};
  const QString path = scaleticket::pathOf(eanrig);
  if (path.isEmpty()) return {};
  const std::optional<QString> now = weighing::standing(path);
  weighing::forgetCharged(data, path, now);
  const auto refusal = [&](LineRefusal::Why why, qint16 other = 0) {
    return LineRefusal{why, fileName(path), other};
  };
  if (const auto ended = endedTicket(data, number, eanrig)) {
    const Ticket& t = ended->second;
    // Still the other customer's file a sending found there: no new weighing.
    if (!t.found.isEmpty() && t.found != kNothing && now == t.found) return refusal(LineRefusal::Why::NotWeighedAgain);
    forget(data, number, ended->first, t.path);
  }
  std::optional<weighing::Tie> tie = weighing::tie(data, number, path);
  if (tie && tie->weighed()) {
    if (now == tie->content) return {};  // the same weighing, scanned again
    // Gone or replaced since the line was written: whatever stands there
    // is not this basket's.
    tie->broken(now);
    weighing::keep(data, *tie);
    return refusal(now ? LineRefusal::Why::NotWeighedAgain : LineRefusal::Why::Gone);
  }
  if (!tie) tie.emplace(number, path);
  if (!now) {
    if (!tie->content) return refusal(LineRefusal::Why::Gone);
    weighing::keep(data, *tie);
    return {};
  }
  if (tie->refuses(*now)) return refusal(LineRefusal::Why::NotWeighedAgain);
  if (const Holder other = weighingOf(data, number, path, *now)) {
    LineRefusal r = refusal(LineRefusal::Why::OtherPreReceipt, other.number);
    r.holds = other.holds;
    return r;
  }
  tie->content = *now;
  weighing::keep(data, *tie);
  return {};
}

void lineDeleted(db::Database& data, qint16 number, const QString& eanrig) {
  if (const auto ended = endedTicket(data, number, eanrig)) forget(data, number, ended->first, ended->second.path);
  const QString path = scaleticket::pathOf(eanrig);
  if (!eanrig.startsWith(QLatin1String("99")) || path.isEmpty()) return;
  // Another line of the same ticket keeps its weighing.
  db::Recordset rs = data.query(QStringLiteral("SELECT eanrig FROM scontrini WHERE oper = ? AND eanrig LIKE '99%'"),
                                {db::Value(qlonglong(number))});
  for (const auto& row : rs.rows())
    if (scaleticket::pathOf(row[0].toString()) == path) return;
  weighing::released(data, number, path);
}

LineWrite writeLine(const std::shared_ptr<db::Database>& data, qint16 number, const QString& eanrig,
                    const std::function<void()>& write) {
  LineWrite w;
  db::Transaction tx(data);
  w.held = held(*data, number);
  if (w.held) return w;
  w.refused = lineWritten(*data, number, eanrig);
  if (!w.refused) write();
  // Refused, what was found under the ticket's name is kept all the same.
  tx.commit();
  return w;
}

Hold hold(db::Database& data, qint16 number) {
  Hold h;
  if (const std::optional<Sending> s = pending(data, number); s && s->live()) {
    h.sending = true;
    h.till = s->till;
    try {
      const db::NoWait quick;
      const std::shared_ptr<db::Database> till = db::Database::open(s->path);
      if (!till->hasTable(QStringLiteral("movimentiT"))) h.reach = Hold::Reach::Away;
      else if (!till->writable()) h.reach = Hold::Reach::WriteProtected;
    } catch (const db::Error& e) {
      e.report();
      // A busy till answers: a press on it waits for it.
      if (e.kind() != db::Error::Kind::Busy) h.reach = Hold::Reach::Away;
    }
    return h;
  }
  h.inTill = anyRow(data, number, true);
  if (h.inTill) h.till = holderTill(data, number, {});
  return h;
}

Deletion erase(const std::shared_ptr<db::Database>& data, qint16 number, const Opener& open,
               const std::function<void()>& checked) {
  Deletion del;
  std::optional<Sending> s = pending(*data, number);
  for (int attempt = 0;; ++attempt) {
    // On its way, live or cut short: its till gives the key up, unless it
    // took it already, so that the sending can never land there once the
    // rows are gone. A till that can't be written keeps it. The data
    // database is not held meanwhile: no other terminal waits on the till.
    const QString fenced = s && s->live() ? s->key : QString();
    KeyState st;
    if (!fenced.isEmpty()) {
      try {
        st = giveUp(openTill(open, s->path), number, s->till, s->key, 0, QDateTime::currentDateTime(), true);
      } catch (const db::Error& e) {
        del.till = s->till;
        del.readOnly = unwritable(e);
        del.writeProtected = e.kind() == db::Error::Kind::ReadOnly;
        del.detail = e.report();
        return del;
      }
    }
    db::Transaction tx(data);
    const std::optional<Sending> now = pending(*data, number);
    // A new sending recorded while the till was written: taken over in turn.
    if (now && now->live() && now->key != fenced) {
      if (attempt + 1 < kAttempts) {
        s = now;
        continue;
      }
      del.till = now->till;
      del.detail = QStringLiteral("Un altro terminale lo sta inviando: riprova tra poco.");
      return del;
    }
    // Taken: its tickets are charged, and go as for any sending completed.
    const bool taken = now && now->live() && st.kind == KeyState::Taken;
    if (taken) del.undeleted = removeTickets(*now);
    if (now) data->execute(QStringLiteral("DELETE FROM scontrini_invio WHERE oper = ?"), {db::Value(qlonglong(number))});
    if (taken) charged(*data, number, *now, del.undeleted);
    for (const weighing::Tie& t : weighing::ties(*data, number)) weighing::released(*data, number, t.path);
    if (checked) checked();
    data->execute(QStringLiteral("DELETE FROM scontrini WHERE oper = ?"), {db::Value(qlonglong(number))});
    tx.commit();
    del.deleted = true;
    return del;
  }
}

namespace {

// The records a pre-receipt's rows make, read and priced in the data
// transaction that records the sending.
struct Priced {
  std::vector<db::Fields> records;
  float total = 0;
};

// `earlier`: the sending recorded before, whose tickets are read again only
// while each is the very file it read.
std::optional<Outcome> price(db::Database& data, const Request& r, const std::optional<Sending>& earlier,
                             Sending& s, Priced& p, QString& detail) {
  db::Recordset rs = data.query(
      QStringLiteral("SELECT rowid, eanrig, codope, oper, prezzo, quantita, descrizione, trx FROM scontrini "
                     "WHERE oper = ? ORDER BY rowid"),
      {db::Value(qlonglong(r.number))});
  std::vector<Row> rows;
  for (const auto& v : rs.rows()) {
    if (v[7].toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
      return Outcome::AlreadyTransferred;
    s.rows.push_back(v[0].toLongLong());
    rows.push_back({v[1], v[2], v[3], v[4], v[5], v[6]});
  }
  if (rows.empty()) return Outcome::NoRows;

  std::set<QString> read;
  int bns = 0;
  for (const Row& row : rows) {
    ++bns;
    const QString ticket = scaleticket::pathOf(row.eanrig.toString());
    const bool isScale = row.eanrig.toString().startsWith(QLatin1String("99"));
    const bool first = isScale && !ticket.isEmpty() && !read.count(ticket);
    // The weighing its line was written with, when it was.
    std::optional<weighing::Tie> tie = first ? weighing::tie(data, r.number, ticket) : std::nullopt;
    const auto changed = [&] {
      detail = fileName(ticket);
      return Outcome::TicketChanged;
    };
    // Found gone or replaced before: it goes only once weighed again.
    if (tie && !tie->content) return changed();
    bool weighed = tie && tie->weighed();
    // Written before the scales wrote its ticket: it goes with the weighing
    // standing now unless another pre-receipt holds that one, and from then
    // on that is its weighing. With none, or another's, it goes as the bare
    // scale article.
    bool bare = tie && !weighed;
    if (bare) {
      if (const std::optional<QString> now = weighing::standing(ticket);
          now && !tie->refuses(*now) && !weighingOf(data, r.number, ticket, *now)) {
        tie->content = *now;
        weighing::keep(data, *tie);
        bare = false;
        weighed = true;
      }
    }
    const Ticket* before = nullptr;
    if (isScale && earlier)
      for (const Ticket& t : earlier->tickets)
        if (t.path == ticket) before = &t;
    // Gone since an earlier sending read it: never charged as the bare row.
    if (before && first && !bare && !scaleticket::present(ticket)) return changed();
    // A ticket read for an earlier row of this pre-receipt is gone by now.
    if (!first || bare || !scaleticket::present(ticket)) {
      if (weighed) {
        tie->broken(std::nullopt);
        weighing::keep(data, *tie);
        return changed();
      }
      p.records.push_back(tillRecord(r, bns, row, row.prezzo, row.eanrig, row.descrizione));
      add(p.total, row.quantita, row.prezzo);
      continue;
    }
    QString fingerprint;
    const std::optional<std::vector<scaleticket::Line>> lines = scaleticket::read(ticket, &fingerprint);
    if (weighed && fingerprint != *tie->content) {
      tie->broken(fingerprint.isEmpty() ? std::nullopt : std::optional<QString>(fingerprint));
      weighing::keep(data, *tie);
      return changed();
    }
    if (!lines) {
      detail = fileName(ticket);
      return Outcome::BadTicket;
    }
    if (before && (before->fingerprint.isEmpty() || before->fingerprint != fingerprint)) return changed();
    read.insert(ticket);
    s.tickets.push_back({ticket, fingerprint, QString()});
    for (const scaleticket::Line& l : *lines) {
      const db::Value amount(l.amount);
      db::Recordset art =
          data.query(QStringLiteral("SELECT eanare, desart FROM codean WHERE codbil = ? ORDER BY rowid LIMIT 1"),
                     {db::Value(l.scaleCode)});
      if (art.eof())
        p.records.push_back(tillRecord(r, bns, row, amount, row.eanrig, row.descrizione));
      else
        p.records.push_back(tillRecord(r, bns, row, amount,
                                       db::Value(art["eanare"].toString().leftJustified(13, ' ', true)), art["desart"]));
      add(p.total, row.quantita, amount);
    }
  }
  // The header record written now carries the total, never an older one.
  for (db::Fields& f : p.records)
    if (isHeader(f)) {
      setField(f, "totrig", db::Value(double(p.total)));
      setField(f, "prezzo", db::Value(double(p.total)));
      break;
    }
  return std::nullopt;
}

// ---- the steps of a sending -------------------------------------------------------

// 1. An earlier sending of the pre-receipt, settled in its own till: taken
// there, it is completed and this press sends nothing; absent from the till
// pressed, it goes again under its key; bound for another till, its key is
// given up there first.
struct Earlier {
  std::optional<Sending> sending;  // as recorded when looked at
  QString key;                     // the key to go again under, or empty for a new one
  std::optional<Result> done;      // settled into an outcome: nothing more to do
};

Earlier settleEarlier(const std::shared_ptr<db::Database>& data, const Request& r) {
  Earlier e;
  e.sending = pending(*data, r.number);
  if (!e.sending || !e.sending->live()) return e;
  const Sending& s = *e.sending;
  // A key belongs to one till's database, whatever number it goes by.
  const bool sameTill = s.path.trimmed().compare(r.tillPath.trimmed(), Qt::CaseInsensitive) == 0;
  KeyState st;
  try {
    const std::shared_ptr<db::Database> first = openTill(r.open, s.path);
    // Another till may take it only once this one never can.
    st = sameTill ? keyState(*first, s.key) : giveUp(first, r.number, s.till, s.key, r.till, r.now);
  } catch (const db::Error& err) {
    e.done = unverified(s.till, err);
    return e;
  }
  if (st.kind == KeyState::Taken) e.done = completed(data, r.number, s);
  else if (st.kind == KeyState::Absent && sameTill) e.key = s.key;
  // Given up: over at once, even if this press then sends nothing (its till
  // unreachable, say), so that no record is left to hold the pre-receipt.
  else if (st.kind == KeyState::GivenUp && dropEnded(data, r.number, s.key)) {
    // Its tickets stay recorded, without a key.
    if (s.tickets.empty()) {
      e.sending.reset();
    } else {
      e.sending->key.clear();
      e.sending->till = 0;
      e.sending->path.clear();
      e.sending->rows.clear();
    }
  }
  return e;
}

// The till pressed, with its `movimentiT`; otherwise why not.
std::optional<Result> openPressed(const Request& r, std::shared_ptr<db::Database>& till) {
  Result res;
  if (r.tillPath.trimmed().isEmpty()) {
    res.outcome = Outcome::NotConnected;
    return res;
  }
  try {
    till = openTill(r.open, r.tillPath);
    if (!till->hasTable(QStringLiteral("movimentiT")))
      throw db::Error(db::Error::Kind::Schema, QStringLiteral("Nell'archivio manca la tabella movimentiT."),
                      till->describe(QStringLiteral("Tabella movimentiT assente")));
  } catch (const db::Error& e) {
    res.outcome = Outcome::Unreachable;
    res.detail = e.report();
    return res;
  }
  return std::nullopt;
}

// 2. The rows read, priced and recorded as being sent, in one short write of
// the data database; the till is written after it. The rows are read in the
// write that records them: a deletion comes wholly before (no rows) or after
// (refused, the sending recorded).
enum class Recording {
  Recorded,
  Changed,  // another terminal changed the recorded sending since the look in its till
  Refused,  // nothing to send: the outcome says why
};

Recording record(const std::shared_ptr<db::Database>& data, const Request& r, const Earlier& earlier, Sending& s,
                 Priced& p, Result& refused) {
  s.till = r.till;
  s.path = r.tillPath;
  s.key = earlier.key.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : earlier.key;
  std::optional<Sending> now;
  {
    db::Transaction tx(data);
    now = pending(*data, r.number);
    if (bool(now) != bool(earlier.sending) || (now && now->key != earlier.sending->key)) return Recording::Changed;
    if (const std::optional<Outcome> o = price(*data, r, now, s, p, refused.detail)) {
      refused.outcome = *o;
      // What a weighing was found replaced by is kept at once. Found changed
      // after its sending had ended: nothing else will stop it.
      if (*o == Outcome::TicketChanged) {
        if (now && !now->live()) keepFound(*data, r.number);
        tx.commit();
      }
    } else {
      ensureSending(*data);
      recordSending(*data, r.number, s, r.now);
      tx.commit();
      return Recording::Recorded;
    }
  }
  // Asked once the data database is free again.
  if (refused.outcome == Outcome::TicketChanged && now && now->live()) {
    const Result stopped = stopChanged(data, r.number, *now, refused.detail, r.open, true);
    if (stopped.outcome != Outcome::TicketChanged) refused = stopped;
  }
  if (refused.outcome == Outcome::AlreadyTransferred) {
    try {
      refused.till = holderTill(*data, r.number, r.open);
    } catch (const db::Error& e) {
      e.report();
    }
  }
  return Recording::Refused;
}

// 3. The till takes the records and the key in one transaction of its own,
// unless it has the key already (an earlier sending under it went first) or
// gave it up (another terminal's sending went elsewhere: lost).
struct Written {
  bool wrote = false;          // the records are this press's
  std::optional<Result> ended;  // lost, or not known to be in the till: nothing to mark
};

Written writeTill(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& till,
                  const Request& r, const Sending& s, const Priced& p) {
  KeyState st;
  bool writing = false;  // the key was absent and the records went in
  bool begun = false;    // the till's write lock was taken
  try {
    db::Transaction tx(till);
    begun = true;
    ensureReceived(*till);
    st = keyState(*till, s.key);
    if (st.kind == KeyState::Absent) {
      for (const db::Fields& f : p.records) till->insert(QStringLiteral("movimentiT"), f);
      writeKey(*till, s.key, r.number, r.till, r.now, kTaken);
      writing = true;
    }
    step(r, Step::InTill);
    tx.commit();
  } catch (const db::Error& e) {
    // Not even begun: nothing of this press is in the till. A busy till was
    // waited for once, and is not waited for again.
    if (!begun) {
      if (e.kind() == db::Error::Kind::ReadOnly) dropEnded(data, r.number, s.key);
      throw;
    }
    // A failed commit need not mean an empty till: it is asked.
    std::optional<KeyState> there;
    try {
      there = keyState(*till, s.key);
    } catch (const db::Error&) {
    }
    // It may hold the records or not: the record stays, for the till to settle.
    if (!there) return {false, unverified(r.till, e, false)};
    // Found taken: these records, when this press was writing them.
    if (there->kind == KeyState::Taken) return {writing, std::nullopt};
    if (there->kind == KeyState::GivenUp) return {false, lost(data, r.number, s, *there)};
    // Known to be absent: given up there, the pre-receipt is simply open
    // again. A till whose file nobody can write takes no sending later
    // either: nothing of it is on its way. A busy till is not waited for a
    // second time (another press under this key may be writing it): its
    // record stays, for the next attempt to settle; so it does when the key
    // can't be given up.
    if (e.kind() == db::Error::Kind::Busy) throw;
    try {
      if (giveUp(till, r.number, r.till, s.key, 0, r.now).kind == KeyState::GivenUp)
        dropEnded(data, r.number, s.key);
    } catch (const db::Error& again) {
      again.report();
      if (again.kind() == db::Error::Kind::ReadOnly) dropEnded(data, r.number, s.key);
    }
    throw;
  }
  if (st.kind == KeyState::GivenUp) return {false, lost(data, r.number, s, st)};
  return {writing, std::nullopt};
}

// 4. The till holds it: its tickets go and its rows are marked (finish()).
Result markSent(const std::shared_ptr<db::Database>& data, const Request& r, const Sending& s, const Priced& p,
                bool wrote) {
  Result res;
  res.outcome = wrote ? Outcome::Transferred : Outcome::Completed;
  res.till = r.till;
  res.rows = int(s.rows.size());
  res.records = wrote ? int(p.records.size()) : 0;
  res.total = p.total;
  finish(data, r.number, s, res, [&] { step(r, Step::Marking); });
  return res;
}

// Other terminals kept changing its sending: nothing was written here. Where
// it stands now: on its way to a till, or already in one.
Result busy(const std::shared_ptr<db::Database>& data, const Request& r) {
  Result res;
  res.outcome = Outcome::Lost;
  try {
    res.till = sendingTill(*data, r.number);
    if (res.till == 0 && anyRow(*data, r.number, true)) {
      res.outcome = Outcome::AlreadyTransferred;
      res.till = holderTill(*data, r.number, r.open);
    }
  } catch (const db::Error& e) {
    e.report();
  }
  return res;
}

}  // namespace

Result transfer(const std::shared_ptr<db::Database>& data, const Request& r) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const Earlier earlier = settleEarlier(data, r);
    if (earlier.done) return *earlier.done;
    step(r, Step::Settled);

    std::shared_ptr<db::Database> till;
    if (std::optional<Result> no = openPressed(r, till)) return *no;

    Sending s;
    Priced p;
    Result refused;
    switch (record(data, r, earlier, s, p, refused)) {
      case Recording::Changed:
        continue;
      case Recording::Refused:
        return refused;
      case Recording::Recorded:
        break;
    }
    step(r, Step::Recorded);

    const Written w = writeTill(data, till, r, s, p);
    if (w.ended) return *w.ended;
    step(r, Step::TillWritten);

    Result res = markSent(data, r, s, p, w.wrote);
    step(r, Step::Marked);
    return res;
  }
  return busy(data, r);
}

}  // namespace tilltransfer
