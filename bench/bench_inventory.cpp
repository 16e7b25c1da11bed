// Posting an operator's count of 20 000 rows through the inventory menu,
// against raw SQLite writing the same header and lines in one transaction.
// On a demo drive of a real store's size.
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

#include "base/drives.h"
#include "data/modulo1.h"
#include "demo/demo.h"
#include "platform/msgbox.h"
#include "stock/velto04.h"

namespace {

constexpr int kCountRows = 20000;

QTemporaryDir* g_dir = nullptr;
std::map<std::string, std::vector<double>> g_ms;  // every timed run, by benchmark

struct Line {
  QString ean, desart, umart, ivart, desgru;
  qlonglong code = 0;
  double quantity = 0, cost = 0, cosmp = 0;
};
std::vector<Line> g_lines;  // what the count holds, as the posting will find it

QString dataFile() { return g_dir->path() + "/c/vimbo/dati.mdb"; }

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

QString column(sqlite3_stmt* st, int i) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

// Operator 1's count: 20 000 articles spread over the whole file, as a walk
// along the shelves finds them, written as the count entry leaves them.
void fillCount() {
  Raw r;
  sqlite3_stmt* q = r.prepare(
      "SELECT c.eanare, l.codart, l.desart, l.umart, l.ivart, l.desgru, l.cofart, l.cosmp FROM codean c "
      "JOIN listi01 l ON l.codart = c.codare WHERE length(c.eanare) = 13 AND c.rowid % 13 = 0 "
      "ORDER BY (c.rowid * 7919) % 300007 LIMIT 20000");
  while (sqlite3_step(q) == SQLITE_ROW) {
    const int i = int(g_lines.size());
    g_lines.push_back({column(q, 0), column(q, 2), column(q, 3), column(q, 4).leftJustified(2, ' ', true),
                       column(q, 5), sqlite3_column_int64(q, 1), 1 + (i % 40) * 0.25,
                       sqlite3_column_double(q, 6), sqlite3_column_double(q, 7)});
  }
  sqlite3_finalize(q);
  r.exec("BEGIN");
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO inventario (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, iva, "
      "desfor, desgru, oper) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, '', ?, 1)");
  for (const Line& l : g_lines) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, l.code);
    text(st, 2, l.ean);
    text(st, 3, l.desart.left(35));
    text(st, 4, l.umart);
    sqlite3_bind_double(st, 5, l.cost);
    sqlite3_bind_double(st, 6, l.quantity);
    sqlite3_bind_double(st, 7, l.quantity);
    text(st, 8, l.ivart);
    text(st, 9, l.desgru.left(20));
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

void record(benchmark::State& state, const char* name, double ms) {
  state.SetIterationTime(ms / 1000.0);
  g_ms[name].push_back(ms);
}

void BM_InventoryPostingThroughVelto04(benchmark::State& state) {
  for (auto _ : state) {
    velto04* m = forms::show<velto04>();
    m->operw->setText("1");
    QTest::mouseClick(m->Command2, Qt::LeftButton);
    const int number = Modulo1.numdoc;
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(m->Command10, Qt::LeftButton);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!forms::msgBoxLog().empty() ||
        m->Label2->text() != QStringLiteral("INVENTARIO CARICATO NR. %1").arg(number)) {
      state.SkipWithError(forms::msgBoxLog().empty() ? "no document was posted"
                                                     : forms::msgBoxLog().back().text.toStdString().c_str());
      break;
    }
    record(state, "posting", ms);
    m->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_RawInsertSameDocument(benchmark::State& state) {
  int number = 1000000;
  const int year = QDate::currentDate().year();
  for (auto _ : state) {
    Raw r;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QElapsedTimer t;
    t.start();
    r.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO invte (anno, numero, codutente, dataor, dsccliente, cliente, codsede, dscsede, regis, "
        "commesso, codlis, tipodoc, agente, causa, bolli) "
        "VALUES (?, ?, 1, ?, 'Inventario', 0, 0, 'desedew', '', NULL, '01', 'INVENTARIO  ', 0, 'INVENT', 0)");
    sqlite3_bind_int(h, 1, year);
    sqlite3_bind_int(h, 2, ++number);
    text(h, 3, today);
    sqlite3_step(h);
    sqlite3_finalize(h);
    sqlite3_stmt* l = r.prepare(
        "INSERT INTO invmo (bns, bannoc, bnumer, articoli, quantita, unitam, Colli, tipmov, totrig, descrizione, "
        "iva, codute, eanrig, costof, prezzo, cosmp, bflag1, dsccolore, taglia, desfor, desgru, commesso, tipodoc) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'AR', ?, ?, ?, 1, ?, ?, ?, ?, NULL, 'colore', 'UNI', NULL, ?, NULL, "
        "'INVENTARIO  ')");
    int bns = 0;
    for (const Line& x : g_lines) {
      sqlite3_reset(l);
      sqlite3_bind_int(l, 1, ++bns);
      sqlite3_bind_int(l, 2, year);
      sqlite3_bind_int(l, 3, number);
      sqlite3_bind_int64(l, 4, x.code);
      sqlite3_bind_double(l, 5, x.quantity);
      text(l, 6, x.umart);
      sqlite3_bind_double(l, 7, x.quantity);
      sqlite3_bind_double(l, 8, x.quantity * x.cost);
      text(l, 9, x.desart);
      text(l, 10, x.ivart);
      text(l, 11, x.ean);
      sqlite3_bind_double(l, 12, x.cost);
      sqlite3_bind_double(l, 13, x.cost);
      sqlite3_bind_double(l, 14, x.cosmp);
      text(l, 15, x.desgru.left(20));
      sqlite3_step(l);
    }
    sqlite3_finalize(l);
    r.exec("COMMIT");
    record(state, "raw", t.nsecsElapsed() / 1e6);
  }
}

struct Figures {
  double min = 0, median = 0, max = 0;
};

Figures figures(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const double med = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  return {v.front(), med, v.back()};
}

}  // namespace

BENCHMARK(BM_InventoryPostingThroughVelto04)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RawInsertSameDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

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
  Modulo1.listino = "01";
  // A box during a run is a failure to report, never a window to wait on.
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return 0; });
  fillCount();
  if (g_lines.size() != size_t(kCountRows)) {
    std::fprintf(stderr, "the demo drive gave %zu counted articles, not %d\n", g_lines.size(), kCountRows);
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Figures posting = figures(g_ms["posting"]), raw = figures(g_ms["raw"]);
  std::printf("\nposting a count of %d rows through velto04: min %.1f / median %.1f / max %.1f ms (limit 1000 ms)\n",
              kCountRows, posting.min, posting.median, posting.max);
  std::printf("raw SQLite, same header and lines in one transaction: min %.1f / median %.1f / max %.1f ms\n",
              raw.min, raw.median, raw.max);
  std::printf("ratio of the medians posting / raw: %.2f (limit 5)\n", raw.median > 0 ? posting.median / raw.median : 0.0);
  return 0;
}
