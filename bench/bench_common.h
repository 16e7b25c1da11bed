#pragma once
// What the benchmarks share: the program started as a terminal runs it, on a
// demo drive of a store's size (built here, or copied from one built by
// `shopfloor-demo FOLDER --size big`) as drive C, raw SQLite helpers and the
// working lists for the baselines, and the figures they print: every timed run is
// kept, and the summary gives min / median / max of each side and the ratio
// of the medians, over every round and round by round. The rounds run the
// program's side and the raw side one after the other, so that both see the
// same load on the machine.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/drives.h"
#include "data/modulo1.h"
#include "demo/demo.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace bench {

// ---- options ----------------------------------------------------------------

struct Options {
  QString drive;  // a built big demo drive to copy; empty: build one
  int rounds = 3;
};

// Takes `--drive=FOLDER` and `--rounds=N` out of the arguments, leaving the
// rest for Google Benchmark.
inline Options takeOptions(int& argc, char** argv) {
  Options o;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--drive=", 8) == 0) o.drive = QString::fromLocal8Bit(argv[i] + 8);
    else if (std::strncmp(argv[i], "--rounds=", 9) == 0) o.rounds = std::max(1, std::atoi(argv[i] + 9));
    else argv[out++] = argv[i];
  }
  argc = out;
  return o;
}

// ---- the demo drive -------------------------------------------------------------

inline bool copyFolder(const QString& from, const QString& to) {
  QDir src(from);
  if (!src.exists() || !QDir().mkpath(to)) return false;
  for (const QString& f : src.entryList(QDir::Files)) {
    QFile::remove(to + "/" + f);
    if (!QFile::copy(from + "/" + f, to + "/" + f)) return false;
  }
  for (const QString& d : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (!copyFolder(from + "/" + d, to + "/" + d)) return false;
  return true;
}

// Drive C's folder under `dir`: a copy of `built` when given (the benchmarks
// write to it), otherwise a new demo drive of that size.
inline QString makeDrive(const QTemporaryDir& dir, const QString& name, const QString& built, int articles,
                         int eans) {
  const QString folder = dir.path() + "/" + name;
  QElapsedTimer t;
  t.start();
  if (!built.isEmpty()) {
    if (!copyFolder(built, folder)) {
      std::fprintf(stderr, "cannot copy the drive %s\n", qPrintable(built));
      std::exit(2);
    }
    std::printf("drive %s: copied from %s in %.1f s\n", qPrintable(name), qPrintable(built), t.elapsed() / 1000.0);
  } else {
    demo::build(folder, articles, eans);
    std::printf("drive %s: %d articles built in %.1f s\n", qPrintable(name), articles, t.elapsed() / 1000.0);
  }
  return folder;
}

inline QString dataFile(const QString& drive) { return drive + "/vimbo/dati.mdb"; }
inline QString orderFile(const QString& drive) { return drive + "/vimbo/ordini.mdb"; }

// ---- the program ----------------------------------------------------------------

// Qt as a terminal runs it, off screen unless a platform is named. Before
// anything else in main: `argc` must outlive the application.
inline std::unique_ptr<QApplication> startApp(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  auto app = std::make_unique<QApplication>(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  return app;
}

// Where the login leaves the databases: the store's keeps the orders in
// their own file, the supplier's has every path on the data database.
enum class Login { Store, Supplier };

// Drive C is `drive`, the terminal's current drive, user 1 logged in.
inline void useDrive(const QString& drive, Login login = Login::Store) {
  drives::setDriveFolder('C', drive);
  drives::setCurrentDrive("c:");
  Modulo1.utente = 1;
  Modulo1.unita = "c:";
  Modulo1.dbdati = "C:\\vimbo\\dati.mdb";
  Modulo1.dbord = Modulo1.dbconf = login == Login::Supplier ? Modulo1.dbdati : QString("C:\\vimbo\\ordini.mdb");
}

inline int& boxesShown() {
  static int n = 0;
  return n;
}

// A box during a run is recorded and answered at once, never a window to
// wait on; the first one is told on stderr unless boxes are expected.
inline void answerBoxes(bool tell = true) {
  forms::setMsgBoxResponder([tell](const forms::MsgBoxCall& call) {
    if (!boxesShown()++ && tell) std::fprintf(stderr, "message box: %s\n", qPrintable(call.text));
    return int(forms::vbOK);
  });
}

inline void printBoxesShown() {
  if (boxesShown()) std::printf("message boxes shown: %d\n", boxesShown());
}

// Unloaded and gone, as when staff leave the screen.
inline void close(forms::Form* f) {
  f->unload();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- raw SQLite ---------------------------------------------------------------

struct Raw {
  sqlite3* h = nullptr;
  explicit Raw(const QString& file) {
    // Opened as the program opens its databases.
    if (sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(h));
      std::exit(2);
    }
    sqlite3_busy_timeout(h, 30000);
  }
  ~Raw() { sqlite3_close_v2(h); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  void exec(const char* sql) const {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
      sqlite3_free(err);
      std::exit(2);
    }
  }
  sqlite3_stmt* prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
      std::exit(2);
    }
    return st;
  }
  void step(sqlite3_stmt* st) const {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      std::fprintf(stderr, "%s: %s\n", sqlite3_sql(st), sqlite3_errmsg(h));
      std::exit(2);
    }
  }
  // The first column of the first row, as a whole number (0 without a row).
  qint64 scalar(const char* sql, std::initializer_list<qint64> params = {}) const {
    sqlite3_stmt* st = prepare(sql);
    int i = 0;
    for (qint64 p : params) sqlite3_bind_int64(st, ++i, p);
    step(st);
    const qint64 n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
};

