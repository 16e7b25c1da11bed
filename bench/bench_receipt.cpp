// Posting a goods receipt of 2 000 rows of `carico` through the real posting
// screen, against raw SQLite doing the same work in one write transaction
// with the same SQL: reading the working rows, the number's check, the header
// and the numbering, for each row the article, its last receipt, the line and
// the stock counters of the article and of the EAN; the list emptied. The
// rows' articles and EANs are spread over the whole tables, so the lookups and
// the updates land all over the file. On the big demo drive (200 000
// articles, 300 000 EANs), every path on the data database as the supplier
// login leaves them.
//
//   bench_receipt [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QDate>
#include <QTest>

#include <cmath>
#include <optional>

#include "bench_common.h"
#include "stock/cnfordc.h"

namespace {

// Every check expects this many rows: unposted wants exactly kRows lines, and main stops when the
// drive yields fewer articles.
constexpr int kRows = 2000;

bench::Figures g_fig;
// Set once in main from the supplier login's big drive; both postings and every check open their
// own connection to it.
QString g_data;  // the data database's file

std::vector<bench::ListRow> g_rows;  // the list as the receiving entry leaves it

// Three operators' rows, written again before each run, outside the timing.
void fillList() { bench::fillSupplierList(g_data, "carico", g_rows, true); }

// What the received units add to the article and EAN counters.
struct Received {
  // Sums of qacq over listi01 and of eacq over codean, taken before and after a posting so that
  // their differences can be compared with units().
  double articles = 0, eans = 0;
};
Received received() {
  const bench::Raw r(g_data);
  // Each aggregate query returns exactly one row, so a single step is enough; SQLite's total()
  // gives 0.0 rather than Null over no rows or only Null values.
  auto total = [&r](const char* sql) {
    sqlite3_stmt* st = r.prepare(sql);
    r.step(st);
    const double t = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return t;
  };
  return {total("SELECT total(qacq) FROM listi01"), total("SELECT total(eacq) FROM codean")};
}

// The growth both counters must show: the sum of colli × imbart over the list, e.g. 3 packs of 12
// add 36.
double units() {
  double u = 0;
  for (const bench::ListRow& x : g_rows) u += x.colli * x.article.imbart;
  return u;
}

// What every posting leaves: a line per row, no row of the list, and every
// row's units on its article's and its EAN's counters.
std::string unposted(qint64 number, const Received& before) {
  const bench::Raw r(g_data);
  // Main builds rows with 1 to 5 packs, so postRaw's zero test skips none of them and every row
  // must yield a line.
  if (r.scalar("SELECT count(*) FROM ordinif WHERE bannoc = ? AND bnumer = ?",
               {QDate::currentDate().year(), number}) != kRows)
    return "not every row made a line";
  if (r.scalar("SELECT count(*) FROM carico") != 0) return "the working list was not emptied";
  const Received after = received();
  // Both counters must move by the same units, within 0.01 to absorb the rounding of floating
  // sums.
  if (std::abs(after.articles - before.articles - units()) > 0.01 ||
      std::abs(after.eans - before.eans - units()) > 0.01)
    return "the stock counters did not move by the units received";
  // An empty text means the posting passed every check; both postings assign it to error.
  return {};
}

// ---- the real screen ----------------------------------------------------------

double postThroughCnfordc(std::string& error) {
  // The list and the counters are reset and read before the clock starts, so only the click is
  // timed.
  fillList();
  const Received before = received();
  cnfordc* s = forms::show<cnfordc>();
  QApplication::processEvents();
  // Read after the screen is shown, before the click, so the check looks for the document the
  // click writes.
  const qint64 number = Modulo1.numdoc;
  const auto t0 = bench::Clock::now();
  QTest::mouseClick(s->Command1, Qt::LeftButton);
  const double t = bench::msSince(t0);
  // Posted, the screen closes itself.
  if (forms::loaded<cnfordc>()) {
    // When the screen stays open, the last message box gives the reason, if one was shown.
    error = forms::msgBoxLog().empty() ? "the screen stayed open" : forms::msgBoxLog().back().text.toStdString();
    bench::close(s);
    return t;
  }
  // Delivers the deleteLater requests left by the screen closing itself, so it is destroyed before
  // the checks and the next run.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  error = unposted(number, before);
  return t;
}

// ---- raw SQLite: the same work ---------------------------------------------------

using Num = std::optional<double>;  // a Null counter stays Null

// Keeps a Null column apart from 0, so Null counters can be written back unchanged.
Num counter(sqlite3_stmt* st, int c) {
  return sqlite3_column_type(st, c) == SQLITE_NULL ? Num() : Num(sqlite3_column_double(st, c));
}
void bindCounter(sqlite3_stmt* st, int i, const Num& n) {
  if (n) sqlite3_bind_double(st, i, *n);
  else sqlite3_bind_null(st, i);
}
// Null plus anything stays Null: plus(Num(), 3) is empty, while plus(7, 3) is 10.
Num plus(const Num& a, double b) { return a ? Num(*a + b) : Num(); }
// Stock on hand is inv + acq − res − ven, e.g. 10 + 5 − 2 − 1 = 12; if any of the four is Null,
// the result is Null.
Num onHand(const Num& inv, const Num& acq, const Num& res, const Num& ven) {
  return inv && acq && res && ven ? Num(*inv + *acq - *res - *ven) : Num();
}
// Halves to even, the current rounding mode's.
double rounded(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  // In the default round-to-nearest mode, rounded(0.125, 2) goes 12.5 → 12 → 0.12.
  return std::nearbyint(v * f) / f;
}
// Cuts or pads with spaces to exactly width characters: fixed("ABC", 5) is "ABC  ".
QString fixed(const QString& s, int width) { return s.left(width).leftJustified(width, u' '); }

double postRaw(std::string& error) {
  fillList();
  const Received before = received();
  const QDate today = QDate::currentDate();
  const int year = today.year();
  const QString iso = today.toString(Qt::ISODate);
  const bench::Raw r(g_data);
  // The next number is one past this year's highest, computed outside the timing.
  const qint64 number = r.scalar("SELECT max(numero) FROM testaof WHERE anno = ?", {year}) + 1;

  const auto t0 = bench::Clock::now();
  // IMMEDIATE takes the write lock at once, so all reads and writes up to COMMIT form one
  // transaction.
  r.exec("BEGIN IMMEDIATE");
  struct Working {
    qint64 codcasa;
    QString eanrig;
    double colli, quantita;
  };
  std::vector<Working> rows;
  qint64 codfor = 0;
  QString desfor;
  {
    sqlite3_stmt* st =
        r.prepare("SELECT codcasa, eanrig, colli, quantita, codfor, desfor FROM carico ORDER BY rowid");
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The supplier code and name are taken from the first working row only.
      if (rows.empty()) {
        codfor = sqlite3_column_int64(st, 4);
        desfor = bench::column(st, 5);
      }
      rows.push_back({sqlite3_column_int64(st, 0), bench::column(st, 1), sqlite3_column_double(st, 2),
                      sqlite3_column_double(st, 3)});
    }
    sqlite3_finalize(st);
  }
  // Checked inside the transaction; a taken number rolls everything back and reports 0 ms with an
  // error.
  if (r.scalar("SELECT 1 FROM testaof WHERE anno = ? AND numero = ? LIMIT 1", {year, number})) {
    r.exec("ROLLBACK");
    error = "the raw posting found its number taken";
    return 0;
  }
  {
    sqlite3_stmt* st = r.prepare(
        "INSERT INTO testaof (codutente, anno, numero, dataor, dscfornitore, codfor, fl1ts, fl3ts, fl2ts, dataco, "
        "tipodoc) VALUES (?, ?, ?, ?, ?, ?, 'E', 'F', '', ?, ?)");
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_int(st, 2, year);
    sqlite3_bind_int64(st, 3, number);
    bench::bindText(st, 4, iso);
    bench::bindText(st, 5, fixed(desfor, 35));
    sqlite3_bind_int64(st, 6, codfor);
    bench::bindText(st, 7, iso);
    bench::bindText(st, 8, "FATTACQIMM");
    r.step(st);
    sqlite3_finalize(st);
    // Moves the numbering to this document's number: the first numeri row of user 1 for this year
    // whose type, with trailing spaces trimmed, matches CF regardless of case.
    st = r.prepare(
        "UPDATE numeri SET ultnum = ? WHERE rowid = (SELECT rowid FROM numeri WHERE codutente = ? AND "
        "rtrim(tipo, ' ') = ? COLLATE NOCASE AND anno = ? ORDER BY rowid LIMIT 1)");
    sqlite3_bind_int64(st, 1, number);
    sqlite3_bind_int(st, 2, 1);
    bench::bindText(st, 3, "CF");
    sqlite3_bind_int(st, 4, year);
    r.step(st);
    sqlite3_finalize(st);
  }
  // Each per-row statement is prepared once here and reset after each use, then finalized before
  // COMMIT.
  sqlite3_stmt* article = r.prepare(
      "SELECT desart, umart, imbart, przart, ivart, desgru FROM listi01 WHERE codart = ? ORDER BY rowid LIMIT 1");
  sqlite3_stmt* lastReceipt = r.prepare("UPDATE listi01 SET qultcar = ?, dultcar = ? WHERE codart = ?");
  sqlite3_stmt* line = r.prepare(
      "INSERT INTO ordinif (codutente, bannoc, bnumer, bns, bdator, articoli, unitam, imballo, costob, costof, "
      "quantita, quanci, collic, Colli, descrizione, iva, desgru, eanrig, tipmov, totrig) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AR', ?)");
  sqlite3_stmt* articleCounters = r.prepare(
      "SELECT rowid, qinv, qacq, qres, qven, cosmp FROM listi01 WHERE codart = ? ORDER BY rowid LIMIT 1");
  sqlite3_stmt* articleStock =
      r.prepare("UPDATE listi01 SET qacq = ?, qres = ?, qgia = ?, valgia = ? WHERE rowid = ?");
  sqlite3_stmt* eanCounters = r.prepare(
      "SELECT rowid, einv, eacq, eres, even FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1");
  sqlite3_stmt* eanStock = r.prepare("UPDATE codean SET eacq = ?, eres = ?, egia = ? WHERE rowid = ?");
  // Counts only the lines actually written, so they run 1, 2, 3… in rowid order.
  int bns = 0;
  for (const Working& w : rows) {
    // A row with neither packs nor quantity writes no line and touches no counter.
    if (w.colli == 0 && w.quantita == 0) continue;
    // Values used for the line when the article is missing from listi01.
    QString unitam = "00", descrizione = fixed("Articolo non Trovato !!!!!!!", 35), desgru = fixed(QString(), 20);
    double imballo = 0, costo = 0;
    int iva = 0;
    sqlite3_bind_int64(article, 1, w.codcasa);
    const bool found = sqlite3_step(article) == SQLITE_ROW;
    if (found) {
      descrizione = fixed(bench::column(article, 0), 35);
      unitam = fixed(bench::column(article, 1), 2);
      imballo = sqlite3_column_double(article, 2);
      costo = rounded(sqlite3_column_double(article, 3), 4);
      iva = int(std::nearbyint(bench::column(article, 4).toDouble()));
      desgru = fixed(bench::column(article, 5), 20);
      sqlite3_bind_double(lastReceipt, 1, w.colli);
      bench::bindText(lastReceipt, 2, iso);
      sqlite3_bind_int64(lastReceipt, 3, w.codcasa);
      r.step(lastReceipt);
      sqlite3_reset(lastReceipt);
    }
    // Reset whether or not the article was found, so the next bind starts clean.
    sqlite3_reset(article);
    // Short EANs get leading zeros up to 13 characters, e.g. "12345" → "0000000012345"; the same
    // form is used for the line and the EAN lookup.
    const QString ean = w.eanrig.size() < 13 ? w.eanrig.rightJustified(13, u'0') : w.eanrig;
    sqlite3_bind_int(line, 1, 1);
    sqlite3_bind_int(line, 2, year);
    sqlite3_bind_int64(line, 3, number);
    sqlite3_bind_int(line, 4, ++bns);
    bench::bindText(line, 5, iso);
    sqlite3_bind_int64(line, 6, w.codcasa);
    bench::bindText(line, 7, unitam);
    sqlite3_bind_double(line, 8, imballo);
    sqlite3_bind_double(line, 9, costo);
    sqlite3_bind_double(line, 10, costo);
    sqlite3_bind_double(line, 11, w.quantita);
    sqlite3_bind_double(line, 12, w.quantita);
    sqlite3_bind_double(line, 13, w.colli);
    sqlite3_bind_double(line, 14, w.colli);
    bench::bindText(line, 15, descrizione);
    sqlite3_bind_int(line, 16, iva);
    bench::bindText(line, 17, desgru);
    bench::bindText(line, 18, ean);
    // The line total is packs × cost × pack size to 4 decimals: 2 × 1.5 × 6 = 18.
    sqlite3_bind_double(line, 19, rounded(w.colli * costo * imballo, 4));
    r.step(line);
    sqlite3_reset(line);

    // Article counters are updated only for an article that was found; the EAN counters below are
    // updated in either case.
    if (found) {
      sqlite3_bind_int64(articleCounters, 1, w.codcasa);
      if (sqlite3_step(articleCounters) == SQLITE_ROW) {
        const Num qacq = plus(counter(articleCounters, 2), w.quantita);
        // Adding 0 keeps qres as it was, but carries a Null through to qgia.
        const Num qres = plus(counter(articleCounters, 3), 0);
        const Num qgia = onHand(counter(articleCounters, 1), qacq, qres, counter(articleCounters, 4));
        const Num cosmp = counter(articleCounters, 5);
        bindCounter(articleStock, 1, qacq);
        bindCounter(articleStock, 2, qres);
        bindCounter(articleStock, 3, qgia);
        // The stock value is on hand × average cost to 2 decimals; it is Null when either of the
        // two is Null.
        bindCounter(articleStock, 4, qgia && cosmp ? Num(rounded(*qgia * *cosmp, 2)) : Num());
        // The update targets the rowid of the first matching row, so duplicates of codart keep
        // their counters.
        sqlite3_bind_int64(articleStock, 5, sqlite3_column_int64(articleCounters, 0));
        r.step(articleStock);
        sqlite3_reset(articleStock);
      }
      sqlite3_reset(articleCounters);
    }
    bench::bindText(eanCounters, 1, ean);
    if (sqlite3_step(eanCounters) == SQLITE_ROW) {
      const Num eacq = plus(counter(eanCounters, 2), w.quantita);
      const Num eres = plus(counter(eanCounters, 3), 0);
      bindCounter(eanStock, 1, eacq);
      bindCounter(eanStock, 2, eres);
      bindCounter(eanStock, 3, onHand(counter(eanCounters, 1), eacq, eres, counter(eanCounters, 4)));
      sqlite3_bind_int64(eanStock, 4, sqlite3_column_int64(eanCounters, 0));
      r.step(eanStock);
      sqlite3_reset(eanStock);
    }
    sqlite3_reset(eanCounters);
  }
  for (sqlite3_stmt* st : {article, lastReceipt, line, articleCounters, articleStock, eanCounters, eanStock})
    sqlite3_finalize(st);
  // Emptying the list inside the same transaction means a failed posting leaves the list in place.
  r.exec("DELETE FROM carico");
  r.exec("COMMIT");
  const double t = bench::msSince(t0);
  // The check runs after the clock has stopped and reads the committed data through a new
  // connection.
  error = unposted(number, before);
  return t;
}

