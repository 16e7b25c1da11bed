// Counting stock on a store's worth of data: a demo drive of 200 000 articles
// and 300 000 EANs with 20 000 counted rows. Measures a count scan from Enter
// to the filled panel on the real count entry (EANs and weighed codes), the
// raw SQLite point queries that the same lookup makes, and the inventory
// export of the 20 000 rows through the real list screen against raw SQLite
// reading them and writing the same file; prints min, median and max.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

#include "base/drives.h"
#include "data/modulo1.h"
#include "demo/demo.h"
#include "platform/msgbox.h"
#include "stock/inventoryexport.h"
#include "stock/velto05.h"
#include "stock/velto06.h"

namespace {

constexpr int kArticles = 200000;
constexpr int kEans = 300000;
constexpr int kCounted = 20000;

struct Bench {
  QTemporaryDir dir;
  QString data;  // local file
  std::vector<QString> eans;     // EANs of articles of the list
  std::vector<QString> weighed;  // weighed codes as the scales print them
  velto05* screen = nullptr;
  int messages = 0;
  double buildS = 0;
  std::map<std::string, std::vector<double>> samples;  // microseconds per action
};
Bench* g = nullptr;

double micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

sqlite3* openData() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(g->data.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  return db;
}

QString text(sqlite3_stmt* st, int c) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
}

// 20 000 counted rows of four operators, as the count entry leaves them.
void fillCounts(sqlite3* db) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "DELETE FROM inventario", nullptr, nullptr, nullptr);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT l.codart, c.eanare, l.desart, l.umart, l.przart, l.imbart, l.ivart, l.desfor, l.desgru "
                     "FROM listi01 l JOIN codean c ON c.codare = l.codart WHERE c.rowid % 15 = 0 LIMIT ?",
                     -1, &read, nullptr);
  sqlite3_bind_int(read, 1, kCounted);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO inventario (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, "
                     "iva, desfor, desgru, oper) VALUES (?, ?, substr(?, 1, 35), ?, ?, ?, ?, ?, ?, substr(?, 1, 35), "
                     "substr(?, 1, 20), ?)",
                     -1, &ins, nullptr);
  int i = 0;
  while (sqlite3_step(read) == SQLITE_ROW) {
    sqlite3_reset(ins);
    for (int c = 0; c < 5; ++c) sqlite3_bind_value(ins, c + 1, sqlite3_column_value(read, c));
    const double q = (i % 7 == 0) ? 1.25 + i % 3 : 1 + i % 40;
    sqlite3_bind_double(ins, 6, q);
    sqlite3_bind_double(ins, 7, q);
    for (int c = 5; c < 9; ++c) sqlite3_bind_value(ins, c + 3, sqlite3_column_value(read, c));
    sqlite3_bind_int(ins, 12, 1 + i % 4);
    sqlite3_step(ins);
    ++i;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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
  Modulo1.utente = 1;
  Modulo1.dbdati = "C:\\vimbo\\dati.mdb";
  Modulo1.dbord = "C:\\vimbo\\ordini.mdb";
  Modulo1.numope = 1;
  Modulo1.eansel.clear();
  forms::setMsgBoxResponder([](const forms::MsgBoxCall& call) {
    if (!g->messages++) std::fprintf(stderr, "message box: %s\n", qPrintable(call.text));
    return int(forms::vbOK);
  });

  sqlite3* db = openData();
  fillCounts(db);
  // The codes a store scans: EANs of articles with a selling price, and the
  // weighed articles' codes with an amount in them.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT c.eanare FROM codean c JOIN listi01 l ON l.codart = c.codare WHERE l.przpub > 0",
                     -1, &st, nullptr);
  std::vector<QString> all, weighed;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString e = text(st, 0);
    (e.startsWith('2') ? weighed : all).push_back(e);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::mt19937 rng(42);
  std::shuffle(all.begin(), all.end(), rng);
  std::shuffle(weighed.begin(), weighed.end(), rng);
  all.resize(std::min<size_t>(all.size(), 2000));
  weighed.resize(std::min<size_t>(weighed.size(), 2000));
  g->eans = all;
  for (size_t i = 0; i < weighed.size(); ++i)
    g->weighed.push_back(weighed[i].left(7) + QString("%1").arg(100 + int(i % 4000), 5, 10, QChar('0')) + "7");

  g->screen = forms::show<velto05>();
}

// ---- the real screen ----------------------------------------------------------

