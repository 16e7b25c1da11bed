// Posting a supplier order list of 5 000 rows through its posting screen,
// against raw SQLite doing the same reads and writes in one transaction. On a
// demo drive of a real store's size, with every path on the data database as
// the supplier login leaves them.
//
//   bench_supplierorder [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QDate>
#include <QTest>

#include "bench_common.h"
#include "supplier/cnfordf.h"

namespace {

// Exact count: main stops with exit code 1 before any timing if chooseRows gives any other number
// of rows.
constexpr int kRows = 5000;
// Compared for full equality with the text of the last box shown, so the trailing space must match
// too.
const QString kPosted = QStringLiteral("Ordine Fornitore creato con successo ");

bench::Figures g_fig;
QString g_data;  // the data database's file

// Filled once by chooseRows; fillList writes it back before every iteration of both benchmarks, so
// each posting starts from the same list.
std::vector<bench::ListRow> g_rows;  // the list as the entry leaves it

// 5 000 articles spread over the whole file, one in 50 without packs.
void chooseRows() {
  for (const bench::Article& a : bench::spreadArticles(g_data, kRows)) {
    const size_t i = g_rows.size();
    // i is the row's position. Rows 0, 50, 100 and so on get 0 packs, which is 100 of 5 000. The
    // rest get 1 + i % 7 packs, so row 9 gets 3.
    g_rows.push_back({a, i % 50 == 0 ? 0.0 : 1 + double(i % 7)});
  }
}

// The working list written again before each run, outside the timing.
void fillList() { bench::fillSupplierList(g_data, "ordine", g_rows, false); }

// With UseManualTime the time reported for an iteration is only what SetIterationTime receives, in
// seconds. The same milliseconds also go to g_fig for the printed limit and ratio.
void record(benchmark::State& state, const std::string& name, double ms) {
  state.SetIterationTime(ms / 1000.0);
  g_fig.add(name, ms);
}

// The list refill and the opening of a fresh screen happen in paused time. Only the click on
// Command1 is timed.
void BM_SupplierOrderPostingThroughCnfordf(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fillList();
    // Cleared so the check below looks only at boxes raised by this click.
    forms::msgBoxLog().clear();
    cnfordf* s = forms::show<cnfordf>();
    state.ResumeTiming();
    const auto t0 = bench::Clock::now();
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    const double ms = bench::msSince(t0);
    // No box at all, or any other last text, counts as a failed posting. The last box's text
    // becomes the error shown.
    if (forms::msgBoxLog().empty() || forms::msgBoxLog().back().text != kPosted) {
      state.SkipWithError(forms::msgBoxLog().empty() ? "no order was posted"
                                                     : forms::msgBoxLog().back().text.toStdString().c_str());
      break;
    }
    record(state, "cnfordf posting", ms);
    // Processes pending deferred deletes, such as objects scheduled with deleteLater, before the
    // next iteration shows a new screen.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Repeats the posting by hand in one transaction: the next order number, the header, the counter,
// then per row the article read, its stamp and an order line, and finally the list emptied.
void BM_RawSameOrder(benchmark::State& state) {
  const int year = QDate::currentDate().year();
  for (auto _ : state) {
    state.PauseTiming();
    fillList();
    state.ResumeTiming();
    // The connection opens after ResumeTiming but before t0, so opening it is not in the recorded
    // time.
    const bench::Raw r(g_data);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto t0 = bench::Clock::now();
    // IMMEDIATE takes the write lock before the number is read, so no other writer can take the
    // same number before the header is inserted.
    r.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* n = r.prepare("SELECT Numero FROM testao WHERE Anno = ? ORDER BY Numero DESC LIMIT 1");
    sqlite3_bind_int(n, 1, year);
    // Highest number of the year plus one, or 1 if the year has none. For example, 41 gives 42.
    const int number = (sqlite3_step(n) == SQLITE_ROW ? sqlite3_column_int(n, 0) : 0) + 1;
    sqlite3_finalize(n);
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO testao (codutente, anno, numero, dataor, dscfornitore, codfor, codlis, fl1ts, fl3ts, fl2ts, "
        "dataco, tipodoc) VALUES (1, ?, ?, ?, ?, 1, '01', ' ', 'N', 'O', ?, 'ORDFOR')");
    sqlite3_bind_int(h, 1, year);
    sqlite3_bind_int(h, 2, number);
    bench::bindText(h, 3, today);
    bench::bindText(h, 4, QString("CASEIFICIO VALLE VERDE").leftJustified(35));
    bench::bindText(h, 5, today);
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
    // Counts only rows that reach the insert, so rows skipped for zero packs leave no gap in the
    // numbering.
    int bns = 0;
    while (sqlite3_step(w) == SQLITE_ROW) {
      const qlonglong code = sqlite3_column_int64(w, 0);
      const QString ean = bench::column(w, 1);
      const double colli = sqlite3_column_double(w, 2);
      // A zero-pack row gets no article read, no stamp and no order line.
      if (colli == 0) continue;
      sqlite3_reset(a);
      sqlite3_bind_int64(a, 1, code);
      // Values used when the article is not in listi01. In that case no stamp is written, but an
      // order line still is.
      QString desart = "Articolo non Trovato !!!!!!!", umart = "00", ivart = "0", desgru;
      double imb = 0, cost = 0;
      if (sqlite3_step(a) == SQLITE_ROW) {
        desart = bench::column(a, 0);
        umart = bench::column(a, 1);
        imb = sqlite3_column_double(a, 2);
        cost = sqlite3_column_double(a, 3);
        ivart = bench::column(a, 4);
        desgru = bench::column(a, 5);
        // The statement is reused for every row, so it is reset before its values are bound again.
        sqlite3_reset(lu);
        sqlite3_bind_double(lu, 1, colli);
        bench::bindText(lu, 2, today);
        sqlite3_bind_int64(lu, 3, code);
        sqlite3_step(lu);
      }
      sqlite3_reset(l);
      sqlite3_bind_int(l, 1, year);
      sqlite3_bind_int(l, 2, number);
      sqlite3_bind_int(l, 3, ++bns);
      bench::bindText(l, 4, today);
      sqlite3_bind_int64(l, 5, code);
      // With truncation on, leftJustified gives exactly two characters: one character is padded
      // with a space, and three are cut to two.
      bench::bindText(l, 6, umart.leftJustified(2, ' ', true));
      sqlite3_bind_double(l, 7, imb);
      sqlite3_bind_double(l, 8, cost);
      sqlite3_bind_double(l, 9, cost);
      sqlite3_bind_double(l, 10, imb * colli);
      sqlite3_bind_double(l, 11, colli);
      bench::bindText(l, 12, desart.leftJustified(35, ' ', true));
      sqlite3_bind_int(l, 13, ivart.toInt());
      bench::bindText(l, 14, desgru.leftJustified(20, ' ', true));
      bench::bindText(l, 15, ean);
      sqlite3_bind_double(l, 16, colli * cost * imb);
      sqlite3_step(l);
    }
    for (sqlite3_stmt* st : {w, a, lu, l}) sqlite3_finalize(st);
    // The list is emptied inside the same transaction as the order, so either both are committed
    // or neither is. fillList refills it before the next run.
    r.exec("DELETE FROM ordine");
    r.exec("COMMIT");
    record(state, "raw same reads and writes", bench::msSince(t0));
  }
}

}  // namespace

// Both benchmarks run a fixed 9 iterations. The manual time comes from record, not from the
// benchmark's own clock.
BENCHMARK(BM_SupplierOrderPostingThroughCnfordf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RawSameOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_data = bench::dataFile(run.bigDrive(bench::Login::Supplier));
  Modulo1.forsel = 1;
  Modulo1.listino = "01";
  // The posting says so in a box: expected, not told.
  bench::answerBoxes(false);
  chooseRows();
  if (g_rows.size() != size_t(kRows)) {
    std::fprintf(stderr, "the demo drive gave %zu articles, not %d\n", g_rows.size(), kRows);
    return 1;
  }
  run.measure(g_fig, QString("Posting a supplier order list of %1 rows through cnfordf, big demo drive").arg(kRows));
  g_fig.printLimit("cnfordf posting", 500);
  g_fig.printRatio("cnfordf posting", "raw same reads and writes", 5);
  return 0;
}
