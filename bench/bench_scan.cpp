// Scanning on a store's worth of data: a demo drive of 200 000 articles and
// 300 000 EANs. Measures a scan from Enter to the filled article panel on the
// real order entry screen, the raw SQLite point queries that the same lookup
// makes, and the description search; prints the medians at the end.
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
#include <map>
#include <random>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "data/modulo1.h"
#include "base/drives.h"
#include "platform/msgbox.h"
#include "storeorders/velto02.h"

namespace {

constexpr int kArticles = 200000;
constexpr int kEans = 300000;

struct Bench {
  QTemporaryDir dir;
  QString data, order;  // local files
  std::vector<QString> eans;
  velto02* screen = nullptr;
  int messages = 0;
  double loadMs = 0, buildS = 0;
  std::map<std::string, std::vector<double>> samples;  // microseconds per action
};
Bench* g = nullptr;

double micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void setUp() {
  g = new Bench;
  const QString c = g->dir.path() + "/c";
  QElapsedTimer t;
  t.start();
  demo::build(c, kArticles, kEans);
  g->buildS = t.elapsed() / 1000.0;
  drives::setDriveFolder('C', c);
  drives::setCurrentDrive("c:");
  g->data = c + "/vimbo/dati.mdb";
  g->order = c + "/vimbo/ordini.mdb";
  Modulo1.utente = 1;
  Modulo1.dbdati = "C:\\vimbo\\dati.mdb";
  Modulo1.dbord = "C:\\vimbo\\ordini.mdb";
  Modulo1.repsel = "T";
  forms::setMsgBoxResponder([](const forms::MsgBoxCall& call) {
    if (!g->messages++) std::fprintf(stderr, "message box: %s\n", qPrintable(call.text));
    return int(forms::vbOK);
  });

  // A spread of the EANs the store scans, all of them articles of its file.
  sqlite3* db = nullptr;
  sqlite3_open_v2(g->order.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT eanare FROM codean WHERE codare IN (SELECT codart FROM articolo)", -1, &st,
                     nullptr);
  std::vector<QString> all;
  while (sqlite3_step(st) == SQLITE_ROW)
    all.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::mt19937 rng(42);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(std::min<size_t>(all.size(), 2000));
  g->eans = all;

  t.restart();
  g->screen = forms::show<velto02>();
  g->loadMs = t.nsecsElapsed() / 1e6;
}

// ---- the real screen ----------------------------------------------------------

void BM_ScanToFilledPanel(benchmark::State& state) {
  velto02* s = g->screen;
  size_t i = 0;
  for (auto _ : state) {
    const QString& ean = g->eans[i++ % g->eans.size()];
    s->eanw->setText(ean);
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    g->samples["scan"].push_back(micros(std::chrono::steady_clock::now() - t0));
    if (s->descrw->text().isEmpty() || s->descrw->text().startsWith("????") || s->Prezzow->text().isEmpty()) {
      std::fprintf(stderr, "not filled: %s -> [%s] [%s]\n", qPrintable(ean), qPrintable(s->descrw->text()),
                   qPrintable(s->Prezzow->text()));
      state.SkipWithError("the panel was not filled");
      break;
    }
  }
}
BENCHMARK(BM_ScanToFilledPanel)->Unit(benchmark::kMicrosecond);

void search(benchmark::State& state, const QString& text, const char* name) {
  velto02* s = g->screen;
  for (auto _ : state) {
    s->descrw->setText(text);
    const auto t0 = std::chrono::steady_clock::now();
    QTest::mouseClick(s->Command35, Qt::LeftButton);
    g->samples[name].push_back(micros(std::chrono::steady_clock::now() - t0));
    state.counters["rows"] = Modulo1.rigtot;
  }
}
void BM_SearchNarrow(benchmark::State& state) { search(state, "FUSILLI 1KG BIO", "search FUSILLI 1KG BIO"); }
void BM_SearchWord(benchmark::State& state) { search(state, "FUSILLI", "search FUSILLI"); }
void BM_SearchWide(benchmark::State& state) { search(state, "PASTA", "search PASTA"); }
BENCHMARK(BM_SearchNarrow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchWord)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchWide)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- raw SQLite: the point queries of the same scan -----------------------------

