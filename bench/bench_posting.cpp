// Posting a department's working list of 5 000 rows as a new store order
// through the real posting screen, against raw SQLite doing the same work in
// one write transaction with the same SQL and the same indexes: reading the
// working rows, for each row the EAN's article and the article, the article's
// last order, the line, the row's deletion; the header and its number check.
// The rows' EANs are spread over the whole EAN table, so the lookups and the
// article updates land all over the files. On the big demo drive (200 000
// articles, 300 000 EANs) and on the small one (300 articles).
//
//   bench_posting [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QDate>
#include <QTest>

#include <cmath>
#include <random>

#include "bench_common.h"
#include "storeorders/cnford.h"

namespace {

constexpr int kPostingRows = 5000;
const char* const kDepartment = "M";

struct Drive {
  std::string name;
  QString folder;
  std::vector<QString> eans;  // of articles on file, in a spread order
  QString orderFile() const { return bench::orderFile(folder); }
};

bench::Figures g_fig;
std::vector<Drive> g_drives;

void use(const Drive& d) { bench::useDrive(d.folder); }

// The department's working list as the order entry leaves it: 5 000 rows,
// their EANs taken in turn from the spread (a small drive has fewer EANs
// than rows, so some come twice).
void fillList(const Drive& d) {
  bench::fillOrderList(d.orderFile(), kPostingRows, [&d](int i) { return d.eans[size_t(i) % d.eans.size()]; },
                       kDepartment);
}

// What every posting leaves: the document's lines, and no row of the list.
bool posted(const Drive& d, qint64 number) {
  const bench::Raw r(d.orderFile());
  return r.scalar("SELECT count(*) FROM movimenti WHERE bannoc = ? AND bnumer = ?",
                  {QDate::currentDate().year(), number}) == kPostingRows &&
         r.scalar("SELECT count(*) FROM ordine") == 0;
}

// ---- the real screen ----------------------------------------------------------

// The milliseconds of the posting's click; an error text when it failed.
double postThroughCnford(const Drive& d, std::string& error) {
  use(d);
  fillList(d);
  cnford* s = forms::show<cnford>();
  QApplication::processEvents();
  const qint64 number = Modulo1.numdoc;
  const auto t0 = bench::Clock::now();
  QTest::mouseClick(s->Command1, Qt::LeftButton);
  const double t = bench::msSince(t0);
  bench::close(s);
  if (!forms::msgBoxLog().empty()) error = forms::msgBoxLog().back().text.toStdString();
  else if (!posted(d, number)) error = "the posting did not write every line";
  return t;
}

// ---- raw SQLite: the same work ---------------------------------------------------

QString fixed(const QString& s, int width) { return s.left(width).leftJustified(width, u' '); }

double postRaw(const Drive& d, std::string& error) {
  const QDate today = QDate::currentDate();
  const int year = today.year();
  fillList(d);
  bench::Raw r(d.orderFile());
  qint64 number = 1;
  {
    sqlite3_stmt* st = r.prepare("SELECT [Numero] FROM testa WHERE Anno = ? ORDER BY Numero DESC LIMIT 1");
    sqlite3_bind_int(st, 1, year);
    if (sqlite3_step(st) == SQLITE_ROW) number = sqlite3_column_int64(st, 0) + 1;
    sqlite3_finalize(st);
  }
  const QString iso = today.toString(Qt::ISODate);

  const auto t0 = bench::Clock::now();
  r.exec("BEGIN IMMEDIATE");
  struct Row {
    qint64 rowid;
    QString eanrig, descrizione, unitam, iva, desgru, tipord;
    double prezzo, colli, imballo;
    bool nullTipord;
  };
  std::vector<Row> rows;
  {
    sqlite3_stmt* st = r.prepare(
        "SELECT rowid, codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, iva, desgru, tipord "
        "FROM ordine ORDER BY rowid");
    auto text = [st](int c) { return bench::column(st, c); };
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.push_back(Row{sqlite3_column_int64(st, 0), text(2), text(3), text(4), text(8), text(9), text(10),
                         sqlite3_column_double(st, 5), sqlite3_column_double(st, 6), sqlite3_column_double(st, 7),
                         sqlite3_column_type(st, 10) == SQLITE_NULL});
    sqlite3_finalize(st);
  }
  {
    sqlite3_stmt* st = r.prepare("SELECT 1 FROM testa WHERE Anno = ? AND Numero = ? LIMIT 1");
    sqlite3_bind_int(st, 1, year);
    sqlite3_bind_int64(st, 2, number);
    if (sqlite3_step(st) == SQLITE_ROW) std::abort();
    sqlite3_finalize(st);
  }
  {
    sqlite3_stmt* st = r.prepare(
        "INSERT INTO \"testa\" (\"anno\", \"numero\", \"dataor\", \"dsccliente\", \"cliente\", \"codlis\", "
        "\"fl3ts\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_bind_int(st, 1, year);
    sqlite3_bind_int64(st, 2, number);
    bench::bindText(st, 3, iso);
    bench::bindText(st, 4, Modulo1.nomcli.str());
    sqlite3_bind_int(st, 5, 1);
    bench::bindText(st, 6, "01");
    bench::bindText(st, 7, "I");
    r.step(st);
    sqlite3_finalize(st);
  }
  sqlite3_stmt* code = r.prepare("SELECT codare FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1");
  sqlite3_stmt* article =
      r.prepare("SELECT desart, imbart, przart, ivart, umart, desgru FROM articolo WHERE codart = ?");
  sqlite3_stmt* lastOrder = r.prepare("UPDATE articolo SET colliuo = ?, datauo = ? WHERE codart = ?");
  sqlite3_stmt* line = r.prepare(
      "INSERT INTO \"movimenti\" (\"bannoc\", \"bnumer\", \"bns\", \"bdator\", \"articoli\", \"unitam\", "
      "\"imballo\", \"prezzo\", \"quantita\", \"Colli\", \"descrizione\", \"iva\", \"desgru\", \"eanrig\", "
      "\"totrig\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* remove = r.prepare("DELETE FROM ordine WHERE rowid = ?");
  qint64 riga = 0;
  for (const Row& w : rows) {
    if (!w.nullTipord && w.tipord != QLatin1String(kDepartment)) continue;
    if (w.colli != 0) {
      bench::bindText(code, 1, w.eanrig);
      const qint64 codart = sqlite3_step(code) == SQLITE_ROW ? sqlite3_column_int64(code, 0) : 0;
      sqlite3_reset(code);
      sqlite3_bind_int64(article, 1, codart);
      double imballo, prezzo;
      QString descrizione, desgru;
      int iva;
      if (sqlite3_step(article) == SQLITE_ROW) {
        descrizione = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(article, 0)));
        imballo = sqlite3_column_double(article, 1);
        prezzo = std::round(sqlite3_column_double(article, 2) * 10000) / 10000;
        iva = int(std::lround(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(article, 3))).toDouble()));
        desgru = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(article, 5)));
        sqlite3_reset(article);
        sqlite3_bind_double(lastOrder, 1, w.colli);
        bench::bindText(lastOrder, 2, iso);
        sqlite3_bind_int64(lastOrder, 3, codart);
        r.step(lastOrder);
        sqlite3_reset(lastOrder);
      } else {
        sqlite3_reset(article);
        imballo = w.imballo;
        prezzo = w.prezzo;
        descrizione = w.descrizione;
        iva = w.iva.toInt();
        desgru = w.desgru;
      }
      const bool cartoni = w.unitam == QLatin1String("CT");
      sqlite3_bind_int(line, 1, year);
      sqlite3_bind_int64(line, 2, number);
      sqlite3_bind_int64(line, 3, ++riga);
      bench::bindText(line, 4, iso);
      sqlite3_bind_int64(line, 5, codart);
      bench::bindText(line, 6, w.unitam);
      sqlite3_bind_double(line, 7, imballo);
      sqlite3_bind_double(line, 8, prezzo);
      sqlite3_bind_double(line, 9, w.colli);
      sqlite3_bind_double(line, 10, cartoni ? w.colli * imballo : w.colli);
      bench::bindText(line, 11, fixed(descrizione, 35));
      sqlite3_bind_int(line, 12, iva);
      bench::bindText(line, 13, fixed(desgru, 20));
      bench::bindText(line, 14, w.eanrig.size() < 13 ? w.eanrig.rightJustified(13, u'0') : w.eanrig);
      sqlite3_bind_double(line, 15, cartoni ? w.colli * prezzo * imballo : w.colli * prezzo);
      r.step(line);
      sqlite3_reset(line);
    }
    sqlite3_bind_int64(remove, 1, w.rowid);
    r.step(remove);
    sqlite3_reset(remove);
  }
  for (sqlite3_stmt* st : {code, article, lastOrder, line, remove}) sqlite3_finalize(st);
  r.exec("COMMIT");
  const double t = bench::msSince(t0);
  if (!posted(d, number)) error = "the raw posting did not write every line";
  return t;
}

