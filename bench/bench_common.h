#pragma once
// What the benchmarks share: a demo drive of a store's size (built here, or
// copied from one built by `shopfloor-demo FOLDER --size big`), raw SQLite
// helpers for the baselines, and the figures they print: every timed run is
// kept, and the summary gives min / median / max of each side and the ratio
// of the medians, over every round and round by round. The rounds run the
// program's side and the raw side one after the other, so that both see the
// same load on the machine.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "demo/demo.h"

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
};

inline void bindText(sqlite3_stmt* st, int i, const QString& s) {
  const QByteArray b = s.toUtf8();
  sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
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

}  // namespace bench