void BM_Receipt(benchmark::State& state) {
  // These names are the ones main's printLimit and printRatio look up.
  bench::runPaired(state, g_fig, {"cnfordc posting", postThroughCnfordc}, {"raw posting", postRaw});
}
BENCHMARK(BM_Receipt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  // The data database of the big drive, as the supplier login leaves it.
  g_data = bench::dataFile(run.bigDrive(bench::Login::Supplier));
  Modulo1.forsel = 1;
  bench::answerBoxes();
  // Articles and EANs from all over the tables, each received in 1 to 5 packs.
  for (const bench::Article& a : bench::spreadArticles(g_data, kRows))
    g_rows.push_back({a, 1 + double(g_rows.size() % 5)});
  // spreadArticles can return fewer articles than asked on a small drive; the checks would then
  // fail, so the run stops here.
  if (g_rows.size() != size_t(kRows)) {
    std::fprintf(stderr, "the demo drive gave %zu articles, not %d\n", g_rows.size(), kRows);
    return 1;
  }
  run.measure(g_fig, QString("Posting a goods receipt of %1 rows whose articles and EANs are spread over the "
                             "tables, big demo drive")
                         .arg(kRows));
  // Reports the screen's median against 500, then its ratio to the raw posting against 5.
  g_fig.printLimit("cnfordc posting", 500);
  g_fig.printRatio("cnfordc posting", "raw posting", 5);
  return 0;
}
