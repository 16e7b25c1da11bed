// Random sequences of what staff, the scales, the back office and the tills
// do to a few pre-receipts that share scale tickets' names, from two
// terminals, with programs stopped half-way and the other terminal acting
// inside a sending, a deletion or a line's write. After every step the money
// is checked: a weighing is charged at most once, and only to a pre-receipt
// whose scale line was written while it stood under its name (or, read before
// its ticket, that stood at the sending with nobody holding it); a
// pre-receipt reaches one till once, with every weighing its lines were
// written with and none it was told to weigh again. Every scan is judged
// too: it is written unless a rule calls for a refusal, and a refusal names
// a reason a rule gives: a till holds the pre-receipt or a sending of it is
// on its way; the line's weighing is gone or replaced; what stands is what
// the pre-receipt was told stands instead; another pre-receipt's line or
// sending holds the weighing, or a till took it and its ticket could not be
// deleted.
//
// SHOPFLOOR_RANDOM_SEEDS=n runs n sequences (seeds 1 to n) instead of the usual
// few; SHOPFLOOR_RANDOM_SEED=s runs seed s alone. A failing seed prints its steps.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "db/database.h"
#include "tills/prereceipt.h"
#include "tills/scaleticket.h"
#include "tills/transfer.h"
#include "tills_fixture.h"

using namespace tills_testing;
using tilltransfer::Outcome;
using tilltransfer::Step;

namespace {

const QString kTillPaths[] = {"C:\\casse\\cassa1.mdb", "C:\\casse\\cassa2.mdb"};
const QString kNoTill = "C:\\casse\\nessuna.mdb";
// Three scale codes, the first two naming one ticket.
const QString kScaleCodes[] = {"9900420000008", "9900420000015", "9900120000000"};
const QString kTicketNames[] = {"sco10420.dat", "sco10120.dat"};
int ticketOf(const QString& code) { return code == kScaleCodes[2] ? 1 : 0; }
const QString kWeighedEan = "8000000000011";
const QString kOil = "8000000000035";
constexpr int kNumbers = 3;
constexpr int kShortWait = 2;

// The amount of weighing `w`: no two weighings charge the same.
double amountOf(int w) { return (1000 + w) / 100.0; }
QByteArray bytesOf(int w) {
  return ticketLine("000123", QString::number(1000 + w).rightJustified(8, '0'), "00001");
}

enum class Mode { Normal, Busy, ReadOnly, Missing };
const char* modeName(Mode m) {
  switch (m) {
    case Mode::Normal: return "";
    case Mode::Busy: return " (busy)";
    case Mode::ReadOnly: return " (read only)";
    case Mode::Missing: return " (missing)";
  }
  return "";
}

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Transferred: return "Transferred";
    case Outcome::Completed: return "Completed";
    case Outcome::NotMarked: return "NotMarked";
    case Outcome::NoRows: return "NoRows";
    case Outcome::AlreadyTransferred: return "AlreadyTransferred";
    case Outcome::NotConnected: return "NotConnected";
    case Outcome::Unreachable: return "Unreachable";
    case Outcome::BadTicket: return "BadTicket";
    case Outcome::Unverified: return "Unverified";
    case Outcome::Lost: return "Lost";
    case Outcome::Deleted: return "Deleted";
    case Outcome::TicketChanged: return "TicketChanged";
  }
  return "?";
}

struct Cut {};  // the terminal switched off at a step

// A terminal: its own connections, the tills as they answer now.
struct Terminal {
  QString name;
  std::shared_ptr<db::Database> data;
  const Mode* modes = nullptr;  // how each till answers now
  tilltransfer::Request request(int number, int till) const {
    tilltransfer::Request r;
    r.number = qint16(number);
    r.till = till + 1;
    r.tillPath = kTillPaths[till];
    r.now = QDateTime::currentDateTime();
    r.open = opener();
    return r;
  }
  std::function<std::shared_ptr<db::Database>(const QString&)> opener() const {
    const Mode* m = modes;
    return [m](const QString& path) {
      const int t = path == kTillPaths[1] ? 1 : 0;
      switch (m[t]) {
        case Mode::Missing:
          return db::Database::open(kNoTill);
        case Mode::ReadOnly: {
          auto c = db::Database::openSeparate(path);
          c->execute("PRAGMA query_only = ON");
          return c;
        }
        default: {
          auto c = db::Database::openSeparate(path);
          sqlite3_busy_timeout(c->handle(), kShortWait);
          c->execute("PRAGMA synchronous = OFF");  // no power goes off here
          return c;
        }
      }
    };
  }
};

// What the test knows from outside: which weighing stands under each name,
// what was written on each pre-receipt while which weighing stood, what each
// sending read, and which tickets could not be deleted. Where a step leaves
// more than one state possible (a write it can't see, a sending stopped
// before its record), the model keeps every state possible, accepts what any
// of them allows and keeps those the outcome agrees with.
constexpr int kNone = -2;   // no line of the pre-receipt names the ticket
constexpr int kAgain = -1;  // told to weigh again

