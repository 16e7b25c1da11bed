// Posting an operator's count of 20 000 rows through the inventory menu,
// against raw SQLite writing the same header and lines in one transaction.
// On a demo drive of a real store's size.
//
//   bench_inventory [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QDate>
#include <QTest>

#include "bench_common.h"
#include "stock/velto04.h"

namespace {

constexpr int kCountRows = 20000;

bench::Figures g_fig;
QString g_data;  // the data database's file

struct Line {
  QString ean, desart, umart, ivart, desgru;
  qlonglong code = 0;
  double quantity = 0, cost = 0, cosmp = 0;
};
std::vector<Line> g_lines;  // what the count holds, as the posting will find it

// Operator 1's count: 20 000 articles spread over the whole file, written as
// the count entry leaves them.
void fillCount() {
  for (const bench::Article& a : bench::spreadArticles(g_data, kCountRows)) {
    const int i = int(g_lines.size());
    g_lines.push_back({a.ean, a.desart, a.umart, a.ivart.leftJustified(2, ' ', true), a.desgru, a.code,
                       1 + (i % 40) * 0.25, a.cofart, a.cosmp});
  }
  const bench::Raw r(g_data);
  r.exec("BEGIN");
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO inventario (codcasa, eanrig, descrizione, unitam, prezzo, colli, quantita, imballo, iva, "
      "desfor, desgru, oper) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, '', ?, 1)");
  for (const Line& l : g_lines) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, l.code);
    bench::bindText(st, 2, l.ean);
    bench::bindText(st, 3, l.desart.left(35));
    bench::bindText(st, 4, l.umart);
    sqlite3_bind_double(st, 5, l.cost);
    sqlite3_bind_double(st, 6, l.quantity);
    sqlite3_bind_double(st, 7, l.quantity);
    bench::bindText(st, 8, l.ivart);
    bench::bindText(st, 9, l.desgru.left(20));
    r.step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

void record(benchmark::State& state, const std::string& name, double ms) {
  state.SetIterationTime(ms / 1000.0);
  g_fig.add(name, ms);
}

void BM_InventoryPostingThroughVelto04(benchmark::State& state) {
  for (auto _ : state) {
    velto04* m = forms::show<velto04>();
    m->operw->setText("1");
    QTest::mouseClick(m->Command2, Qt::LeftButton);
    const int number = Modulo1.numdoc;
    const auto t0 = bench::Clock::now();
    QTest::mouseClick(m->Command10, Qt::LeftButton);
    const double ms = bench::msSince(t0);
    if (!forms::msgBoxLog().empty() ||
        m->Label2->text() != QStringLiteral("INVENTARIO CARICATO NR. %1").arg(number)) {
      state.SkipWithError(forms::msgBoxLog().empty() ? "no document was posted"
                                                     : forms::msgBoxLog().back().text.toStdString().c_str());
      break;
    }
    record(state, "velto04 posting", ms);
    bench::close(m);
  }
}

void BM_RawInsertSameDocument(benchmark::State& state) {
  static int number = 1000000;  // numbers of their own, over every round
  const int year = QDate::currentDate().year();
  for (auto _ : state) {
    bench::Raw r(g_data);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto t0 = bench::Clock::now();
    r.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO invte (anno, numero, codutente, dataor, dsccliente, cliente, codsede, dscsede, regis, "
        "commesso, codlis, tipodoc, agente, causa, bolli) "
        "VALUES (?, ?, 1, ?, 'Inventario', 0, 0, 'desedew', '', NULL, '01', 'INVENTARIO  ', 0, 'INVENT', 0)");
    sqlite3_bind_int(h, 1, year);
    sqlite3_bind_int(h, 2, ++number);
    bench::bindText(h, 3, today);
    r.step(h);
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
      bench::bindText(l, 6, x.umart);
      sqlite3_bind_double(l, 7, x.quantity);
      sqlite3_bind_double(l, 8, x.quantity * x.cost);
      bench::bindText(l, 9, x.desart);
      bench::bindText(l, 10, x.ivart);
      bench::bindText(l, 11, x.ean);
      sqlite3_bind_double(l, 12, x.cost);
      sqlite3_bind_double(l, 13, x.cost);
      sqlite3_bind_double(l, 14, x.cosmp);
      bench::bindText(l, 15, x.desgru.left(20));
      r.step(l);
    }
    sqlite3_finalize(l);
    r.exec("COMMIT");
    record(state, "raw same header and lines", bench::msSince(t0));
  }
}

}  // namespace

BENCHMARK(BM_InventoryPostingThroughVelto04)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RawInsertSameDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_data = bench::dataFile(run.bigDrive());
  Modulo1.listino = "01";
  bench::answerBoxes();
  fillCount();
  if (g_lines.size() != size_t(kCountRows)) {
    std::fprintf(stderr, "the demo drive gave %zu counted articles, not %d\n", g_lines.size(), kCountRows);
    return 1;
  }
  run.measure(g_fig, QString("Posting a count of %1 rows through velto04, big demo drive").arg(kCountRows));
  g_fig.printLimit("velto04 posting", 1000);
  g_fig.printRatio("velto04 posting", "raw same header and lines", 5);
  return 0;
}
