// Posting a department list of 5 000 rows through the real posting screen,
// against raw SQLite writing the same header and lines in one transaction;
// and opening the order list over 100 000 rows. On a demo drive of a real
// store's size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "data/modulo1.h"
#include "base/drives.h"
#include "platform/msgbox.h"
#include "storeorders/cnford.h"
#include "storeorders/velto03.h"

namespace {

constexpr int kPostingRows = 5000;
constexpr int kListRows = 100000;

QTemporaryDir* g_dir = nullptr;
std::vector<QString> g_eans;                      // EANs of articles on file
std::map<std::string, std::vector<double>> g_ms;  // every timed run, by benchmark

QString orderFile() { return g_dir->path() + "/c/vimbo/ordini.mdb"; }

// Raw SQLite on the order database, for the set-up and the baseline.
struct Raw {
  sqlite3* h = nullptr;
  Raw() {
    sqlite3_open_v2(orderFile().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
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
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
      std::abort();
    }
    return st;
  }
};

void text(sqlite3_stmt* st, int i, const QString& s) {
  QByteArray b = s.toUtf8();
  sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The department's working list, as the order entry leaves it.
void fillList(int rows, const char* department, bool distinctEans) {
  Raw r;
  r.exec("BEGIN");
  r.exec("DELETE FROM ordine");
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO ordine (codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, quantita, iva, desfor, "
      "desgru, tipord) VALUES (0, ?, ?, 'CT', 1.25, ?, 6, ?, '10', '.', '.', ?)");
  for (int i = 0; i < rows; ++i) {
    sqlite3_reset(st);
    const QString ean = distinctEans ? QString("9%1").arg(i, 12, 10, QChar('0')) : g_eans[size_t(i) % g_eans.size()];
    text(st, 1, ean);
    text(st, 2, QString("ARTICOLO %1").arg(i));
    sqlite3_bind_double(st, 3, 1 + i % 7);
    sqlite3_bind_double(st, 4, 6 * (1 + i % 7));
    text(st, 5, department);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

void record(benchmark::State& state, const char* name, double ms) {
  state.SetIterationTime(ms / 1000.0);
  g_ms[name].push_back(ms);
}

void BM_PostingThroughCnford(benchmark::State& state) {
  for (auto _ : state) {
    fillList(kPostingRows, "M", false);
    cnford* s = forms::show<cnford>();
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!forms::msgBoxLog().empty()) {
      state.SkipWithError(forms::msgBoxLog().back().text.toStdString().c_str());
      break;
    }
    record(state, "posting", ms);
    s->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_RawInsertSameDocument(benchmark::State& state) {
  int number = 100000;
  for (auto _ : state) {
    Raw r;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QElapsedTimer t;
    t.start();
    r.exec("BEGIN");
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO testa (anno, numero, dataor, dsccliente, cliente, codlis, fl3ts) VALUES (?, ?, ?, ?, 1, '01', 'I')");
    sqlite3_bind_int(h, 1, QDate::currentDate().year());
    sqlite3_bind_int(h, 2, ++number);
    text(h, 3, today);
    text(h, 4, QString("MARKET").leftJustified(35));
    sqlite3_step(h);
    sqlite3_finalize(h);
    sqlite3_stmt* l = r.prepare(
        "INSERT INTO movimenti (bannoc, bnumer, bns, bdator, articoli, unitam, imballo, prezzo, quantita, Colli, "
        "descrizione, iva, desgru, eanrig, totrig) VALUES (?, ?, ?, ?, ?, 'CT', 6, 1.25, ?, ?, ?, 10, ?, ?, ?)");
    for (int i = 0; i < kPostingRows; ++i) {
      sqlite3_reset(l);
      const double q = 1 + i % 7;
      sqlite3_bind_int(l, 1, QDate::currentDate().year());
      sqlite3_bind_int(l, 2, number);
      sqlite3_bind_int(l, 3, i + 1);
      text(l, 4, today);
      sqlite3_bind_int(l, 5, 1000 + i);
      sqlite3_bind_double(l, 6, q);
      sqlite3_bind_double(l, 7, q * 6);
      text(l, 8, QString("ARTICOLO %1").arg(i).leftJustified(35));
      text(l, 9, QString("GRUPPO").leftJustified(20));
      text(l, 10, g_eans[size_t(i) % g_eans.size()]);
      sqlite3_bind_double(l, 11, q * 6 * 1.25);
      sqlite3_step(l);
    }
    sqlite3_finalize(l);
    r.exec("COMMIT");
    record(state, "raw", t.nsecsElapsed() / 1e6);
  }
}

void BM_OpenListOf100000Rows(benchmark::State& state) {
  fillList(kListRows, "M", true);
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    velto03* s = forms::show<velto03>();
    QApplication::processEvents();  // painted once
    const double ms = t.nsecsElapsed() / 1e6;
    if (!s || s->ord->rows() != kListRows + 1) {
      state.SkipWithError("the list did not open with every row");
      break;
    }
    record(state, "list", ms);
    s->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

BENCHMARK(BM_PostingThroughCnford)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RawInsertSameDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_OpenListOf100000Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);

  QTemporaryDir dir;
  g_dir = &dir;
  QElapsedTimer build;
  build.start();
  // A real store's size: 200 000 articles, 300 000 EANs.
  demo::build(dir.path() + "/c", 200000, 300000);
  std::printf("demo drive built in %.1f s\n", build.nsecsElapsed() / 1e9);
  drives::setDriveFolder('C', dir.path() + "/c");
  drives::setCurrentDrive("c:");
  Modulo1.utente = 1;
  Modulo1.unita = "c:";
  Modulo1.dbdati = "C:\\vimbo\\dati.mdb";
  Modulo1.dbord = Modulo1.dbconf = "C:\\vimbo\\ordini.mdb";
  Modulo1.repsel = "M";
  Modulo1.nomcli = "MARKET";
  // A box during a run is a failure to report, never a window to wait on.
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return 0; });
  {
    Raw r;
    sqlite3_stmt* st = r.prepare(
        "SELECT c.eanare FROM codean c JOIN articolo a ON a.codart = c.codare "
        "WHERE length(c.eanare) = 13 ORDER BY c.rowid LIMIT 5000");
    while (sqlite3_step(st) == SQLITE_ROW)
      g_eans.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double posting = median(g_ms["posting"]), raw = median(g_ms["raw"]), list = median(g_ms["list"]);
  std::printf("\nposting %d rows through cnford: median %.1f ms (limit 500 ms)\n", kPostingRows, posting);
  std::printf("raw SQLite, same header and lines in one transaction: median %.1f ms\n", raw);
  std::printf("ratio posting / raw: %.2f (limit 5)\n", raw > 0 ? posting / raw : 0.0);
  std::printf("opening velto03 over %d rows: median %.1f ms (limit 300 ms)\n", kListRows, list);
  return 0;
}