struct Raw {
  sqlite3* order = nullptr;
  sqlite3* data = nullptr;
  Raw() {
    sqlite3_open_v2(g->order.toUtf8().constData(), &order, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(g->data.toUtf8().constData(), &data, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Raw() {
    sqlite3_close(order);
    sqlite3_close(data);
  }
};

// Reads a row the way a program does: each column in its own type.
void readRow(sqlite3_stmt* st) {
  for (int c = 0; c < sqlite3_column_count(st); ++c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
      case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
      case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
      default: break;
    }
  }
}

// The lookups of a scan, each one as SQL text: the EAN and the article in the
// order database, the working list row, the EAN and the price-list row in the
// data database. With `cache` the statements are prepared once and reused.
class ScanQueries {
 public:
  explicit ScanQueries(bool cache) : cache_(cache) {}
  ~ScanQueries() {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
  }
  void run(const Raw& raw, const QByteArray& ean) {
    const QByteArray key = ean.leftJustified(13, ' ');
    const sqlite3_int64 code = one(raw.order, "SELECT codare FROM codean WHERE eanare = ?", &ean, 0);
    one(raw.order,
        "SELECT codart, desart, desa50, imbart, przart, ivart, umart, przpub, quantiuo, colliuo, datauo, orauo "
        "FROM articolo WHERE codart = ?",
        nullptr, code);
    one(raw.order, "SELECT colli FROM ordine WHERE eanrig = ?", &key, 0);
    const sqlite3_int64 priced = one(raw.data, "SELECT codare FROM codean WHERE eanare = ?", &ean, 0);
    one(raw.data, "SELECT przpub, qgia, przsal, data1, data2 FROM listi01 WHERE codart = ?", nullptr, priced);
  }

 private:
  sqlite3_int64 one(sqlite3* db, const char* sql, const QByteArray* text, sqlite3_int64 number) {
    sqlite3_stmt* st = nullptr;
    if (cache_) {
      sqlite3_stmt*& slot = prepared_[sql];
      if (!slot) sqlite3_prepare_v2(db, sql, -1, &slot, nullptr);
      st = slot;
    } else {
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    }
    if (text) sqlite3_bind_text(st, 1, text->constData(), int(text->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_int64(st, 1, number);
    sqlite3_int64 first = 0;
    if (sqlite3_step(st) == SQLITE_ROW) {
      first = sqlite3_column_int64(st, 0);
      readRow(st);
    }
    if (cache_) sqlite3_reset(st);
    else sqlite3_finalize(st);
    return first;
  }
  bool cache_;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

void rawScan(benchmark::State& state, bool cache, const char* name) {
  Raw raw;
  ScanQueries q(cache);
  size_t i = 0;
  for (auto _ : state) {
    const QByteArray ean = g->eans[i++ % g->eans.size()].toUtf8();
    const auto t0 = std::chrono::steady_clock::now();
    q.run(raw, ean);
    g->samples[name].push_back(micros(std::chrono::steady_clock::now() - t0));
  }
}
void BM_RawPointQueries(benchmark::State& state) { rawScan(state, false, "raw"); }
void BM_RawPointQueriesPrepared(benchmark::State& state) { rawScan(state, true, "raw, prepared once"); }
BENCHMARK(BM_RawPointQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPointQueriesPrepared)->Unit(benchmark::kMicrosecond);

// The description search's query, every row read.
void BM_RawSearchWide(benchmark::State& state) {
  Raw raw;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.order,
                       "SELECT codart, desart, umart FROM articolo NOT INDEXED WHERE desart LIKE ? ESCAPE '\\' ORDER BY desart",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "%PASTA%", -1, SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      readRow(st);
      ++rows;
    }
    sqlite3_finalize(st);
    g->samples["raw search PASTA"].push_back(micros(std::chrono::steady_clock::now() - t0));
    state.counters["rows"] = rows;
  }
}
BENCHMARK(BM_RawSearchWide)->Unit(benchmark::kMillisecond)->Iterations(20);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void summary() {
  std::printf("\nDemo drive: %d articles, %d EANs, built in %.1f s; velto02 loaded in %.0f ms\n", kArticles, kEans,
              g->buildS, g->loadMs);
  for (const auto& [name, v] : g->samples)
    std::printf("%-28s median %9.3f ms over %zu runs\n", name.c_str(), median(v) / 1000, v.size());
  const double scan = median(g->samples["scan"]), raw = median(g->samples["raw"]);
  if (raw > 0) std::printf("scan / raw point queries: %.2f times\n", scan / raw);
  const double prepared = median(g->samples["raw, prepared once"]);
  if (prepared > 0) std::printf("scan / raw point queries prepared once: %.2f times\n", scan / prepared);
  if (g->messages) std::printf("message boxes shown: %d\n", g->messages);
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
  return 0;
}