// The weighing a pre-receipt's scale line of one ticket goes with.
struct Tie {
  int w = kNone;         // 0: written while nothing stood under the name
  std::set<int> found;   // told stands in place of its weighing (0: nothing)
  auto operator<=>(const Tie&) const = default;
};
using Ties = std::set<Tie>;

// The record a pre-receipt's sending leaves in the data database, as a set of
// what it may be.
enum Rec { kNoRec = 1, kLive = 2, kEnded = 4 };

struct Model {
  int weighings = 0;
  std::vector<int> under[2];           // the weighings written under each name
  std::map<int, int> appearances;      // weighing: how often its bytes were written anew
  std::map<int, std::multiset<int>> judged;  // weighing: the pre-receipts found rightly charged it
  std::map<int, std::set<std::pair<int, int>>> tiedTo;  // weighing: (number, its pre-receipt) written with it
  struct PreReceipt {
    int gen = 0;  // which of the pre-receipts typed under the number
    bool open = false;
    bool inTill = false;
    bool finished = false;  // in a till, its sending cleared
    std::set<QString> lines;
    Ties ties[2] = {{Tie{}}, {Tie{}}};
    int rec = kNoRec;
    std::map<int, int> reads;  // ticket: the weighing its sending read
    bool readsSure = true;
  };
  std::map<int, PreReceipt> pr;  // by number
  std::map<int, int> retired;    // number: its pre-receipts a till took, deleted since
  // A till took pre-receipt `n` with weighing `w` of ticket `t` left standing.
  struct Mark {
    int n, t, w;
    bool sure;
  };
  std::vector<Mark> marks;
  bool stuck = false;  // tickets can't be deleted
  int gens = 0;
  int slot[kNumbers] = {1, 2, 3};
  int next = kNumbers + 1;
};

const QString kWritten = "written", kHeld = "held", kAgainWhy = "weigh again", kGoneWhy = "gone";
QString otherWhy(int q, tilltransfer::LineRefusal::Holds h) {
  using H = tilltransfer::LineRefusal::Holds;
  return QString("pre-receipt %1's %2").arg(q).arg(h == H::Line ? "line" : h == H::Sending ? "sending" : "till");
}

class Weighings : public TillsTest {
 protected:
  using PreReceipt = Model::PreReceipt;
  using Holds = tilltransfer::LineRefusal::Holds;

  void SetUp() override {
    db::Database::setBusyTimeout(kShortWait);
    for (const QString& p : kTillPaths) tills.push_back(till(tills.size() + 1, p));
    data()->insert("codean", {{"eanare", kWeighedEan}, {"codare", 10}, {"codbil", "000123"},
                              {"desart", "PROSCIUTTO CRUDO"}});
  }
  void TearDown() override {
    scaleticket::setRemover(nullptr);
    db::Database::setBusyTimeout(saved);
  }

  void reset() {
    m = Model{};
    log.clear();
    failed = false;
    data()->execute("DELETE FROM scontrini");
    for (const char* t : {"scontrini_invio", "scontrini_pesate"})
      if (data()->hasTable(t)) data()->execute(QString("DELETE FROM ") + t);
    for (auto& t : tills) {
      t->execute("DELETE FROM movimentiT");
      if (t->hasTable("scontrini_ricevuti")) t->execute("DELETE FROM scontrini_ricevuti");
    }
    for (const QString& n : kTicketNames) QFile::remove(ticketFile(n));
    modes[0] = modes[1] = Mode::Normal;
    scaleticket::setRemover(nullptr);
  }

  void note(const QString& s) { log << QString(depth * 2, ' ') + s; }
  void fail(const QString& why) {
    if (failed) return;
    failed = true;
    ADD_FAILURE() << "seed " << seed << ": " << why.toStdString() << "\nsteps:\n"
                  << log.join('\n').toStdString();
  }

  // ---- what the rules call for -------------------------------------------------

  static bool mustHold(const PreReceipt& p) { return p.open && (p.inTill || p.rec == kLive); }
  static bool mayHold(const PreReceipt& p) { return p.inTill || (p.rec & kLive); }
  bool names(const PreReceipt& p, int ticket) const {
    for (const QString& c : p.lines)
      if (c.startsWith("99") && ticketOf(c) == ticket) return true;
    return false;
  }

  // Who else may hold weighing `w` of `ticket` against pre-receipt `n`, and
  // whether one surely does.
  struct Holders {
    std::set<QString> may;
    bool sure = false;
  };
  Holders holders(int n, int ticket, int w) {
    Holders h;
    if (w <= 0) return h;
    for (const auto& [q, p] : m.pr) {
      if (q == n) continue;
      if (p.open && !p.finished) {
        size_t with = 0;
        for (const Tie& t : p.ties[ticket]) with += t.w == w;
        if (with) h.may.insert(otherWhy(q, Holds::Line));
        // In a till, its sending may have been cleared unseen.
        if (with && with == p.ties[ticket].size() && !p.inTill) h.sure = true;
      }
      const auto r = p.reads.find(ticket);
      if ((p.rec & (kLive | kEnded)) && r != p.reads.end() && r->second == w) {
        h.may.insert(otherWhy(q, Holds::Sending));
        if (!(p.rec & kNoRec) && p.readsSure) h.sure = true;
      }
    }
    for (const Model::Mark& k : m.marks)
      if (k.t == ticket && k.w == w) {
        h.may.insert(otherWhy(k.n, Holds::Till));
        h.sure = h.sure || k.sure;
      }
    return h;
  }

