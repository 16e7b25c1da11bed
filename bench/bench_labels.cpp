// Shelf labels on a store's worth of data (a demo drive of 200 000 articles
// and 300 000 EANs): clearing the marks of every EAN row through the label
// menu against raw SQLite running the same update in one transaction, and
// opening the list of marked labels over 10 000 marks against raw SQLite
// reading the same rows.
//
//   bench_labels [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QTest>

#include "bench_common.h"
#include "labels/velto07.h"
#include "labels/velto10.h"

namespace {

constexpr int kEans = 300000;
constexpr int kListMarks = 10000;

bench::Figures g_fig;
QString g_data;  // the data database's file

void markEveryRow() { bench::Raw(g_data).exec("UPDATE codean SET flagean = 'S', sta_eti = 'S', neti = 1"); }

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
    const auto t0 = bench::Clock::now();
    QTest::mouseClick(menu->Command3, Qt::LeftButton);
    g_fig.add("clear, label menu", bench::msSince(t0));
    state.PauseTiming();
    if (bench::Raw(g_data).scalar("SELECT count(*) FROM codean WHERE flagean = 'S'") != 0 ||
        menu->Command3->isVisible()) {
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
    const auto t0 = bench::Clock::now();
    bench::Raw raw(g_data);
    raw.exec("BEGIN IMMEDIATE");
    raw.exec("UPDATE codean SET flagean = '' WHERE flagean = 'S'");
    raw.exec("COMMIT");
    g_fig.add("clear, raw SQLite", bench::msSince(t0));
  }
}
BENCHMARK(BM_RawClear)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- opening the list over 10 000 marks ---------------------------------------------

void markSome() {
  bench::Raw raw(g_data);
  raw.exec("UPDATE codean SET flagean = ''");
  raw.exec(("UPDATE codean SET flagean = 'S', neti = 2 WHERE rowid % " + std::to_string(kEans / kListMarks) + " = 0")
               .c_str());
}

void BM_MarkedListOpens(benchmark::State& state) {
  markSome();
  for (auto _ : state) {
    const auto t0 = bench::Clock::now();
    velto10* list = forms::show<velto10>();
    QApplication::processEvents();
    g_fig.add("marked list opens, velto10", bench::msSince(t0));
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
  bench::Raw raw(g_data);
  for (auto _ : state) {
    const auto t0 = bench::Clock::now();
    sqlite3_stmt* st =
        raw.prepare("SELECT [eanare] as Ean,[Desart] as Descrizione,[neti] as Qta FROM codean WHERE flagean = 'S'");
    int rows = 0;
    double total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      total += sqlite3_column_double(st, 2);
      ++rows;
    }
    sqlite3_finalize(st);
    g_fig.add("marked list, raw SQLite", bench::msSince(t0));
    state.counters["rows"] = rows;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_RawMarkedList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_data = bench::dataFile(run.bigDrive());
  bench::answerBoxes();
  run.measure(g_fig, "Shelf labels, big demo drive (200 000 articles, 300 000 EANs)");
  g_fig.printLimit("clear, label menu", 1000);
  g_fig.printRatio("clear, label menu", "clear, raw SQLite", 5);
  g_fig.printLimit("marked list opens, velto10", 300);
  g_fig.printRatio("marked list opens, velto10", "marked list, raw SQLite", 0);
  bench::printBoxesShown();
  unloadAll();
  return 0;
}
