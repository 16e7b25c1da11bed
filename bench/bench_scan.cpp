// Scanning on a store's worth of data: a demo drive of 200 000 articles and
// 300 000 EANs. A scan on the real order entry screen, from Enter in the EAN
// box to the filled panel with the focus on the quantity (the lookups, the
// screen's own box updates and the focus change), against raw SQLite running
// the same lookups with the same SQL, prepared once, every column read. The
// EANs are spread over the whole EAN table. Each scan is paired with raw
// lookups run just before it, under the same load and the same state of the
// caches; the raw lookups are also run alone, back to back, for reference.
// Also the description search, the program's and raw SQLite's.
//
//   bench_scan [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QTest>

#include <random>

#include "bench_common.h"
#include "storeorders/velto02.h"

namespace {

bench::Figures g_fig;
QString g_data, g_order;       // the two databases' files
std::vector<QString> g_eans;   // EANs of articles on file, spread over the table
velto02* g_screen = nullptr;

void setUp(const QString& folder) {
  g_data = bench::dataFile(folder);
  g_order = bench::orderFile(folder);
  Modulo1.repsel = "T";
  bench::answerBoxes();

  // EANs from anywhere in the table, of articles on file.
  bench::Raw raw(g_order);
  std::vector<QString> all =
      bench::texts(raw, "SELECT eanare FROM codean WHERE codare IN (SELECT codart FROM articolo)");
  std::mt19937 rng(42);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(std::min<size_t>(all.size(), 2000));
  g_eans = all;

  const auto t0 = bench::Clock::now();
  g_screen = forms::show<velto02>();
  g_screen->activateWindow();
  QApplication::processEvents();
  std::printf("velto02 loaded in %.1f ms\n", bench::msSince(t0));
}

// ---- raw SQLite: the same lookups ------------------------------------------------

// The scan's lookups as the screen makes them, with its SQL: the EAN's
// article and the article in the order database, the EAN and the price list
// row in the data database, the packages already on the working list.
class ScanLookups {
 public:
  ScanLookups() : order_(g_order), data_(g_data) {
    eanOrder_ = order_.prepare("SELECT ifnull(codare, 0) FROM codean WHERE eanare = ? ORDER BY rowid LIMIT 1");
    article_ = order_.prepare("SELECT * FROM articolo WHERE codart = ?");
    eanData_ = data_.prepare("SELECT ifnull(codare, 0) FROM codean WHERE eanare = ? ORDER BY rowid LIMIT 1");
    price_ = data_.prepare("SELECT przpub, qgia, przsal, data1, data2 FROM listi01 WHERE codart = ?");
    listed_ = order_.prepare("SELECT ifnull(colli, '') FROM ordine WHERE eanrig = ? ORDER BY rowid LIMIT 1");
  }
  ~ScanLookups() {
    for (sqlite3_stmt* st : {eanOrder_, article_, eanData_, price_, listed_}) sqlite3_finalize(st);
  }

  // False when the article was not found.
  bool run(const QByteArray& ean) {
    const sqlite3_int64 code = byText(eanOrder_, ean);
    byNumber(article_, code);
    const sqlite3_int64 priced = byText(eanData_, ean);
    const bool found = byNumber(price_, priced);
    byText(listed_, ean);
    return code != 0 && found;
  }

