// Random sequences of what staff, the scales and the tills do to a few
// pre-receipts that share scale tickets' names, from two terminals, with
// programs stopped half-way; after every step the money is checked: a
// weighing is charged at most once, and only to a pre-receipt whose scale
// line was written while it stood under its name; a pre-receipt reaches one
// till once, with every weighing its lines were written with and none it was
// told to weigh again.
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
constexpr int kShortWait = 20;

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

bool cannotDelete(const QString&) { return false; }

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
          return c;
        }
      }
    };
  }
};

// What the test knows from outside: which weighing stands under each name,
// and what was written on each pre-receipt while which weighing stood.
struct Model {
  int weighings = 0;
  // What stood under each name, one entry a change (0: nothing), as seen
  // between steps and at each step of a sending.
  std::vector<int> history[2];
  std::set<int> judged;       // weighings whose charge was found right
  std::map<int, std::set<int>> tiedTo;  // weighing: the pre-receipts whose line was written with it
  struct PreReceipt {
    bool open = false;
    bool inTill = false;
    std::set<QString> lines;  // codes
    // Per ticket: the weighing its lines were written with (0: none stood),
    // kAgain once told to weigh again; absent without a line.
    std::map<int, int> tie;
    // Per ticket: what it was told stands there instead of its own weighing,
    // whatever is deleted and typed again under its number.
    std::map<int, std::set<int>> notMine;
  };
  std::map<int, PreReceipt> pr;  // by number
  // The pre-receipts staff work on; once one is in a till, the next
  // customer's takes a new number in its place.
  int slot[kNumbers] = {1, 2, 3};
  int next = kNumbers + 1;
};
constexpr int kAgain = -1;