inline void bindText(sqlite3_stmt* st, int i, const QString& s) {
  const QByteArray b = s.toUtf8();
  sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

inline QString column(sqlite3_stmt* st, int c) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

// Reads the current row the way a program does: each column in its own type.
inline void readRow(sqlite3_stmt* st) {
  for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
      case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
      case SQLITE_TEXT:
        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
        break;
      default: break;
    }
  }
}

// The first column of every row of a query, as text.
inline std::vector<QString> texts(const Raw& r, const char* sql) {
  std::vector<QString> out;
  sqlite3_stmt* st = r.prepare(sql);
  while (sqlite3_step(st) == SQLITE_ROW)
    out.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  sqlite3_finalize(st);
  return out;
}

// The order entry's working list as it leaves it: `rows` rows of one
// department in `ordine`, the i-th with the EAN `ean(i)`; nothing else.
inline void fillOrderList(const QString& file, int rows, const std::function<QString(int)>& ean,
                          const char* department) {
  Raw r(file);
  r.exec("BEGIN");
  r.exec("DELETE FROM ordine");
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO ordine (codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, quantita, iva, desfor, "
      "desgru, tipord) VALUES (0, ?, ?, 'CT', 1.25, ?, 6, ?, '10', '.', '.', ?)");
  for (int i = 0; i < rows; ++i) {
    sqlite3_reset(st);
    bindText(st, 1, ean(i));
    bindText(st, 2, QString("ARTICOLO %1").arg(i));
    sqlite3_bind_double(st, 3, 1 + i % 7);
    sqlite3_bind_double(st, 4, 6 * (1 + i % 7));
    bindText(st, 5, department);
    r.step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

// An article of the price list with one of its 13-digit EANs.
struct Article {
  qlonglong code = 0;
  QString ean, desart, umart, ivart, desgru;
  double imbart = 0, przart = 0, cofart = 0, cosmp = 0;
};

// `n` articles spread over the whole file, as a walk along the shelves finds
// them: lookups and updates land all over the tables.
inline std::vector<Article> spreadArticles(const QString& dataFile, int n) {
  const Raw r(dataFile);
  sqlite3_stmt* q = r.prepare(
      "SELECT c.eanare, l.codart, l.desart, l.umart, l.ivart, l.desgru, l.imbart, l.przart, l.cofart, l.cosmp "
      "FROM codean c JOIN listi01 l ON l.codart = c.codare WHERE length(c.eanare) = 13 AND c.rowid % 13 = 0 "
      "ORDER BY (c.rowid * 7919) % 300007 LIMIT ?");
  sqlite3_bind_int(q, 1, n);
  std::vector<Article> out;
  while (sqlite3_step(q) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(q, 1), column(q, 0), column(q, 2), column(q, 3), column(q, 4), column(q, 5),
                   sqlite3_column_double(q, 6), sqlite3_column_double(q, 7), sqlite3_column_double(q, 8),
                   sqlite3_column_double(q, 9)});
  sqlite3_finalize(q);
  return out;
}

// A supplier working list's row: the article and its packs.
struct ListRow {
  Article article;
  double colli = 0;
};

// A supplier's working list as its entry leaves it in `table`, for the first
// supplier; with `operators` the rows are three operators' (`carico`).
inline void fillSupplierList(const QString& file, const char* table, const std::vector<ListRow>& rows,
                             bool operators) {
  const Raw r(file);
  r.exec("BEGIN");
  r.exec(("DELETE FROM " + std::string(table)).c_str());
  const std::string insert = "INSERT INTO " + std::string(table) +
                             " (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, iva, desfor, "
                             "codfor, desgru" +
                             (operators ? ", oper" : "") + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, " +
                             "'CASEIFICIO VALLE VERDE', 1, ?" + (operators ? ", ?" : "") + ")";
  sqlite3_stmt* st = r.prepare(insert.c_str());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Article& a = rows[i].article;
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, a.code);
    bindText(st, 2, a.ean);
    bindText(st, 3, a.desart.left(35));
    bindText(st, 4, a.umart);
    sqlite3_bind_double(st, 5, a.przart);
    sqlite3_bind_double(st, 6, rows[i].colli);
    sqlite3_bind_double(st, 7, rows[i].colli * a.imbart);
    sqlite3_bind_double(st, 8, a.imbart);
    bindText(st, 9, a.ivart);
    bindText(st, 10, a.desgru.left(20));
    if (operators) sqlite3_bind_int(st, 11, 1 + int(i % 3));
    r.step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

// ---- figures -------------------------------------------------------------------

class Figures {
 public:
  void newRound() { ++round_; }
  void add(const std::string& name, double ms) {
    all_[name].push_back(ms);
    rounds_[name][round_].push_back(ms);
  }
  void addValue(const std::string& name, double v) { values_[name].push_back(v); }

  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double median(const std::string& name) const {
    auto it = all_.find(name);
    return it == all_.end() ? 0 : median(it->second);
  }

  double valueMedian(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0 : median(it->second);
  }

  // "name   min / median / max  (runs)" for every timed set, in milliseconds.
  void printTimes() const {
    std::printf("\n%-44s %10s %10s %10s %6s\n", "ms", "min", "median", "max", "runs");
    for (const auto& [name, v] : all_) {
      const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
      std::printf("%-44s %10.3f %10.3f %10.3f %6zu\n", name.c_str(), *lo, median(v), *hi, v.size());
    }
    for (const auto& [name, v] : values_) {
      const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
      std::printf("%-44s %10.1f %10.1f %10.1f %6zu\n", name.c_str(), *lo, median(v), *hi, v.size());
    }
  }

  // The ratio of the medians, over every run and round by round; checked
  // against the goal when there is one (goal > 0).
  void printRatio(const std::string& program, const std::string& raw, double goal) const {
    const double p = median(program), r = median(raw);
    if (p <= 0 || r <= 0) {
      std::printf("%s / %s: no figures\n", program.c_str(), raw.c_str());
      return;
    }
    std::printf("%s / %s: %.2f times", program.c_str(), raw.c_str(), p / r);
    if (goal > 0) std::printf(" (goal at most %.1f: %s)", goal, p / r <= goal ? "met" : "NOT met");
    auto pr = rounds_.find(program), rr = rounds_.find(raw);
    if (pr != rounds_.end() && rr != rounds_.end()) {
      std::printf("; by round:");
      for (const auto& [round, v] : pr->second)
        if (auto it = rr->second.find(round); it != rr->second.end())
          std::printf(" %.2f", median(v) / median(it->second));
    }
    std::printf("\n");
  }

  void printLimit(const std::string& name, double limitMs) const {
    const double m = median(name);
    std::printf("%s: median %.3f ms (goal under %.1f ms: %s)\n", name.c_str(), m, limitMs,
                m > 0 && m < limitMs ? "met" : "NOT met");
  }

 private:
  int round_ = 0;
  std::map<std::string, std::vector<double>> all_;
  std::map<std::string, std::map<int, std::vector<double>>> rounds_;
  std::map<std::string, std::vector<double>> values_;
};

// Runs every selected benchmark `rounds` times, each round after the other.
inline void runRounds(Figures& f, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    f.newRound();
    benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&console);
  }
}