  // What a scan of `ticket`'s code may come to with `now` standing, its line
  // in state `t`.
  static std::set<QString> allowed(const Tie& t, int now, const Holders& h) {
    if (t.w > 0) return {now == t.w ? kWritten : now ? kAgainWhy : kGoneWhy};
    if (!now) return {t.w == kAgain ? kGoneWhy : kWritten};
    if (t.found.count(now)) return {kAgainWhy};
    std::set<QString> out = h.may;
    if (!h.sure) out.insert(kWritten);
    return out;
  }
  // The state `t` goes to once a scan came to `why`.
  static Tie after(Tie t, const QString& why, int now) {
    if (why == kWritten) {
      t.w = now;
    } else if ((why == kAgainWhy || why == kGoneWhy) && t.w > 0) {
      t.w = kAgain;
      t.found.insert(now);
    }
    return t;
  }
  // The last line of the ticket went, or the pre-receipt: a weighing gone
  // or replaced by then is noted; one still standing is let go, but what
  // was found before stays.
  static Ties released(const Ties& ties, int now) {
    Ties out;
    for (Tie t : ties) {
      if (t.w > 0 && now != t.w) t.found.insert(now);
      if (t.w == 0 || (t.w > 0 && t.found.empty())) t = Tie{};
      else if (t.w > 0) t.w = kAgain;
      out.insert(t);
    }
    return out;
  }
  // What a stop notes: every weighing gone or replaced.
  static Ties stopped(const Ties& ties, int now, bool readThere) {
    Ties out;
    for (Tie t : ties) {
      if (t.w > 0 && now != t.w) {
        t.w = kAgain;
        t.found.insert(now);
      } else if (t.w == kNone && readThere) {
        t.w = kAgain;
        t.found.insert(now);
      }
      out.insert(t);
    }
    return out;
  }

  // Keeps the states of `p`'s line of `ticket` that agree with what was
  // seen; false when none does.
  template <class Fits>
  static bool narrow(PreReceipt& p, int ticket, Fits fits) {
    Ties kept;
    for (const Tie& t : p.ties[ticket])
      if (fits(t)) kept.insert(t);
    if (kept.empty()) return false;
    p.ties[ticket] = kept;
    return true;
  }

  void normalize(PreReceipt& p) {
    if (p.reads.empty() && (p.rec & kEnded)) p.rec = (p.rec & ~kEnded) | kNoRec;
  }

  // A till holds pre-receipt `n` and its sending is cleared: the tickets it
  // read go, but those that could not be deleted stand as charged.
  void finishing(int n, const int now[2]) {
    PreReceipt& p = m.pr[n];
    if (p.finished || !p.inTill) return;
    p.finished = true;
    if (m.stuck)
      for (const auto& [t, w] : p.reads)
        if (now[t] == w) m.marks.push_back({n, t, w, p.readsSure && p.rec == kLive});
    p.ties[0] = p.ties[1] = {Tie{}};
    p.rec = kNoRec;
    p.reads.clear();
    p.readsSure = true;
  }

  // ---- the steps -----------------------------------------------------------------

  QString outcome(const tilltransfer::LineWrite& w) {
    if (w.held) return kHeld;
    using Why = tilltransfer::LineRefusal::Why;
    switch (w.refused.why) {
      case Why::None: return kWritten;
      case Why::NotWeighedAgain: return kAgainWhy;
      case Why::Gone: return kGoneWhy;
      case Why::OtherPreReceipt: return otherWhy(w.refused.other, w.refused.holds);
    }
    return "?";
  }