void BM_Posting(benchmark::State& state, const Drive* d) {
  bench::runPaired(state, g_fig,
                   {"cnford posting, " + d->name, [d](std::string& error) { return postThroughCnford(*d, error); }},
                   {"raw posting, " + d->name, [d](std::string& error) { return postRaw(*d, error); }});
}

Drive drive(const std::string& name, const QString& folder) {
  Drive d{name, folder, {}};
  bench::Raw r(d.orderFile());
  d.eans = bench::texts(r, "SELECT eanare FROM codean WHERE codare IN (SELECT codart FROM articolo)");
  std::mt19937 rng(7);
  std::shuffle(d.eans.begin(), d.eans.end(), rng);
  if (d.eans.size() > size_t(kPostingRows)) d.eans.resize(size_t(kPostingRows));
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_drives.push_back(drive("big", run.bigDrive()));
  g_drives.push_back(drive("small", bench::makeDrive(run.dir(), "small", QString(), 300, 0)));
  use(g_drives[0]);
  Modulo1.repsel = kDepartment;
  bench::answerBoxes();
  // The store's name, as the posting screen reads it for the header.
  bench::close(forms::show<cnford>());

  for (const Drive& d : g_drives)
    benchmark::RegisterBenchmark(("BM_Posting/" + d.name).c_str(), BM_Posting, &d)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);
  run.measure(g_fig, QString("Posting %1 rows of a working list whose EANs are spread over the table")
                         .arg(kPostingRows));
  for (const Drive& d : g_drives) g_fig.printRatio("cnford posting, " + d.name, "raw posting, " + d.name, 2);
  return 0;
}