class Weighings : public TillsTest {
 protected:
  void SetUp() override {
    db::Database::setBusyTimeout(kShortWait);
    for (const QString& p : kTillPaths) tills.push_back(till(tills.size() + 1, p));
    data()->insert("codean", {{"eanare", kWeighedEan}, {"codare", 10}, {"codbil", "000123"},
                              {"desart", "PROSCIUTTO CRUDO"}});
  }
  void TearDown() override { db::Database::setBusyTimeout(saved); }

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
  }

  void note(const QString& s) { log << QString(depth * 2, ' ') + s; }
  void fail(const QString& why) {
    if (failed) return;
    failed = true;
    ADD_FAILURE() << "seed " << seed << ": " << why.toStdString() << "\nsteps:\n"
                  << log.join('\n').toStdString();
  }

  // ---- the steps -----------------------------------------------------------------

  QString refusalName(const tilltransfer::LineWrite& w) {
    if (w.held) return "held";
    using Why = tilltransfer::LineRefusal::Why;
    switch (w.refused.why) {
      case Why::None: return "written";
      case Why::NotWeighedAgain: return "refused: another customer's";
      case Why::Gone: return "refused: gone";
      case Why::OtherPreReceipt: return QString("refused: pre-receipt %1's").arg(w.refused.other);
    }
    return "?";
  }

  void scan(Terminal& t, int n, const QString& code) {
    const bool scale = code.startsWith("99");
    const int ticket = scale ? ticketOf(code) : -1;
    const int before = scale ? standing(ticket) : 0;
    const tilltransfer::LineWrite w = tilltransfer::writeLine(t.data, qint16(n), code, [&] {
      if (TestDrive::count(t.data, "scontrini", "oper = ? AND eanrig = ?", {n, code}) == 0)
        t.data->insert("scontrini", {{"oper", n}, {"eanrig", code}, {"codope", tills::kLine}, {"trx", "P"},
                                     {"descrizione", scale ? "ARTICOLO BILANCIA" : "OLIO"}, {"quantita", 1.0},
                                     {"colli", 1.0}, {"prezzo", scale ? 0.0 : 3.0}});
    });
    note(QString("%1: scan %2 on %3: %4%5")
             .arg(t.name, code)
             .arg(n)
             .arg(refusalName(w))
             .arg(scale ? QString(" (weighing %1 stands)").arg(before) : QString()));
    Model::PreReceipt& p = m.pr[n];
    if (w.written() && scale) {
      const auto tie = p.tie.find(ticket);
      // Whatever first stood in place of its weighing was noted as another
      // customer's when the line's weighing was first found gone; only what
      // has stood there alone since is surely that.
      if (tie != p.tie.end() && tie->second > 0 && tie->second != before && aloneSince(ticket, tie->second) == before)
        fail(QString("pre-receipt %1's line of weighing %2, gone from under its name, was written again with %3")
                 .arg(n)
                 .arg(tie->second)
                 .arg(before));
      if (tie != p.tie.end() && tie->second == kAgain && before == 0)
        fail(QString("pre-receipt %1's line, told to weigh again, was written again with no weighing").arg(n));
      if (p.notMine[ticket].count(before))
        fail(QString("pre-receipt %1 took weighing %2, which it was told is another customer's").arg(n).arg(before));
      for (const auto& [q, other] : m.pr) {
        const auto held = other.tie.find(ticket);
        if (q != n && before && other.open && !other.inTill && held != other.tie.end() && held->second == before)
          fail(QString("weighing %1 written on pre-receipt %2 while pre-receipt %3 holds it").arg(before).arg(n).arg(q));
      }
    }
    if (w.written()) {
      if (!p.open) fail(QString("a line was written on pre-receipt %1, which is not open").arg(n));
      p.lines.insert(code);
      if (scale) {
        p.tie[ticket] = before;
        if (before) m.tiedTo[before].insert(n);
      }
    } else if (scale && (w.refused.why == tilltransfer::LineRefusal::Why::NotWeighedAgain ||
                         w.refused.why == tilltransfer::LineRefusal::Why::Gone)) {
      if (p.tie.count(ticket)) p.tie[ticket] = kAgain;
      if (before && w.refused.why == tilltransfer::LineRefusal::Why::NotWeighedAgain) p.notMine[ticket].insert(before);
    }
  }

  void deleteLine(Terminal& t, int n, const QString& code) {
    bool held = false;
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
    if (held) return;
    Model::PreReceipt& p = m.pr[n];
    p.lines.erase(code);
    if (code.startsWith("99")) {
      const int ticket = ticketOf(code);
      bool named = false;
      for (const QString& c : p.lines) named = named || (c.startsWith("99") && ticketOf(c) == ticket);
      if (!named) p.tie.erase(ticket);
    }
  }

  void erase(Terminal& t, int n, bool nested) {
    // Inside its write of the data database: switched off there, or another
    // terminal acting meanwhile.
    const bool cut = pick(4) == 0;
    note(QString("%1: delete pre-receipt %2%3").arg(t.name).arg(n).arg(cut ? ", switched off before its rows go" : ""));
    const tilltransfer::Deletion d = tilltransfer::erase(t.data, qint16(n), t.opener(), [&] {
      if (cut) throw Cut{};
      if (nested) other("inside the deletion");
    });
    note(QString("  -> %1").arg(d.deleted ? "deleted" : "kept"));
    if (!d.deleted) return;
    Model::PreReceipt& p = m.pr[n];
    p.open = false;
    p.lines.clear();
    p.tie.clear();
  }

  void typeAgain(Terminal& t, int n) {
    Model::PreReceipt& p = m.pr[n];
    if (p.inTill) return;
    const bool opened = tills::openHeader(*t.data, qint16(n), "CLIENTE");
    note(QString("%1: pre-receipt %2 typed%3").arg(t.name).arg(n).arg(opened ? "" : ": already there"));
    if (opened) p.open = true;
  }

  void told(int n, const QString& ticketName) {
    for (int i = 0; i < 2; ++i)
      if (kTicketNames[i] == ticketName && m.pr[n].tie.count(i)) m.pr[n].tie[i] = kAgain;
  }

  void send(Terminal& t, int n, int till, std::optional<Step> cut, bool nested) {
    tilltransfer::Request r = t.request(n, till);
    r.at = [&](Step s) {
      if (s != Step::InTill) check();
      if (cut && s == *cut) throw Cut{};
      if (nested && s != Step::InTill) other(QString("at step %1").arg(int(s)));
    };
    QString what = QString("%1: send %2 to till %3%4").arg(t.name).arg(n).arg(till + 1).arg(modeName(modes[till]));
    if (cut) what += QString(", cut at step %1").arg(int(*cut));
    note(what);
    ++depth;
    try {
      const tilltransfer::Result res = tilltransfer::transfer(t.data, r);
      --depth;
      note(QString("  -> %1 %2").arg(outcomeName(res.outcome), res.detail));
      if (res.outcome == Outcome::TicketChanged) told(n, res.detail);
    } catch (const Cut&) {
      --depth;
      note("  -> switched off");
    } catch (const db::Error& e) {
      --depth;
      note("  -> failed: " + e.text());
    }
  }

  void complete(Terminal& t, int n) {
    const tilltransfer::Result res = tilltransfer::complete(t.data, qint16(n), t.opener());
    note(QString("%1: view of %2 opened: %3 %4").arg(t.name).arg(n).arg(outcomeName(res.outcome), res.detail));
    if (res.outcome == Outcome::TicketChanged) told(n, res.detail);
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
      note(QString("scales: weighing %1 under %2").arg(w).arg(kTicketNames[ticket]));
    } else if (how == 1 && now) {
      // The same bytes saved again, later.
      writeTicket(kTicketNames[ticket], bytesOf(now));
      QFile f(file);
      if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addSecs(60 + int(rng() % 600)), QFileDevice::FileModificationTime);
      note(QString("scales: weighing %1 saved again").arg(now));
    } else if (now) {
      QFile::remove(file);
      note(QString("%1 removed").arg(kTicketNames[ticket]));
    }
  }

  int pick(int n) { return int(rng() % unsigned(n)); }

  // One step drawn at random; `nested`: inside another terminal's sending.
  void randomStep(Terminal& t, bool nestedSend) {
    const int k = pick(kNumbers);
    if (m.pr[m.slot[k]].inTill) {
      m.slot[k] = m.next++;
      return typeAgain(t, m.slot[k]);
    }
    const int n = m.slot[k];
    Model::PreReceipt& p = m.pr[n];
    // Sent files appear on their own: the scales' own pace.
    if (standing(0) == 0 && pick(3) == 0) return scales(0, 0);
    switch (pick(13)) {
      case 0:
      case 1:
      case 2:
        if (!p.open) return typeAgain(t, n);
        return scan(t, n, kScaleCodes[pick(3)]);
      case 12: {
        // The line refused or stopped deleted and scanned again at once.
        std::vector<QString> scale;
        for (const QString& c : p.lines)
          if (c.startsWith("99")) scale.push_back(c);
        if (scale.empty()) return scales(pick(2), 0);
        const QString code = scale[size_t(pick(int(scale.size())))];
        deleteLine(t, n, code);
        return scan(t, n, code);
      }
      case 3:
        if (!p.open) return typeAgain(t, n);
        return scan(t, n, kOil);
      case 4:
        if (p.lines.empty()) return p.open ? scan(t, n, kScaleCodes[pick(3)]) : typeAgain(t, n);
        return deleteLine(t, n, *std::next(p.lines.begin(), pick(int(p.lines.size()))));
      case 5:
        return pick(3) == 0 ? erase(t, n, nestedSend) : typeAgain(t, n);
      case 6:
      case 7: {
        const std::optional<Step> cut =
            pick(3) == 0 ? std::optional<Step>(Step(pick(6))) : std::nullopt;
        return send(t, n, pick(2), cut, nestedSend && pick(2) == 0);
      }
      case 8:
        return complete(t, n);
      default:
        return scales(pick(2), pick(3));
    }
  }

  // Another terminal acts while a sending stands at step `s`.
  void other(const QString& where) {
    if (pick(3) != 0) return;
    note(QString("  (%1)").arg(where));
    ++depth;
    try {
      randomStep(b, false);
    } catch (const db::Error& e) {
      note("  failed: " + e.text());
    } catch (const Cut&) {
    }
    --depth;
  }

  // ---- the rules ---------------------------------------------------------------

  void seen() {
    for (int t = 0; t < 2; ++t)
      if (m.history[t].empty() || m.history[t].back() != standing(t)) m.history[t].push_back(standing(t));
  }
  // What alone has stood under the name since weighing `w` left it; -1 when
  // more than one thing has, or `w` still stands.
  int aloneSince(int ticket, int w) {
    seen();
    const std::vector<int>& h = m.history[ticket];
    const auto last = std::find(h.rbegin(), h.rend(), w);
    if (last == h.rend() || last == h.rbegin()) return -1;
    return last - h.rbegin() == 1 ? h.back() : -1;
  }

  void check() {
    if (failed) return;
    seen();
    std::map<int, int> copies;
    std::map<int, std::vector<std::pair<int, int>>> charged;  // weighing: (pre-receipt, till)
    for (int t = 0; t < 2; ++t) {
      auto c = db::Database::openSeparate(kTillPaths[t]);
      db::Recordset rs = c->query("SELECT bnumer, tiporecord, eanrig, prezzo FROM movimentiT");
      for (const auto& row : rs.rows()) {
        const int n = int(row[0].toLongLong());
        if (row[1].toLongLong() == tills::kHeader) ++copies[n];
        if (row[2].toString() != kWeighedEan) continue;
        for (int w = 1; w <= m.weighings; ++w)
          if (qAbs(row[3].toDouble() - amountOf(w)) < 0.001) charged[w].push_back({n, t + 1});
      }
    }
    for (const auto& [w, to] : charged) {
      if (to.size() > 1) return fail(QString("weighing %1 charged %2 times").arg(w).arg(to.size()));
      if (m.judged.count(w)) continue;
      const int n = to[0].first;
      if (!m.tiedTo[w].count(n))
        return fail(QString("weighing %1 charged to pre-receipt %2, whose line was never written with it")
                        .arg(w)
                        .arg(n));
      m.judged.insert(w);
    }
    for (auto& [n, p] : m.pr) {
      if (copies[n] > 1) return fail(QString("pre-receipt %1 is in the tills %2 times").arg(n).arg(copies[n]));
      if (copies[n] == 0 || p.inTill) continue;
      p.inTill = true;
      p.notMine.clear();
      for (const auto& [ticket, w] : p.tie) {
        if (w == kAgain)
          return fail(QString("pre-receipt %1 went without the new weighing of %2 it was told to make")
                          .arg(n)
                          .arg(kTicketNames[ticket]));
        if (w == 0) continue;
        bool mine = false;
        for (const auto& c : charged[w]) mine = mine || c.first == n;
        if (!mine)
          return fail(QString("pre-receipt %1 went without weighing %2, which its line was written with")
                          .arg(n)
                          .arg(w));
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
      // Now and then a ticket the program read can't be deleted.
      const bool stuck = pick(6) == 0;
      if (stuck) {
        scaleticket::setRemover(&cannotDelete);
        note("(no ticket can be deleted)");
      }
      try {
        randomStep(pick(4) == 0 ? b : a, true);
      } catch (const db::Error& e) {
        note("failed: " + e.text());
      } catch (const Cut&) {
      }
      scaleticket::setRemover(nullptr);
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
  std::mt19937 rng;
};

TEST_F(Weighings, AWeighingIsChargedOnceAndOnlyToThePreReceiptItWasWrittenOn) {
  a.data = data();
  b.data = db::Database::openSeparate(TestDrive::dataPath);
  sqlite3_busy_timeout(b.data->handle(), kShortWait);
  std::vector<unsigned> seeds;
  if (const QByteArray one = qgetenv("SHOPFLOOR_RANDOM_SEED"); !one.isEmpty()) {
    seeds.push_back(one.toUInt());
  } else {
    const int count = qEnvironmentVariableIsSet("SHOPFLOOR_RANDOM_SEEDS") ? qEnvironmentVariableIntValue("SHOPFLOOR_RANDOM_SEEDS") : 100;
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