  void scan(Terminal& t, int n, const QString& code, bool nest) {
    const bool scale = code.startsWith("99");
    const int ticket = scale ? ticketOf(code) : -1;
    const int before = scale ? standing(ticket) : 0;
    const bool othersFirst = pick(2) == 0;
    const tilltransfer::LineWrite w = tilltransfer::writeLine(t.data, qint16(n), code, [&] {
      if (nest && othersFirst) inside(t, "inside the line's write");
      if (TestDrive::count(t.data, "scontrini", "oper = ? AND eanrig = ?", {n, code}) == 0)
        t.data->insert("scontrini", {{"oper", n}, {"eanrig", code}, {"codope", tills::kLine}, {"trx", "P"},
                                     {"descrizione", scale ? "ARTICOLO BILANCIA" : "OLIO"}, {"quantita", 1.0},
                                     {"colli", 1.0}, {"prezzo", scale ? 0.0 : 3.0}});
      if (nest && !othersFirst) inside(t, "inside the line's write");
    });
    const QString got = outcome(w);
    note(QString("%1: scan %2 on %3: %4%5")
             .arg(t.name, code)
             .arg(n)
             .arg(got)
             .arg(scale ? QString(" (weighing %1 stands)").arg(before) : QString()));
    if (inWrite) return landed("a scan");
    PreReceipt& p = m.pr[n];
    if (got == kHeld) {
      if (!mayHold(p))
        return fail(QString("pre-receipt %1 is held, though no till has it and no sending of it is on its way").arg(n));
      if (!p.inTill) p.rec = kLive;
      return;
    }
    if (p.inTill) return fail(QString("pre-receipt %1 took a line while a till holds it").arg(n));
    if (p.rec == kLive) return fail(QString("pre-receipt %1 took a line while a sending of it is on its way").arg(n));
    if (!p.open && w.written()) return fail(QString("a line was written on pre-receipt %1, which is not open").arg(n));
    p.rec &= ~kLive;
    if (!scale) {
      if (!w.written()) fail(QString("pre-receipt %1 refused an article that is no scale line").arg(n));
      p.lines.insert(code);
      return;
    }
    const Holders h = holders(n, ticket, before);
    std::set<QString> any;
    Ties kept;
    for (const Tie& tie : p.ties[ticket]) {
      const std::set<QString> ok = allowed(tie, before, h);
      any.insert(ok.begin(), ok.end());
      if (ok.count(got)) kept.insert(after(tie, got, before));
    }
    if (kept.empty())
      return fail(QString("pre-receipt %1's scan of %2 came to \"%3\"; the rules call for: %4")
                      .arg(n)
                      .arg(code, got, QStringList(any.begin(), any.end()).join(" or ")));
    p.ties[ticket] = kept;
    if (w.written()) {
      p.lines.insert(code);
      if (before) m.tiedTo[before].insert({n, p.gen});
    }
    // What stands now is no charged weighing but the very same.
    std::erase_if(m.marks, [&](const Model::Mark& k) { return k.t == ticket && k.w != before; });
    // An ended sending's ticket, scanned again, is forgotten.
    if ((p.rec & kEnded) && p.reads.count(ticket)) {
      if (got == kAgainWhy) p.readsSure = false;
      else p.reads.erase(ticket);
      normalize(p);
    }
  }

  void deleteLine(Terminal& t, int n, const QString& code) {
    bool held = false;
    const int now[2] = {standing(0), standing(1)};
    {
      db::Transaction tx(t.data);
      held = tilltransfer::held(*t.data, qint16(n));
      if (!held) {
        t.data->execute("DELETE FROM scontrini WHERE oper = ? AND eanrig = ?", {n, code});
        tilltransfer::lineDeleted(*t.data, qint16(n), code);
      }
      tx.commit();
    }
    note(QString("%1: delete line %2 of %3%4").arg(t.name, code).arg(n).arg(held ? ": held" : ""));
    if (inWrite) return landed("a line's deletion");
    PreReceipt& p = m.pr[n];
    if (held) {
      if (!mayHold(p))
        fail(QString("pre-receipt %1 is held, though no till has it and no sending of it is on its way").arg(n));
      if (!p.inTill) p.rec = kLive;
      return;
    }
    if (mustHold(p)) return fail(QString("a line of pre-receipt %1 was deleted while it is held").arg(n));
    p.rec &= ~kLive;
    p.lines.erase(code);
    if (!code.startsWith("99")) return;
    const int ticket = ticketOf(code);
    if (p.rec & kEnded) {
      p.reads.erase(ticket);
      normalize(p);
    }
    if (!names(p, ticket)) p.ties[ticket] = released(p.ties[ticket], now[ticket]);
  }

  void erase(Terminal& t, int n, bool nested) {
    // Inside its write of the data database: switched off there, or another
    // terminal acting meanwhile.
    const bool cut = pick(4) == 0;
    note(QString("%1: delete pre-receipt %2%3").arg(t.name).arg(n).arg(cut ? ", switched off before its rows go" : ""));
    int now[2] = {};
    const tilltransfer::Deletion d = tilltransfer::erase(t.data, qint16(n), t.opener(), [&] {
      now[0] = standing(0);
      now[1] = standing(1);
      if (cut) throw Cut{};
      if (nested) inside(t, "inside the deletion");
    });
    note(QString("  -> %1").arg(d.deleted ? "deleted" : "kept"));
    if (!d.deleted) return;
    if (inWrite) return landed("a deletion");
    PreReceipt& p = m.pr[n];
    if (p.inTill) {
      finishing(n, now);
      ++m.retired[n];
      p.ties[0] = p.ties[1] = {Tie{}};
    } else {
      for (int i = 0; i < 2; ++i) p.ties[i] = released(p.ties[i], now[i]);
    }
    p.open = p.inTill = p.finished = false;
    p.lines.clear();
    p.rec = kNoRec;
    p.reads.clear();
    p.readsSure = true;
  }