void scan(benchmark::State& state, const std::vector<QString>& codes, const char* name) {
  velto05* s = g->screen;
  size_t i = 0;
  for (auto _ : state) {
    const QString& code = codes[i++ % codes.size()];
    s->eanw->setText(code);
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    g->samples[name].push_back(micros(std::chrono::steady_clock::now() - t0));
    if (s->descrw->text().isEmpty() || s->descrw->text().startsWith("????") || s->Prezzow->text().isEmpty()) {
      std::fprintf(stderr, "not filled: %s -> [%s]\n", qPrintable(code), qPrintable(s->descrw->text()));
      state.SkipWithError("the panel was not filled");
      break;
    }
  }
}
void BM_CountScanEan(benchmark::State& state) { scan(state, g->eans, "scan EAN"); }
void BM_CountScanWeighed(benchmark::State& state) { scan(state, g->weighed, "scan weighed"); }
BENCHMARK(BM_CountScanEan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountScanWeighed)->Unit(benchmark::kMicrosecond);

// A weighed code of an article the store doesn't have: every EAN is read
// for its seven digits before the code is sought as an EAN.
void BM_CountScanWeighedUnknown(benchmark::State& state) {
  velto05* s = g->screen;
  for (auto _ : state) {
    s->eanw->setText("2999999012347");
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyClick(s->eanw, Qt::Key_Return);
    g->samples["scan weighed, unknown"].push_back(micros(std::chrono::steady_clock::now() - t0));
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
    const auto t0 = std::chrono::steady_clock::now();
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    g->samples["export"].push_back(micros(std::chrono::steady_clock::now() - t0));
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

class Raw {
 public:
  explicit Raw(bool cache) : cache_(cache), db_(openData()) {}
  ~Raw() {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    sqlite3_close(db_);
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
  sqlite3* db() const { return db_; }

 private:
  sqlite3_stmt* statement(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (cache_) {
      sqlite3_stmt*& slot = prepared_[sql];
      if (!slot) sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr);
      return slot;
    }
    sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    return st;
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
  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

// The lookups of an EAN scan: the EAN, the operator's row of it, the EAN
// again for its article, the article.
void rawEan(Raw& r, const QByteArray& ean) {
  r.one("SELECT codare FROM codean WHERE eanare = ?", {ean});
  r.one("SELECT * FROM inventario WHERE eanrig = ? AND oper = ?", {ean}, 1);
  const sqlite3_int64 code = r.one("SELECT codare FROM codean WHERE eanare = ?", {ean});
  r.one("SELECT * FROM listi01 WHERE codart = ?", {}, code);
}

// The lookups of a weighed code: the article of the EANs that begin with its
// first seven digits, the article.
void rawWeighed(Raw& r, const QByteArray& code) {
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
  Raw r(cache);
  const std::vector<QString>& codes = weighed ? g->weighed : g->eans;
  size_t i = 0;
  for (auto _ : state) {
    const QByteArray code = codes[i++ % codes.size()].toUtf8();
    const auto t0 = std::chrono::steady_clock::now();
    if (weighed) rawWeighed(r, code);
    else rawEan(r, code);
    g->samples[name].push_back(micros(std::chrono::steady_clock::now() - t0));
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
  Raw r(false);
  const QString path = drives::localPath(stock::kInventoryFile) + ".raw";
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(r.db(), "SELECT * FROM inventario", -1, &st, nullptr);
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
    g->samples["raw export"].push_back(micros(std::chrono::steady_clock::now() - t0));
  }
}
BENCHMARK(BM_RawExport20000)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Stats {
  double min = 0, median = 0, max = 0;
};
Stats stats(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void summary() {
  std::printf("\nDemo drive: %d articles, %d EANs, %d counted rows, built in %.1f s\n", kArticles, kEans, kCounted,
              g->buildS);
  std::printf("%-28s %10s %10s %10s %6s\n", "", "min ms", "median ms", "max ms", "runs");
  for (const auto& [name, v] : g->samples) {
    const Stats s = stats(v);
    std::printf("%-28s %10.3f %10.3f %10.3f %6zu\n", name.c_str(), s.min / 1000, s.median / 1000, s.max / 1000,
                v.size());
  }
  auto ratio = [](const char* a, const char* b) {
    const double x = stats(g->samples[a]).median, y = stats(g->samples[b]).median;
    if (x > 0 && y > 0) std::printf("%s / %s: %.2f times\n", a, b, x / y);
  };
  ratio("scan EAN", "raw EAN");
  ratio("scan EAN", "raw EAN, prepared once");
  ratio("scan weighed", "raw weighed");
  ratio("scan weighed", "raw weighed, prepared once");
  ratio("export", "raw export");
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
