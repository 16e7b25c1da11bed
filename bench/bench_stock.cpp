// Counting stock on a store's worth of data: a demo drive of 200 000 articles
// and 300 000 EANs with 20 000 counted rows. Measures a count scan from Enter
// to the filled panel on the real count entry (EANs and weighed codes), the
// raw SQLite point queries that the same lookup makes, and the inventory
// export of the 20 000 rows through the real list screen against raw SQLite
// reading them and writing the same file.
//
//   bench_stock [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QTest>

#include <random>

#include "bench_common.h"
#include "stock/inventoryexport.h"
#include "stock/velto05.h"
#include "stock/velto06.h"

namespace {

constexpr int kCounted = 20000;

bench::Figures g_fig;
QString g_data;                  // the data database's file
std::vector<QString> g_eans;     // EANs of articles of the list
std::vector<QString> g_weighed;  // weighed codes as the scales print them
velto05* g_screen = nullptr;

// 20 000 counted rows of four operators, as the count entry leaves them.
void fillCounts(const bench::Raw& r) {
  r.exec("BEGIN");
  r.exec("DELETE FROM inventario");
  sqlite3_stmt* read = r.prepare(
      "SELECT l.codart, c.eanare, l.desart, l.umart, l.przart, l.imbart, l.ivart, l.desfor, l.desgru "
      "FROM listi01 l JOIN codean c ON c.codare = l.codart WHERE c.rowid % 15 = 0 LIMIT ?");
  sqlite3_bind_int(read, 1, kCounted);
  sqlite3_stmt* ins = r.prepare(
      "INSERT INTO inventario (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, "
      "iva, desfor, desgru, oper) VALUES (?, ?, substr(?, 1, 35), ?, ?, ?, ?, ?, ?, substr(?, 1, 35), "
      "substr(?, 1, 20), ?)");
  int i = 0;
  while (sqlite3_step(read) == SQLITE_ROW) {
    sqlite3_reset(ins);
    for (int c = 0; c < 5; ++c) sqlite3_bind_value(ins, c + 1, sqlite3_column_value(read, c));
    const double q = (i % 7 == 0) ? 1.25 + i % 3 : 1 + i % 40;
    sqlite3_bind_double(ins, 6, q);
    sqlite3_bind_double(ins, 7, q);
    for (int c = 5; c < 9; ++c) sqlite3_bind_value(ins, c + 3, sqlite3_column_value(read, c));
    sqlite3_bind_int(ins, 12, 1 + i % 4);
    r.step(ins);
    ++i;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(ins);
  r.exec("COMMIT");
}

void setUp(const QString& drive) {
  g_data = bench::dataFile(drive);
  Modulo1.numope = 1;
  Modulo1.eansel.clear();
  bench::answerBoxes();

  const bench::Raw r(g_data);
  fillCounts(r);
  // The codes a store scans: EANs of articles with a selling price, and the
  // weighed articles' codes with an amount in them.
  std::vector<QString> all, weighed;
  for (const QString& e :
       bench::texts(r, "SELECT c.eanare FROM codean c JOIN listi01 l ON l.codart = c.codare WHERE l.przpub > 0"))
    (e.startsWith('2') ? weighed : all).push_back(e);
  std::mt19937 rng(42);
  std::shuffle(all.begin(), all.end(), rng);
  std::shuffle(weighed.begin(), weighed.end(), rng);
  all.resize(std::min<size_t>(all.size(), 2000));
  weighed.resize(std::min<size_t>(weighed.size(), 2000));
  g_eans = all;
  for (size_t i = 0; i < weighed.size(); ++i)
    g_weighed.push_back(weighed[i].left(7) + QString("%1").arg(100 + int(i % 4000), 5, 10, QChar('0')) + "7");

  g_screen = forms::show<velto05>();
}

// ---- the real screen ----------------------------------------------------------

void scan(benchmark::State& state, const std::vector<QString>& codes, const char* name) {
  velto05* s = g_screen;
  size_t i = 0;
  for (auto _ : state) {
    const QString& code = codes[i++ % codes.size()];
    s->eanw->setText(code);
    const auto t0 = bench::Clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    g_fig.add(name, bench::msSince(t0));
    if (s->descrw->text().isEmpty() || s->descrw->text().startsWith("????") || s->Prezzow->text().isEmpty()) {
      std::fprintf(stderr, "not filled: %s -> [%s]\n", qPrintable(code), qPrintable(s->descrw->text()));
      state.SkipWithError("the panel was not filled");
      break;
    }
  }
}
void BM_CountScanEan(benchmark::State& state) { scan(state, g_eans, "scan EAN"); }
void BM_CountScanWeighed(benchmark::State& state) { scan(state, g_weighed, "scan weighed"); }
BENCHMARK(BM_CountScanEan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountScanWeighed)->Unit(benchmark::kMicrosecond);

// A weighed code of an article the store doesn't have: every EAN is read
// for its seven digits before the code is sought as an EAN.
void BM_CountScanWeighedUnknown(benchmark::State& state) {
  velto05* s = g_screen;
  for (auto _ : state) {
    s->eanw->setText("2999999012347");
    const auto t0 = bench::Clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    g_fig.add("scan weighed, unknown", bench::msSince(t0));
    if (!s->descrw->text().startsWith("????")) {
      state.SkipWithError("an article was found");
      break;
    }
  }
}
BENCHMARK(BM_CountScanWeighedUnknown)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Export20000(benchmark::State& state) {
  for (auto _ : state) {
    velto06* list = forms::show<velto06>();
    const auto t0 = bench::Clock::now();
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    g_fig.add("export", bench::msSince(t0));
    if (forms::loaded<velto06>()) {
      state.SkipWithError("the list did not close: nothing was written");
      break;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QFile f(drives::localPath(stock::kInventoryFile));
  state.counters["bytes"] = double(f.size());
}
BENCHMARK(BM_Export20000)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- raw SQLite -------------------------------------------------------------------

// The point queries of a scan, prepared for each query or once for the run.
class Lookups {
 public:
  explicit Lookups(bool cache) : cache_(cache), raw_(g_data) {}
  ~Lookups() {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
  }
  // The first row's first column as a whole number, every column read.
  sqlite3_int64 one(const char* sql, std::initializer_list<QByteArray> texts, sqlite3_int64 number = 0) {
    sqlite3_stmt* st = statement(sql);
    int k = 1;
    for (const QByteArray& t : texts) sqlite3_bind_text(st, k++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    if (texts.size() == 0 || k <= sqlite3_bind_parameter_count(st)) sqlite3_bind_int64(st, k, number);
    sqlite3_int64 first = 0;
    if (sqlite3_step(st) == SQLITE_ROW) {
      first = sqlite3_column_int64(st, 0);
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }
    done(st);
    return first;
  }

 private:
  sqlite3_stmt* statement(const char* sql) {
    if (!cache_) return raw_.prepare(sql);
    sqlite3_stmt*& slot = prepared_[sql];
    if (!slot) slot = raw_.prepare(sql);
    return slot;
  }
  void done(sqlite3_stmt* st) {
    if (cache_) {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    } else {
      sqlite3_finalize(st);
    }
  }
  bool cache_;
  bench::Raw raw_;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

// The lookups of an EAN scan: the EAN, the operator's row of it, the EAN
// again for its article, the article.
void rawEan(Lookups& r, const QByteArray& ean) {
  r.one("SELECT codare FROM codean WHERE eanare = ?", {ean});
  r.one("SELECT * FROM inventario WHERE eanrig = ? AND oper = ?", {ean}, 1);
  const sqlite3_int64 code = r.one("SELECT codare FROM codean WHERE eanare = ?", {ean});
  r.one("SELECT * FROM listi01 WHERE codart = ?", {}, code);
}

// The lookups of a weighed code: the article of the EANs that begin with its
// first seven digits, the article.
void rawWeighed(Lookups& r, const QByteArray& code) {
  const QByteArray head = code.left(7);
  QByteArray next = head;
  next[6] = char(next[6] + 1);
  const sqlite3_int64 art = r.one(
      "SELECT codare FROM codean WHERE ((eanare >= ? AND eanare < ?) OR eanare = ?) AND codare <> 0 "
      "ORDER BY rowid LIMIT 1",
      {head, next, head.rightJustified(13, '0')});
  r.one("SELECT * FROM listi01 WHERE codart = ?", {}, art);
}

void raw(benchmark::State& state, bool cache, bool weighed, const char* name) {
  Lookups r(cache);
  const std::vector<QString>& codes = weighed ? g_weighed : g_eans;
  size_t i = 0;
  for (auto _ : state) {
    const QByteArray code = codes[i++ % codes.size()].toUtf8();
    const auto t0 = bench::Clock::now();
    if (weighed) rawWeighed(r, code);
    else rawEan(r, code);
    g_fig.add(name, bench::msSince(t0));
  }
}
void BM_RawEan(benchmark::State& s) { raw(s, false, false, "raw EAN"); }
void BM_RawEanPrepared(benchmark::State& s) { raw(s, true, false, "raw EAN, prepared once"); }
void BM_RawWeighed(benchmark::State& s) { raw(s, false, true, "raw weighed"); }
void BM_RawWeighedPrepared(benchmark::State& s) { raw(s, true, true, "raw weighed, prepared once"); }
BENCHMARK(BM_RawEan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEanPrepared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWeighed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWeighedPrepared)->Unit(benchmark::kMicrosecond);

// Every row read, the same records built and written whole in the same way.
void BM_RawExport20000(benchmark::State& state) {
  const bench::Raw r(g_data);
  const QString path = drives::localPath(stock::kInventoryFile) + ".raw";
  for (auto _ : state) {
    const auto t0 = bench::Clock::now();
    sqlite3_stmt* st = r.prepare("SELECT * FROM inventario");
    QByteArray out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      QByteArray ean(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      out += ean.leftJustified(13, ' ', true);
      char q[16];
      std::snprintf(q, sizeof q, "%04.0f", sqlite3_column_double(st, 6));
      out += QByteArray(q).left(4);
      out += "\r\n";
    }
    sqlite3_finalize(st);
    QFile f(path + ".tmp");
    f.open(QIODevice::WriteOnly);
    f.write(out);
    f.close();
    QFile::remove(path);
    QFile::rename(path + ".tmp", path);
    g_fig.add("raw export", bench::msSince(t0));
  }
}
BENCHMARK(BM_RawExport20000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  setUp(run.bigDrive());
  run.measure(g_fig, QString("Count entry and export, big demo drive (200 000 articles, 300 000 EANs, %1 counted "
                             "rows)")
                         .arg(kCounted));
  g_fig.printRatio("scan EAN", "raw EAN", 0);
  g_fig.printRatio("scan EAN", "raw EAN, prepared once", 0);
  g_fig.printRatio("scan weighed", "raw weighed", 0);
  g_fig.printRatio("scan weighed", "raw weighed, prepared once", 0);
  g_fig.printRatio("export", "raw export", 0);
  bench::printBoxesShown();
  return 0;
}