  void typeAgain(Terminal& t, int n) {
    PreReceipt& p = m.pr[n];
    if (p.inTill) return;
    const bool opened = tills::openHeader(*t.data, qint16(n), "CLIENTE");
    note(QString("%1: pre-receipt %2 typed%3").arg(t.name).arg(n).arg(opened ? "" : ": already there"));
    if (inWrite) return landed("a new pre-receipt");
    if (opened && !p.open) {
      p.open = true;
      p.gen = ++m.gens;
    }
  }

  // A sending of `n` read the tickets, `now` standing, and found `ticket`
  // changed; `stop`: what stands is noted for every ticket (a sending of it
  // recorded before was ended); `priced`: its rows were read for a till.
  void toldChanged(int n, const QString& name, const int now[2], bool priced, int stop) {
    PreReceipt& p = m.pr[n];
    const int ticket = name == kTicketNames[1] ? 1 : 0;
    bool cause = false;
    for (const Tie& t : p.ties[ticket]) cause = cause || t.w == kAgain || (t.w > 0 && t.w != now[ticket]);
    const auto r = p.reads.find(ticket);
    cause = cause || ((p.rec & (kLive | kEnded)) && (!p.readsSure || (r != p.reads.end() && r->second != now[ticket])));
    if (!cause)
      return fail(QString("pre-receipt %1 was told to weigh %2 again, though its weighing stands").arg(n).arg(name));
    if (priced) {
      Ties broken;
      for (Tie t : p.ties[ticket]) {
        if (t.w > 0 && t.w != now[ticket]) {
          t.w = kAgain;
          t.found.insert(now[ticket]);
        }
        broken.insert(t);
      }
      p.ties[ticket] = broken;
      // A line read before its ticket, priced ahead of the changed one,
      // may have been tied to what stood then.
      maybeTaken(n, 1 - ticket, now, false);
    }
    if (stop == 0) return;
    for (int i = 0; i < 2; ++i) {
      const Ties s = stopped(p.ties[i], now[i], p.reads.count(i) && p.reads[i] != now[i]);
      if (stop == 2) p.ties[i] = s;
      else p.ties[i].insert(s.begin(), s.end());
    }
    if (p.rec & kLive) p.rec = (p.rec & ~kLive) | kEnded;
    normalize(p);
  }

  // A line of `ticket` written with nothing under its name, priced with
  // `now` standing, is tied to it unless another pre-receipt holds it;
  // `sure`: the pricing was committed.
  void maybeTaken(int n, int ticket, const int now[2], bool sure) {
    PreReceipt& p = m.pr[n];
    const int x = now[ticket];
    if (!names(p, ticket) || !x) return;
    const Holders h = holders(n, ticket, x);
    if (h.sure) return;
    Ties out;
    for (const Tie& t : p.ties[ticket]) {
      if (t.w != 0 && t.w != kNone) {
        out.insert(t);
        continue;
      }
      if (!sure || !h.may.empty()) out.insert(t);
      out.insert({x, t.found});
      m.tiedTo[x].insert({n, p.gen});
    }
    p.ties[ticket] = out;
  }

  // The sending of `n` is recorded: its rows were priced with `now` standing.
  void recorded(int n, const int now[2]) {
    PreReceipt& p = m.pr[n];
    p.reads.clear();
    p.readsSure = true;
    for (int i = 0; i < 2; ++i) {
      if (!names(p, i)) continue;
      maybeTaken(n, i, now, true);
      if (!narrow(p, i, [&](const Tie& t) { return t.w != kAgain && (t.w <= 0 || t.w == now[i]); }))
        return fail(QString("pre-receipt %1 was sent though its line of %2 was told to weigh again, or its weighing "
                            "was gone")
                        .arg(n)
                        .arg(kTicketNames[i]));
      bool read = false, bare = false;
      for (const Tie& t : p.ties[i]) (t.w > 0 ? read : bare) = true;
      if (read) p.reads[i] = now[i];
      if (read && bare) p.readsSure = false;
    }
    p.rec = kLive;
  }

