// Shelf labels on a store's worth of data (a demo drive of 200 000 articles
// and 300 000 EANs): clearing the marks of every EAN row through the label
// menu against raw SQLite running the same update in one transaction, and
// opening the list of marked labels over 10 000 marks against raw SQLite
// reading the same rows. Prints min, median and max of each at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/drives.h"
#include "data/modulo1.h"
#include "demo/demo.h"
#include "labels/velto07.h"
#include "labels/velto10.h"
#include "platform/msgbox.h"

namespace {

constexpr int kArticles = 200000;
constexpr int kEans = 300000;
constexpr int kListMarks = 10000;

QTemporaryDir* g_dir = nullptr;
std::map<std::string, std::vector<double>> g_ms;  // every timed run, by name
int g_messages = 0;

QString dataFile() { return g_dir->path() + "/c/vimbo/dati.mdb"; }

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Raw {
  sqlite3* h = nullptr;
  Raw() {
    sqlite3_open_v2(dataFile().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 5000);
  }
  ~Raw() { sqlite3_close(h); }
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
      sqlite3_free(err);
      std::abort();
    }
  }
  long long count(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  }
};

void markEveryRow() { Raw().exec("UPDATE codean SET flagean = 'S', sta_eti = 'S', neti = 1"); }

void setUp() {
  g_dir = new QTemporaryDir;
  const QString c = g_dir->path() + "/c";
  QElapsedTimer t;
  t.start();
  demo::build(c, kArticles, kEans);
  std::printf("demo drive built in %.1f s\n", t.nsecsElapsed() / 1e9);
  drives::setDriveFolder('C', c);
  drives::setCurrentDrive("c:");
  Modulo1.utente = 1;
  Modulo1.dbdati = "C:\\vimbo\\dati.mdb";
  Modulo1.dbord = "C:\\vimbo\\ordini.mdb";
  forms::setMsgBoxResponder([](const forms::MsgBoxCall& call) {
    if (!g_messages++) std::fprintf(stderr, "message box: %s\n", qPrintable(call.text));
    return int(forms::vbOK);
  });
}

void unloadAll() {
  for (forms::Form* f : forms::loadedForms()) f->unload();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- clearing the marks of every EAN row -----------------------------------------

void BM_ClearThroughTheMenu(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    markEveryRow();
    velto07* menu = forms::show<velto07>();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    QTest::mouseClick(menu->Command3, Qt::LeftButton);
    g_ms["clear, label menu"].push_back(ms(std::chrono::steady_clock::now() - t0));
    state.PauseTiming();
    if (Raw().count("SELECT count(*) FROM codean WHERE flagean = 'S'") != 0 || menu->Command3->isVisible()) {
      state.SkipWithError("the marks were not cleared");
      break;
    }
    unloadAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClearThroughTheMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RawClear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    markEveryRow();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Raw raw;
    raw.exec("BEGIN IMMEDIATE");
    raw.exec("UPDATE codean SET flagean = '' WHERE flagean = 'S'");
    raw.exec("COMMIT");
    g_ms["clear, raw SQLite"].push_back(ms(std::chrono::steady_clock::now() - t0));
  }
}
BENCHMARK(BM_RawClear)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- opening the list over 10 000 marks ---------------------------------------------

void markSome() {
  Raw raw;
  raw.exec("UPDATE codean SET flagean = ''");
  raw.exec(("UPDATE codean SET flagean = 'S', neti = 2 WHERE rowid % " + std::to_string(kEans / kListMarks) + " = 0")
               .c_str());
}

void BM_MarkedListOpens(benchmark::State& state) {
  markSome();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    velto10* list = forms::show<velto10>();
    QApplication::processEvents();
    g_ms["marked list opens, velto10"].push_back(ms(std::chrono::steady_clock::now() - t0));
    state.PauseTiming();
    if (!list || list->ord->rows() != kListMarks + 1 || list->totqw->text() != QString::number(2 * kListMarks)) {
      state.SkipWithError("the list is not the marked rows");
      break;
    }
    unloadAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MarkedListOpens)->Unit(benchmark::kMillisecond)->Iterations(20);

// The list's query, every row read with each column in its own type, and the
// labels summed.
void BM_RawMarkedList(benchmark::State& state) {
  markSome();
  Raw raw;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.h,
                       "SELECT [eanare] as Ean,[Desart] as Descrizione,[neti] as Qta FROM codean WHERE flagean = 'S'",
                       -1, &st, nullptr);
    int rows = 0;
    double total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      total += sqlite3_column_double(st, 2);
      ++rows;
    }
    sqlite3_finalize(st);
    g_ms["marked list, raw SQLite"].push_back(ms(std::chrono::steady_clock::now() - t0));
    state.counters["rows"] = rows;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_RawMarkedList)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Stats {
  double min = 0, median = 0, max = 0;
};
Stats stats(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void summary() {
  std::printf("\n%-30s %10s %10s %10s %6s\n", "ms", "min", "median", "max", "runs");
  for (const auto& [name, v] : g_ms) {
    const Stats s = stats(v);
    std::printf("%-30s %10.1f %10.1f %10.1f %6zu\n", name.c_str(), s.min, s.median, s.max, v.size());
  }
  const Stats clear = stats(g_ms["clear, label menu"]), rawClear = stats(g_ms["clear, raw SQLite"]);
  const Stats list = stats(g_ms["marked list opens, velto10"]), rawList = stats(g_ms["marked list, raw SQLite"]);
  if (rawClear.median > 0)
    std::printf("clearing %d marks: median %.1f ms (limit 1000 ms), %.2f times raw SQLite (limit 5)\n", kEans,
                clear.median, clear.median / rawClear.median);
  if (rawList.median > 0)
    std::printf("marked list over %d marks opens: median %.1f ms (limit 300 ms), %.2f times raw SQLite\n", kListMarks,
                list.median, list.median / rawList.median);
  if (g_messages) std::printf("message boxes shown: %d\n", g_messages);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  summary();
  benchmark::Shutdown();
  unloadAll();
  delete g_dir;
  return 0;
}