 private:
  static sqlite3_int64 first(sqlite3_stmt* st, bool* found) {
    sqlite3_int64 v = 0;
    *found = sqlite3_step(st) == SQLITE_ROW;
    if (*found) {
      v = sqlite3_column_int64(st, 0);
      bench::readRow(st);
    }
    sqlite3_reset(st);
    return v;
  }
  static sqlite3_int64 byText(sqlite3_stmt* st, const QByteArray& text) {
    sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    bool found;
    return first(st, &found);
  }
  static bool byNumber(sqlite3_stmt* st, sqlite3_int64 n) {
    sqlite3_bind_int64(st, 1, n);
    bool found;
    first(st, &found);
    return found;
  }
  bench::Raw order_, data_;
  sqlite3_stmt *eanOrder_, *article_, *eanData_, *price_, *listed_;
};

// One set of raw connections for the whole run, as the screen keeps its own.
ScanLookups& lookups() {
  static ScanLookups* q = new ScanLookups;
  return *q;
}

// ---- the real screen ----------------------------------------------------------

// Each scan is paired with the raw lookups of another EAN, run just before
// it, so that the ratio compares the two under the same load on the machine.
void BM_ScanToFilledPanel(benchmark::State& state) {
  velto02* s = g_screen;
  ScanLookups& raw = lookups();
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // As after the last confirmation: the EAN box has the focus, the scanner
    // has typed the code.
    s->eanw->setFocus();
    const QString& ean = g_eans[i % g_eans.size()];
    const QByteArray other = g_eans[(i + g_eans.size() / 2) % g_eans.size()].toUtf8();
    ++i;
    s->eanw->setText(ean);
    QApplication::processEvents();
    const auto r0 = bench::Clock::now();
    raw.run(other);
    g_fig.add("raw scan lookups, prepared once (paired)", bench::msSince(r0));
    state.ResumeTiming();
    const auto t0 = bench::Clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    const double scan = bench::msSince(t0);
    QApplication::processEvents();  // painted
    const double painted = bench::msSince(t0);
    state.PauseTiming();
    g_fig.add("velto02 scan", scan);
    g_fig.add("velto02 scan, then painted (for reference)", painted);
    if (s->descrw->text().isEmpty() || s->descrw->text().startsWith("????") || s->Prezzow->text().isEmpty()) {
      std::fprintf(stderr, "not filled: %s -> [%s] [%s]\n", qPrintable(ean), qPrintable(s->descrw->text()),
                   qPrintable(s->Prezzow->text()));
      state.SkipWithError("the panel was not filled");
      break;
    }
    if (QApplication::focusWidget() != s->quanw || s->quanw->backColor() != 0xFFFFu) {
      state.SkipWithError("the focus did not move to the quantity");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScanToFilledPanel)->Unit(benchmark::kMicrosecond);

void search(benchmark::State& state, const QString& text, const std::string& name) {
  velto02* s = g_screen;
  for (auto _ : state) {
    s->descrw->setText(text);
    const auto t0 = bench::Clock::now();
    QTest::mouseClick(s->Command35, Qt::LeftButton);
    g_fig.add("velto02 search " + name, bench::msSince(t0));
    state.counters["rows"] = Modulo1.rigtot;
  }
  s->Frame2->hide();  // the panel in sight again for the next scans
}
void BM_SearchWide(benchmark::State& state) { search(state, "PASTA", "PASTA"); }
BENCHMARK(BM_SearchWide)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RawLookupsPrepared(benchmark::State& state) {
  ScanLookups& q = lookups();
  size_t i = 0;
  for (auto _ : state) {
    const QByteArray ean = g_eans[i++ % g_eans.size()].toUtf8();
    const auto t0 = bench::Clock::now();
    const bool found = q.run(ean);
    g_fig.add("raw scan lookups, prepared once", bench::msSince(t0));
    if (!found) {
      state.SkipWithError("an EAN without its article");
      break;
    }
  }
}
BENCHMARK(BM_RawLookupsPrepared)->Unit(benchmark::kMicrosecond);

// The description search's query, every row read.
void BM_RawSearchWide(benchmark::State& state) {
  bench::Raw raw(g_order);
  for (auto _ : state) {
    const auto t0 = bench::Clock::now();
    sqlite3_stmt* st = raw.prepare(
        "SELECT [codart] as Codice,[desart] as Descrizione,[umart] as UM FROM  articolo NOT INDEXED "
        "WHERE desart  like ? ESCAPE '\\' ORDER BY [desart]");
    sqlite3_bind_text(st, 1, "%PASTA%", -1, SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      bench::readRow(st);
      ++rows;
    }
    sqlite3_finalize(st);
    g_fig.add("raw search PASTA", bench::msSince(t0));
    state.counters["rows"] = rows;
  }
}
BENCHMARK(BM_RawSearchWide)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  setUp(run.bigDrive());
  run.measure(g_fig, QString("Scan on velto02, big demo drive (200 000 articles, 300 000 EANs), %1 EANs spread "
                             "over the table")
                         .arg(g_eans.size()));
  g_fig.printLimit("velto02 scan", 0.4);
  g_fig.printRatio("velto02 scan", "raw scan lookups, prepared once (paired)", 2.5);
  g_fig.printRatio("velto02 scan", "raw scan lookups, prepared once", 0);
  g_fig.printRatio("velto02 search PASTA", "raw search PASTA", 0);
  bench::printBoxesShown();
  return 0;
}