  // What the sending came to; NoRows when it was switched off or failed.
  tilltransfer::Result send(Terminal& t, int n, int till, std::optional<Step> cut, bool nested) {
    tilltransfer::Request r = t.request(n, till);
    bool settled = false, marking = false;
    int atPrice[2] = {}, atMarking[2] = {};
    const bool before = (m.pr[n].rec & (kLive | kEnded)) != 0;
    const bool surely = !(m.pr[n].rec & kNoRec);
    r.at = [&](Step s) {
      if (s != Step::InTill) check();
      // An earlier sending bound for another till was ended there.
      if (s == Step::Settled && !inWrite && (m.pr[n].rec & kLive)) {
        m.pr[n].rec |= kNoRec | kEnded;
        normalize(m.pr[n]);
      }
      if (s == Step::Recorded) inWrite ? landed("a sending's record") : recorded(n, atPrice);
      if (s == Step::Marking) {
        marking = true;
        atMarking[0] = standing(0);
        atMarking[1] = standing(1);
      }
      if (s == Step::Marked && !inWrite) finishing(n, marking ? atMarking : atPrice);
      if (cut && s == *cut) throw Cut{};
      if (nested && s != Step::InTill) other(t, QString("at step %1").arg(int(s)));
      if (s == Step::Settled) {
        settled = true;
        atPrice[0] = standing(0);
        atPrice[1] = standing(1);
      }
    };
    QString what = QString("%1: send %2 to till %3%4").arg(t.name).arg(n).arg(till + 1).arg(modeName(modes[till]));
    if (cut) what += QString(", cut at step %1").arg(int(*cut));
    note(what);
    ++depth;
    std::optional<Outcome> o;
    bool switchedOff = false;
    tilltransfer::Result res;
    try {
      res = tilltransfer::transfer(t.data, r);
      --depth;
      note(QString("  -> %1 %2").arg(outcomeName(res.outcome), res.detail));
      o = res.outcome;
      if (res.outcome == Outcome::TicketChanged && !inWrite) {
        check();
        toldChanged(n, res.detail, atPrice, true, before ? (surely ? 2 : 1) : 0);
        return res;
      }
    } catch (const Cut&) {
      --depth;
      note("  -> switched off");
      switchedOff = true;
    } catch (const db::Error& e) {
      --depth;
      note("  -> failed: " + e.text());
    }
    if (inWrite) return res;
    check();
    PreReceipt& p = m.pr[n];
    const int now[2] = {standing(0), standing(1)};
    if (o == Outcome::Transferred || o == Outcome::Completed) {
      finishing(n, marking ? atMarking : now);
      return res;
    }
    if (switchedOff && *cut != Step::Settled) return res;  // the record stands as the step left it
    // Settled before it, or given up: maybe ended; still on its way when its
    // till can't be asked.
    p.rec |= kNoRec | kEnded;
    if (!o || o == Outcome::Unverified || o == Outcome::NotMarked || o == Outcome::Lost) p.rec |= kLive;
    normalize(p);
    // A change found in pricing may have been kept though the stop then
    // found the till unreachable.
    if (settled && o == Outcome::Unverified)
      for (int i = 0; i < 2; ++i) {
        if (!names(p, i)) continue;
        const Ties s = stopped(p.ties[i], atPrice[i], false);
        p.ties[i].insert(s.begin(), s.end());
        maybeTaken(n, i, atPrice, false);
      }
    return res;
  }

  tilltransfer::Result complete(Terminal& t, int n) {
    const int now[2] = {standing(0), standing(1)};
    const tilltransfer::Result res = tilltransfer::complete(t.data, qint16(n), t.opener());
    note(QString("%1: view of %2 opened: %3 %4").arg(t.name).arg(n).arg(outcomeName(res.outcome), res.detail));
    if (inWrite) {
      if (res.outcome == Outcome::Completed) landed("a sending's marks");
      return res;
    }
    check();
    PreReceipt& p = m.pr[n];
    if (res.outcome == Outcome::Completed) finishing(n, now);
    if (res.outcome == Outcome::TicketChanged) toldChanged(n, res.detail, now, false, 2);
    if (res.outcome == Outcome::NoRows && (p.rec & kLive)) {
      p.rec |= kNoRec | kEnded;
      normalize(p);
    }
    return res;
  }

  // Told ticket `named` changed, the clerk has its goods weighed again, and
  // maybe others, and reads the pre-receipt's labels anew.
  void weighAgain(Terminal& t, int n, const QString& named, bool nested) {
    note(QString("%1: the goods of %2 weighed again").arg(t.name).arg(n));
    const std::set<QString> lines = m.pr[n].lines;
    for (int i = 0; i < 2 && !failed; ++i) {
      for (const QString& code : lines)
        if (code.startsWith("99") && ticketOf(code) == i) {
          if (kTicketNames[i] == named || pick(2) == 0) scales(i, 0);
          scan(t, n, code, nested);
          break;
        }
    }
  }

  // The weighing whose ticket stands under the name now; 0: none.
  int standing(int ticket) {
    QFile f(ticketFile(kTicketNames[ticket]));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    for (int w = 1; w <= m.weighings; ++w)
      if (bytes == bytesOf(w)) return w;
    return 0;
  }

