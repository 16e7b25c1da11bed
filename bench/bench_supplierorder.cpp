// Posting a supplier order list of 5 000 rows through its posting screen,
// against raw SQLite doing the same reads and writes in one transaction. On a
// demo drive of a real store's size, with every path on the data database as
// the supplier login leaves them.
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
#include "supplier/cnfordf.h"

namespace {

constexpr int kRows = 5000;
const QString kPosted = QStringLiteral("Ordine Fornitore creato con successo ");

QTemporaryDir* g_dir = nullptr;
std::map<std::string, std::vector<double>> g_ms;  // every timed run, by benchmark

struct Row {
  qlonglong code = 0;
  QString ean, desart, umart, ivart, desgru;
  double colli = 0, imb = 0, cost = 0;
};
std::vector<Row> g_rows;  // the list as the entry leaves it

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

// 5 000 articles spread over the whole file, one in 50 without packs.
void chooseRows() {
  Raw r;
  sqlite3_stmt* q = r.prepare(
      "SELECT c.eanare, l.codart, l.desart, l.umart, l.ivart, l.desgru, l.imbart, l.przart FROM codean c "
      "JOIN listi01 l ON l.codart = c.codare WHERE length(c.eanare) = 13 AND c.rowid % 13 = 0 "
      "ORDER BY (c.rowid * 7919) % 300007 LIMIT 5000");
  while (sqlite3_step(q) == SQLITE_ROW) {
    const int i = int(g_rows.size());
    g_rows.push_back({sqlite3_column_int64(q, 1), column(q, 0), column(q, 2), column(q, 3), column(q, 4),
                      column(q, 5), i % 50 == 0 ? 0.0 : 1 + i % 7, sqlite3_column_double(q, 6),
                      sqlite3_column_double(q, 7)});
  }
  sqlite3_finalize(q);
}

// The working list written again before each run, outside the timing.
void fillList() {
  Raw r;
  r.exec("BEGIN");
  r.exec("DELETE FROM ordine");
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO ordine (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, iva, desfor, "
      "codfor, desgru) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'CASEIFICIO VALLE VERDE', 1, ?)");
  for (const Row& x : g_rows) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, x.code);
    text(st, 2, x.ean);
    text(st, 3, x.desart.left(35));
    text(st, 4, x.umart);
    sqlite3_bind_double(st, 5, x.cost);
    sqlite3_bind_double(st, 6, x.colli);
    sqlite3_bind_double(st, 7, x.colli * x.imb);
    sqlite3_bind_double(st, 8, x.imb);
    text(st, 9, x.ivart);
    text(st, 10, x.desgru.left(20));
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

void record(benchmark::State& state, const char* name, double ms) {
  state.SetIterationTime(ms / 1000.0);
  g_ms[name].push_back(ms);
}

void BM_SupplierOrderPostingThroughCnfordf(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fillList();
    forms::msgBoxLog().clear();
    cnfordf* s = forms::show<cnfordf>();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    const double ms = t.nsecsElapsed() / 1e6;
    if (forms::msgBoxLog().empty() || forms::msgBoxLog().back().text != kPosted) {
      state.SkipWithError(forms::msgBoxLog().empty() ? "no order was posted"
                                                     : forms::msgBoxLog().back().text.toStdString().c_str());
      break;
    }
    record(state, "posting", ms);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_RawSameOrder(benchmark::State& state) {
  const int year = QDate::currentDate().year();
  for (auto _ : state) {
    state.PauseTiming();
    fillList();
    state.ResumeTiming();
    Raw r;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QElapsedTimer t;
    t.start();
    r.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* n = r.prepare("SELECT Numero FROM testao WHERE Anno = ? ORDER BY Numero DESC LIMIT 1");
    sqlite3_bind_int(n, 1, year);
    const int number = (sqlite3_step(n) == SQLITE_ROW ? sqlite3_column_int(n, 0) : 0) + 1;
    sqlite3_finalize(n);
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO testao (codutente, anno, numero, dataor, dscfornitore, codfor, codlis, fl1ts, fl3ts, fl2ts, "
        "dataco, tipodoc) VALUES (1, ?, ?, ?, ?, 1, '01', ' ', 'N', 'O', ?, 'ORDFOR')");
    sqlite3_bind_int(h, 1, year);
    sqlite3_bind_int(h, 2, number);
    text(h, 3, today);
    text(h, 4, QString("CASEIFICIO VALLE VERDE").leftJustified(35));
    text(h, 5, today);
    sqlite3_step(h);
    sqlite3_finalize(h);
    sqlite3_stmt* u = r.prepare("UPDATE numeri SET ultnum = ? WHERE codutente = 1 AND tipo = 'OF' AND anno = ?");
    sqlite3_bind_int(u, 1, number);
    sqlite3_bind_int(u, 2, year);
    sqlite3_step(u);
    sqlite3_finalize(u);

    sqlite3_stmt* w = r.prepare("SELECT codcasa, eanrig, colli FROM ordine ORDER BY rowid");
    sqlite3_stmt* a =
        r.prepare("SELECT desart, umart, imbart, przart, ivart, desgru FROM listi01 WHERE codart = ?");
    sqlite3_stmt* lu = r.prepare("UPDATE listi01 SET colliuo = ?, datauo = ? WHERE codart = ?");
    sqlite3_stmt* l = r.prepare(
        "INSERT INTO ordini (codutente, bannoc, bnumer, bns, bdator, articoli, unitam, imballo, costob, costof, "
        "quantita, quanci, collic, Colli, descrizione, iva, desgru, eanrig, tipmov, totrig) "
        "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 'AR', ?)");
    int bns = 0;
    while (sqlite3_step(w) == SQLITE_ROW) {
      const qlonglong code = sqlite3_column_int64(w, 0);
      const QString ean = column(w, 1);
      const double colli = sqlite3_column_double(w, 2);
      if (colli == 0) continue;
      sqlite3_reset(a);
      sqlite3_bind_int64(a, 1, code);
      QString desart = "Articolo non Trovato !!!!!!!", umart = "00", ivart = "0", desgru;
      double imb = 0, cost = 0;
      if (sqlite3_step(a) == SQLITE_ROW) {
        desart = column(a, 0);
        umart = column(a, 1);
        imb = sqlite3_column_double(a, 2);
        cost = sqlite3_column_double(a, 3);
        ivart = column(a, 4);
        desgru = column(a, 5);
        sqlite3_reset(lu);
        sqlite3_bind_double(lu, 1, colli);
        text(lu, 2, today);
        sqlite3_bind_int64(lu, 3, code);
        sqlite3_step(lu);
      }
      sqlite3_reset(l);
      sqlite3_bind_int(l, 1, year);
      sqlite3_bind_int(l, 2, number);
      sqlite3_bind_int(l, 3, ++bns);
      text(l, 4, today);
      sqlite3_bind_int64(l, 5, code);
      text(l, 6, umart.leftJustified(2, ' ', true));
      sqlite3_bind_double(l, 7, imb);
      sqlite3_bind_double(l, 8, cost);
      sqlite3_bind_double(l, 9, cost);
      sqlite3_bind_double(l, 10, imb * colli);
      sqlite3_bind_double(l, 11, colli);
      text(l, 12, desart.leftJustified(35, ' ', true));
      sqlite3_bind_int(l, 13, ivart.toInt());
      text(l, 14, desgru.leftJustified(20, ' ', true));
      text(l, 15, ean);
      sqlite3_bind_double(l, 16, colli * cost * imb);
      sqlite3_step(l);
    }
    for (sqlite3_stmt* st : {w, a, lu, l}) sqlite3_finalize(st);
    r.exec("DELETE FROM ordine");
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

BENCHMARK(BM_SupplierOrderPostingThroughCnfordf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RawSameOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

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
  // After "ALTRI" every path is the data database's.
  Modulo1.utente = 1;
  Modulo1.unita = "c:";
  Modulo1.dbdati = Modulo1.dbord = Modulo1.dbconf = "C:\\vimbo\\dati.mdb";
  Modulo1.forsel = 1;
  Modulo1.listino = "01";
  // A box is recorded and answered at once, never a window to wait on.
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return 0; });
  chooseRows();
  if (g_rows.size() != size_t(kRows)) {
    std::fprintf(stderr, "the demo drive gave %zu articles, not %d\n", g_rows.size(), kRows);
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Figures posting = figures(g_ms["posting"]), raw = figures(g_ms["raw"]);
  std::printf("\nposting a supplier order list of %d rows through cnfordf: min %.1f / median %.1f / max %.1f ms "
              "(limit 500 ms)\n",
              kRows, posting.min, posting.median, posting.max);
  std::printf("raw SQLite, same reads and writes in one transaction: min %.1f / median %.1f / max %.1f ms\n", raw.min,
              raw.median, raw.max);
  std::printf("ratio of the medians posting / raw: %.2f (limit 5)\n",
              raw.median > 0 ? posting.median / raw.median : 0.0);
  return 0;
}
