// Posting an operator's count of 20 000 rows through the inventory menu,
// against raw SQLite doing the same work in one write transaction with the
// same SQL: the count rows read, the articles of their codes looked up, the
// number checked, the header and the numbering, a line per counted row. On a
// demo drive of a real store's size.
//
//   bench_inventory [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QDate>
#include <QHash>
#include <QTest>

#include <cmath>

#include "bench_common.h"
#include "stock/velto04.h"

namespace {

// Both the number of articles asked of the drive and the number of lines each posting must leave;
// main stops when the drive gives fewer.
constexpr int kCountRows = 20000;

// Collects every timed run of both sides across all rounds; main prints its limit and ratio at the
// end.
bench::Figures g_fig;
QString g_data;  // the data database's file

struct Line {
  QString ean, desart, umart, ivart, desgru;
  qlonglong code = 0;
  double quantity = 0, cost = 0, cosmp = 0;
};
// Filled once by fillCount, before any round; it is not read again after the count is written.
std::vector<Line> g_lines;  // what the count holds, as the posting will find it

// Operator 1's count: 20 000 articles spread over the whole file, written as
// the count entry leaves them.
void fillCount() {
  // spreadArticles can return fewer than asked, which main checks right after this runs.
  for (const bench::Article& a : bench::spreadArticles(g_data, kCountRows)) {
    const int i = int(g_lines.size());
    // Quantities run from 1 to 10.75 in quarter steps (i = 41 gives 1.25) and are never zero, so
    // no counted row is skipped by the zero test and every row must make a line; ivart is padded
    // or cut to two characters.
    g_lines.push_back({a.ean, a.desart, a.umart, a.ivart.leftJustified(2, ' ', true), a.desgru, a.code,
                       1 + (i % 40) * 0.25, a.cofart, a.cosmp});
  }
  const bench::Raw r(g_data);
  r.exec("BEGIN");
  // The demo's own rows of operator 1 make way: the count is exactly these.
  r.exec("DELETE FROM inventario WHERE oper = 1");
  // prezzo takes the article's cofart, while colli and quantita both take the counted quantity.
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

// What every posting leaves: the header and a line per counted row.
std::string unposted(qint64 number) {
  // Returns an empty string when the posting left exactly one header and kCountRows lines under
  // this year and number, otherwise the failure; both sides use the current year, so a run across
  // midnight on New Year's Eve could mismatch.
  const bench::Raw r(g_data);
  const int year = QDate::currentDate().year();
  if (r.scalar("SELECT count(*) FROM invte WHERE anno = ? AND numero = ?", {year, number}) != 1)
    return "no header was written";
  if (r.scalar("SELECT count(*) FROM invmo WHERE bannoc = ? AND bnumer = ?", {year, number}) != kCountRows)
    return "not every counted row made a line";
  return {};
}

// ---- the real screen ----------------------------------------------------------

double postThroughVelto04(std::string& error) {
  forms::msgBoxLog().clear();
  // Only the Command10 click is timed; the operator and the Command2 click come first, and after
  // them Modulo1.numdoc holds the number the posting is expected to use.
  velto04* m = forms::show<velto04>();
  m->operw->setText("1");
  QTest::mouseClick(m->Command2, Qt::LeftButton);
  const qint64 number = Modulo1.numdoc;
  const auto t0 = bench::Clock::now();
  QTest::mouseClick(m->Command10, Qt::LeftButton);
  const double ms = bench::msSince(t0);
  // A run counts as posted only when no box was logged and the label names that number; otherwise
  // the last box's text, or a generic message, becomes the error.
  if (!forms::msgBoxLog().empty() ||
      m->Label2->text() != QStringLiteral("INVENTARIO CARICATO NR. %1").arg(number))
    error = forms::msgBoxLog().empty() ? "no document was posted" : forms::msgBoxLog().back().text.toStdString();
  else
    error = unposted(number);
  // Closed even after an error, so the next iteration shows a new form.
  bench::close(m);
  return ms;
}

// ---- raw SQLite: the same work ---------------------------------------------------

// The posting's own statements: the count rows, and the articles of their
// codes read in key order in one statement.
const char* const kCount =
    "SELECT substr(ifnull(eanrig, '') || '             ', 1, 13), quantita FROM inventario WHERE oper = ? "
    "ORDER BY rowid";
// Pads each counted EAN to 13 characters as kCount does, takes the lowest-rowid codean row for it,
// and joins the price list, reading in rowid and then code order; EANs with no codean row drop out
// here and later fall to `missing`.
const char* const kArticles =
    "WITH e AS MATERIALIZED (SELECT DISTINCT substr(ifnull(eanrig, '') || '             ', 1, 13) AS ean "
    "                        FROM inventario WHERE oper = ? ORDER BY 1 LIMIT -1), "
    "k AS MATERIALIZED (SELECT e.ean, (SELECT k.rowid FROM codean k WHERE k.eanare = e.ean "
    "                                  ORDER BY k.eanare, k.rowid LIMIT 1) AS cr "
    "                   FROM e ORDER BY 2 LIMIT -1), "
    "c AS MATERIALIZED (SELECT k.ean, ifnull(c.codare, 0) AS code FROM k LEFT JOIN codean c ON c.rowid = k.cr "
    "                   WHERE k.cr IS NOT NULL ORDER BY 2 LIMIT -1) "
    "SELECT c.ean, c.code, l.codart IS NOT NULL, l.desart, l.cofart, l.ivart, l.umart, l.cosmp, l.desfor, "
    "l.desgru FROM c LEFT JOIN listi01 l ON l.codart = c.code";

// The no* flags remember NULL columns, so a line binds NULL where the article had none, rather
// than zero or empty text.
struct Found {
  qint64 code = 0;
  bool inList = false;
  QString desart, ivart, umart, desfor, desgru;
  bool noCost = true, noIva = true, noUmart = true, noCosmp = true, noDesfor = true, noDesgru = true;
  double cost = 0, cosmp = 0;
};

// Halves to even, the current rounding mode's.
double rounded(double v, int decimals) {
  // With the default mode, rounded(0.125, 2) gives 12.5, which becomes 12, so the result is 0.12.
  const double f = std::pow(10.0, decimals);
  return std::nearbyint(v * f) / f;
}

void bindOptionalText(sqlite3_stmt* st, int i, bool null, const QString& s) {
  if (null) sqlite3_bind_null(st, i);
  else bench::bindText(st, i, s);
}

double postRaw(std::string& error) {
  const QDate today = QDate::currentDate();
  const int year = today.year();
  const QString iso = today.toString(Qt::ISODate);
  const bench::Raw r(g_data);
  // The shared tail that picks the numbering row, used by both the read and the update so they
  // touch the same row; its ? is the year.
  const char* const kNumber =
      "FROM numeri WHERE codutente = 1 AND rtrim(tipo, ' ') = 'IN' COLLATE NOCASE AND anno = ? "
      "ORDER BY rowid LIMIT 1";

  // Timing covers the check through the commit; the verification in unposted stays outside it.
  const auto t0 = bench::Clock::now();
  if (!r.scalar("SELECT 1 FROM inventario WHERE oper = 1 LIMIT 1")) {
    error = "the raw posting found no count";
    return 0;
  }
  // Takes the write lock before the number is read, so no other writer can post between the read
  // and the update.
  r.exec("BEGIN IMMEDIATE");
  // With no numbering row, scalar gives 0, so the number becomes 1.
  const qint64 number = r.scalar((std::string("SELECT ultnum ") + kNumber).c_str(), {year}) + 1;
  if (r.scalar("SELECT 1 FROM invte WHERE anno = ? AND numero = ? LIMIT 1", {year, number})) {
    r.exec("ROLLBACK");
    error = "the raw posting found its number taken";
    return 0;
  }
  struct Counted {
    QString ean;
    double quantity;
  };
  std::vector<Counted> rows;
  {
    // Rows come back in rowid order, the order fillCount inserted them.
    sqlite3_stmt* st = r.prepare(kCount);
    sqlite3_bind_int(st, 1, 1);
    while (sqlite3_step(st) == SQLITE_ROW) rows.push_back({bench::column(st, 0), sqlite3_column_double(st, 1)});
    sqlite3_finalize(st);
  }
  QHash<QString, Found> articles;
  {
    sqlite3_stmt* st = r.prepare(kArticles);
    sqlite3_bind_int(st, 1, 1);
    while (sqlite3_step(st) == SQLITE_ROW) {
      Found f;
      f.code = sqlite3_column_int64(st, 1);
      f.inList = sqlite3_column_int(st, 2) != 0;
      f.desart = bench::column(st, 3);
      f.noCost = sqlite3_column_type(st, 4) == SQLITE_NULL;
      // The cost is kept to four decimals before it is multiplied.
      f.cost = rounded(sqlite3_column_double(st, 4), 4);
      f.noIva = sqlite3_column_type(st, 5) == SQLITE_NULL;
      f.ivart = bench::column(st, 5).leftJustified(2, u' ', true);
      f.noUmart = sqlite3_column_type(st, 6) == SQLITE_NULL;
      f.umart = f.noUmart ? QStringLiteral("PZ") : bench::column(st, 6);
      f.noCosmp = sqlite3_column_type(st, 7) == SQLITE_NULL;
      f.cosmp = sqlite3_column_double(st, 7);
      f.noDesfor = sqlite3_column_type(st, 8) == SQLITE_NULL;
      f.desfor = bench::column(st, 8).left(35);
      f.noDesgru = sqlite3_column_type(st, 9) == SQLITE_NULL;
      f.desgru = bench::column(st, 9).left(20);
      // Keyed by the padded EAN, the same text kCount returns, so lookups match.
      articles.insert(bench::column(st, 0), f);
    }
    sqlite3_finalize(st);
  }
  {
    sqlite3_stmt* h = r.prepare(
        "INSERT INTO invte (anno, numero, codutente, dataor, dsccliente, cliente, codsede, dscsede, regis, "
        "commesso, codlis, tipodoc, agente, causa, bolli) "
        "VALUES (?, ?, 1, ?, 'Inventario', 0, 0, 'desedew', '', NULL, '01', 'INVENTARIO  ', 0, 'INVENT', 0)");
    sqlite3_bind_int(h, 1, year);
    sqlite3_bind_int64(h, 2, number);
    bench::bindText(h, 3, iso);
    r.step(h);
    sqlite3_finalize(h);
    // Here the number is ?1 and kNumber's year is ?2.
    sqlite3_stmt* n = r.prepare(
        (std::string("UPDATE numeri SET ultnum = ? WHERE rowid = (SELECT rowid ") + kNumber + ")").c_str());
    sqlite3_bind_int64(n, 1, number);
    sqlite3_bind_int(n, 2, year);
    r.step(n);
    sqlite3_finalize(n);
  }
  sqlite3_stmt* l = r.prepare(
      "INSERT INTO invmo (bns, bannoc, bnumer, articoli, quantita, unitam, Colli, tipmov, totrig, descrizione, "
      "iva, codute, eanrig, costof, prezzo, cosmp, bflag1, dsccolore, taglia, desfor, desgru, commesso, tipodoc) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, 'AR', ?, ?, ?, 1, ?, ?, ?, ?, NULL, 'colore', 'UNI', ?, ?, NULL, "
      "'INVENTARIO  ')");
  // A code not in the EAN table: a line of its own, at no cost.
  Found missing;
  // An EAN with no codean row still makes a line: inList is true, and the cost is bound as zero
  // rather than NULL, so totrig is 0.
  missing.code = 999999;
  missing.inList = true;
  missing.desart = QStringLiteral("AAAAAA Articolo non Trovato !!!!");
  missing.ivart = QStringLiteral("0 ");
  missing.umart = QStringLiteral("XX");
  missing.noCost = missing.noIva = missing.noUmart = false;
  int bns = 0;
  for (const Counted& c : rows) {
    // Zero quantities and codes with no price-list row make no line; bns counts only the lines
    // written.
    if (c.quantity == 0) continue;
    const auto it = articles.constFind(c.ean);
    const Found& a = it == articles.constEnd() ? missing : *it;
    if (!a.inList) continue;
    sqlite3_reset(l);
    sqlite3_bind_int(l, 1, ++bns);
    sqlite3_bind_int(l, 2, year);
    sqlite3_bind_int64(l, 3, number);
    sqlite3_bind_int64(l, 4, a.code);
    sqlite3_bind_double(l, 5, c.quantity);
    bench::bindText(l, 6, a.umart);
    sqlite3_bind_double(l, 7, c.quantity);
    if (a.noCost) sqlite3_bind_null(l, 8);
    else sqlite3_bind_double(l, 8, rounded(c.quantity * a.cost, 2));
    bench::bindText(l, 9, a.desart);
    bindOptionalText(l, 10, a.noIva, a.ivart);
    bench::bindText(l, 11, c.ean);
    // costof and prezzo both get the article's rounded cost.
    for (int i : {12, 13}) {
      if (a.noCost) sqlite3_bind_null(l, i);
      else sqlite3_bind_double(l, i, a.cost);
    }
    if (a.noCosmp) sqlite3_bind_null(l, 14);
    else sqlite3_bind_double(l, 14, a.cosmp);
    bindOptionalText(l, 15, a.noDesfor, a.desfor);
    bindOptionalText(l, 16, a.noDesgru, a.desgru);
    r.step(l);
  }
  sqlite3_finalize(l);
  r.exec("COMMIT");
  const double ms = bench::msSince(t0);
  error = unposted(number);
  return ms;
}

void BM_InventoryPosting(benchmark::State& state) {
  bench::runPaired(state, g_fig, {"velto04 posting", postThroughVelto04}, {"raw posting", postRaw});
}
// With manual time, the reported time is the program side's; the raw side's time shows as the
// raw_ms counter. Each iteration posts the same count under a new number.
BENCHMARK(BM_InventoryPosting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace


int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_data = bench::dataFile(run.bigDrive());
  // The raw side reads listi01 and writes codlis '01' to match.
  Modulo1.listino = "01";
  bench::answerBoxes();
  // Written once, before the rounds; no posting removes these rows, since each iteration re-posts
  // the same count.
  fillCount();
  if (g_lines.size() != size_t(kCountRows)) {
    std::fprintf(stderr, "the demo drive gave %zu counted articles, not %d\n", g_lines.size(), kCountRows);
    return 1;
  }
  run.measure(g_fig, QString("Posting a count of %1 rows through velto04, big demo drive").arg(kCountRows));
  // The median velto04 posting must stay under 1000 ms and within 2 times the raw median.
  g_fig.printLimit("velto04 posting", 1000);
  g_fig.printRatio("velto04 posting", "raw posting", 2);
  return 0;
}