  void scales(int ticket, int how) {
    const QString file = ticketFile(kTicketNames[ticket]);
    const int now = standing(ticket);
    if (how == 0) {
      const int w = ++m.weighings;
      writeTicket(kTicketNames[ticket], bytesOf(w));
      m.under[ticket].push_back(w);
      m.appearances[w] = 1;
      note(QString("scales: weighing %1 under %2").arg(w).arg(kTicketNames[ticket]));
    } else if (how == 1 && now) {
      // The same bytes saved again, later.
      writeTicket(kTicketNames[ticket], bytesOf(now));
      QFile f(file);
      if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addSecs(60 + int(rng() % 600)), QFileDevice::FileModificationTime);
      note(QString("scales: weighing %1 saved again").arg(now));
    } else if (how == 3 && !m.under[ticket].empty()) {
      // Goods weighed alike: the bytes of a recent weighing, anew.
      const std::vector<int>& u = m.under[ticket];
      const int w = u[u.size() - 1 - size_t(pick(int(std::min<size_t>(u.size(), 3))))];
      if (w == now) return;
      writeTicket(kTicketNames[ticket], bytesOf(w));
      ++m.appearances[w];
      note(QString("scales: weighing %1 under %2 again, weighed alike").arg(w).arg(kTicketNames[ticket]));
    } else if (now) {
      QFile::remove(file);
      note(QString("%1 removed").arg(kTicketNames[ticket]));
    }
  }

  int pick(int n) { return int(rng() % unsigned(n)); }

  // One step drawn at random; `nested`: another terminal may act inside it.
  void randomStep(Terminal& t, bool nested) {
    const int k = pick(kNumbers);
    if (m.pr[m.slot[k]].inTill) {
      const int n = m.slot[k];
      // The back office deletes it and the number is typed again, or the
      // next customer takes a new number.
      if (pick(2) == 0) {
        erase(t, n, nested);
        if (!m.pr[n].inTill && pick(2) == 0) typeAgain(t, n);
        return;
      }
      m.slot[k] = m.next++;
      return typeAgain(t, m.slot[k]);
    }
    const int n = m.slot[k];
    const PreReceipt& p = m.pr[n];
    // Sent files appear on their own: the scales' own pace.
    if (standing(0) == 0 && pick(3) == 0) return scales(0, 0);
    switch (pick(14)) {
      case 0:
      case 1:
      case 2:
        if (!p.open) return typeAgain(t, n);
        return scan(t, n, kScaleCodes[pick(3)], nested);
      case 12: {
        // The line refused or stopped deleted and scanned again at once.
        std::vector<QString> scale;
        for (const QString& c : p.lines)
          if (c.startsWith("99")) scale.push_back(c);
        if (scale.empty()) return scales(pick(2), 0);
        const QString code = scale[size_t(pick(int(scale.size())))];
        deleteLine(t, n, code);
        return scan(t, n, code, nested);
      }
      case 13: {
        // The label read before the scales wrote its ticket.
        if (!p.open) return typeAgain(t, n);
        const int ticket = pick(2);
        scales(ticket, 2);
        scan(t, n, kScaleCodes[ticket == 1 ? 2 : pick(2)], nested);
        return scales(ticket, 0);
      }
      case 3:
        if (!p.open) return typeAgain(t, n);
        return scan(t, n, kOil, nested);
      case 4:
        if (p.lines.empty()) return p.open ? scan(t, n, kScaleCodes[pick(3)], nested) : typeAgain(t, n);
        return deleteLine(t, n, *std::next(p.lines.begin(), pick(int(p.lines.size()))));
      case 5:
        return pick(3) == 0 ? erase(t, n, nested) : typeAgain(t, n);
      case 6:
      case 7: {
        const std::optional<Step> cut =
            pick(3) == 0 ? std::optional<Step>(Step(pick(6))) : std::nullopt;
        const tilltransfer::Result res = send(t, n, pick(2), cut, nested && pick(2) == 0);
        if (res.outcome == Outcome::TicketChanged && pick(2) == 0) weighAgain(t, n, res.detail, nested);
        return;
      }
      case 8: {
        const tilltransfer::Result res = complete(t, n);
        if (res.outcome == Outcome::TicketChanged && pick(2) == 0) weighAgain(t, n, res.detail, nested);
        return;
      }
      default:
        return scales(pick(2), pick(4));
    }
  }

  // The other terminal acts while `self` stands half-way.
  void other(Terminal& self, const QString& where) {
    if (pick(3) != 0) return;
    note(QString("  (%1)").arg(where));
    ++depth;
    try {
      randomStep(&self == &a ? b : a, false);
    } catch (const db::Error& e) {
      note("  failed: " + e.text());
    } catch (const Cut&) {
    }
    --depth;
  }
  // The same inside `self`'s write of the data database: nothing the other
  // terminal writes there can be committed, and the model takes none of it.
  void landed(const QString& what) {
    fail(what + " of the other terminal was written inside a write of the data database");
  }
  void inside(Terminal& self, const QString& where) {
    ++inWrite;
    other(self, where);
    --inWrite;
  }

  // ---- the rules on money ----------------------------------------------------------

  void check() {
    if (failed) return;
    std::map<int, int> copies;
    std::map<int, std::vector<int>> charged;  // weighing: the pre-receipts charged it
    for (int t = 0; t < 2; ++t) {
      auto c = db::Database::openSeparate(kTillPaths[t]);
      db::Recordset rs = c->query("SELECT bnumer, tiporecord, eanrig, prezzo FROM movimentiT");
      for (const auto& row : rs.rows()) {
        const int n = int(row[0].toLongLong());
        if (row[1].toLongLong() == tills::kHeader) ++copies[n];
        if (row[2].toString() != kWeighedEan) continue;
        for (int w = 1; w <= m.weighings; ++w)
          if (qAbs(row[3].toDouble() - amountOf(w)) < 0.001) charged[w].push_back(n);
      }
    }
    std::map<int, std::set<int>> fresh;  // pre-receipt: the weighings first seen charged to it now
    for (const auto& [w, to] : charged) {
      if (int(to.size()) > m.appearances[w])
        return fail(QString("weighing %1 charged %2 times").arg(w).arg(to.size()));
      std::multiset<int> seen = m.judged[w];
      for (int n : to) {
        if (const auto it = seen.find(n); it != seen.end()) {
          seen.erase(it);
          continue;
        }
        if (!m.tiedTo[w].count({n, m.pr[n].gen}))
          return fail(QString("weighing %1 charged to pre-receipt %2, whose line was never written with it")
                          .arg(w)
                          .arg(n));
        m.judged[w].insert(n);
        fresh[n].insert(w);
      }
    }
    for (auto& [n, p] : m.pr) {
      if (copies[n] > m.retired[n] + 1)
        return fail(QString("pre-receipt %1 is in the tills %2 times").arg(n).arg(copies[n] - m.retired[n]));
      if (copies[n] == m.retired[n] || p.inTill) continue;
      if (!p.open) return fail(QString("pre-receipt %1 reached a till after it was deleted").arg(n));
      p.inTill = true;
      for (int i = 0; i < 2; ++i) {
        if (!names(p, i)) continue;
        if (!narrow(p, i, [&](const Tie& t) { return t.w == 0 || t.w == kNone || (t.w > 0 && fresh[n].count(t.w)); }))
          return fail(QString("pre-receipt %1 went without its weighing of %2, or without the new weighing it was "
                              "told to make")
                          .arg(n)
                          .arg(kTicketNames[i]));
      }
    }
  }

  void run(unsigned s) {
    seed = s;
    rng.seed(s);
    reset();
    for (int n : m.slot) typeAgain(a, n);
    const int steps = 20 + pick(30);
    for (int i = 0; i < steps && !failed; ++i) {
      // The tills as they answer for this step.
      for (int t = 0; t < 2; ++t) {
        const int r = pick(12);
        modes[t] = r == 0 ? Mode::Busy : r == 1 ? Mode::ReadOnly : r == 2 ? Mode::Missing : Mode::Normal;
      }
      std::vector<sqlite3*> holders;
      for (int t = 0; t < 2; ++t) {
        if (modes[t] != Mode::Busy) continue;
        sqlite3* h = nullptr;
        sqlite3_open_v2(drives::localPath(kTillPaths[t]).toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        holders.push_back(h);
      }
      // For a while, no ticket the program read can be deleted.
      if (m.stuck ? pick(4) == 0 : pick(8) == 0) {
        m.stuck = !m.stuck;
        scaleticket::setRemover(m.stuck ? &cannotDelete : nullptr);
        note(m.stuck ? "(no ticket can be deleted from now on)" : "(tickets can be deleted again)");
      }
      try {
        randomStep(pick(4) == 0 ? b : a, true);
      } catch (const db::Error& e) {
        note("failed: " + e.text());
      } catch (const Cut&) {
      }
      for (sqlite3* h : holders) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
      }
      check();
    }
  }

  int saved = db::Database::busyTimeout();
  std::vector<std::shared_ptr<db::Database>> tills;
  Mode modes[2] = {Mode::Normal, Mode::Normal};
  Terminal a{"A", nullptr, modes};
  Terminal b{"B", nullptr, modes};
  Model m;
  QStringList log;
  bool failed = false;
  unsigned seed = 0;
  int depth = 0;
  int inWrite = 0;
  std::mt19937 rng;
};

TEST_F(Weighings, AWeighingIsChargedOnceAndOnlyToThePreReceiptItWasWrittenOn) {
  a.data = data();
  b.data = db::Database::openSeparate(TestDrive::dataPath);
  sqlite3_busy_timeout(b.data->handle(), kShortWait);
  for (const auto& d : {a.data, b.data}) d->execute("PRAGMA synchronous = OFF");
  std::vector<unsigned> seeds;
  if (const QByteArray one = qgetenv("SHOPFLOOR_RANDOM_SEED"); !one.isEmpty()) {
    seeds.push_back(one.toUInt());
  } else {
    const int count = qEnvironmentVariableIsSet("SHOPFLOOR_RANDOM_SEEDS") ? qEnvironmentVariableIntValue("SHOPFLOOR_RANDOM_SEEDS") : 300;
    for (int s = 1; s <= count; ++s) seeds.push_back(unsigned(s));
  }
  testing::internal::CaptureStderr();  // the failures the tills report
  for (unsigned s : seeds) {
    run(s);
    if (failed) break;
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