// What a benchmark's main sets up first and ends with: the program, the
// options, the selected benchmarks, the drive's folder.
class Run {
 public:
  Run(int& argc, char** argv) : app_(startApp(argc, argv)), options_(takeOptions(argc, argv)) {
    benchmark::Initialize(&argc, argv);
  }
  ~Run() { benchmark::Shutdown(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // A store's size (200 000 articles, 300 000 EANs) as drive C.
  QString bigDrive(Login login = Login::Store) {
    const QString drive = makeDrive(dir_, "big", options_.drive, 200000, 300000);
    useDrive(drive, login);
    return drive;
  }
  // Every selected benchmark, round after round; then the times under `title`.
  void measure(Figures& f, const QString& title) const {
    runRounds(f, options_.rounds);
    std::printf("\n%s\n", qPrintable(title));
    f.printTimes();
    std::printf("\n");
  }
  QTemporaryDir& dir() { return dir_; }

 private:
  std::unique_ptr<QApplication> app_;
  Options options_;
  QTemporaryDir dir_;
};

// A posting's benchmark: each iteration runs the program's side and the raw
// side, in turn first, so that the ratio compares the two under the same load
// on the machine. A side returns its milliseconds, or sets `error`.
struct Side {
  std::string name;
  std::function<double(std::string& error)> run;
};

inline void runPaired(benchmark::State& state, Figures& f, const Side& program, const Side& raw) {
  int i = 0;
  for (auto _ : state) {
    std::string error;
    double p = 0, r = 0;
    if (i++ % 2) {
      p = program.run(error);
      if (error.empty()) r = raw.run(error);
    } else {
      r = raw.run(error);
      if (error.empty()) p = program.run(error);
    }
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(p / 1000);
    state.counters["raw_ms"] = r;
    f.add(program.name, p);
    f.add(raw.name, r);
  }
}

}  // namespace bench
