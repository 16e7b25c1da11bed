// A pre-receipt of 3 000 lines sent to a till, on a store's worth of data (a
// demo drive of 200 000 articles and 300 000 EANs), against raw SQLite doing
// the same work: the rows read and the sending recorded in one write of the
// data database, the till's records and the key in one write of the till's,
// the rows marked and the record cleared in one more. Then the same
// pre-receipt left half-sent to till 1 and sent to till 2: the key given up
// in till 1 first, in a write of its own. Then 200 scale lines written on
// another pre-receipt, each with the weighing under its ticket's name: the
// ticket read and hashed, the weighings of the other pre-receipts looked at,
// the line and its weighing written in one write.
//
//   bench_transfer [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "bench_common.h"
#include "db/database.h"
#include "tills/scaleticket.h"
#include "tills/transfer.h"

namespace {

// Lines asked of spreadArticles. With the header row, the pre-receipt holds one more row than
// this.
constexpr int kLines = 3000;
// Marks this pre-receipt: its oper in scontrini, its bnumer in a till, and the header's eanrig
// text.
constexpr int kNumber = 700;

bench::Figures g_fig;
QString g_drive;

// tillFile is the file the bench itself opens. tillPath is the path string handed to the transfer
// and recorded by raw. Both take the same till number.
QString tillFile(int n) { return g_drive + QString("/vimbo/cassa%1.mdb").arg(n); }
QString tillPath(int n) { return QString("C:\\vimbo\\cassa%1.mdb").arg(n); }

// The pre-receipt as the entry screen leaves it: a header and 3 000 lines of
// articles spread over the archive.
void fillPreReceipt() {
  const std::vector<bench::Article> arts = bench::spreadArticles(bench::dataFile(g_drive), kLines);
  const bench::Raw r(bench::dataFile(g_drive));
  r.exec("BEGIN");
  // Deleting first lets the fill run again on a drive that already holds rows for this number.
  r.exec(("DELETE FROM scontrini WHERE oper = " + std::to_string(kNumber)).c_str());
  // The header row: codope 13, with quantity and price 0. raw gives this row the summed total when
  // it writes the till.
  r.exec(("INSERT INTO scontrini (oper, eanrig, codope, trx, descrizione, quantita, prezzo) VALUES (" +
          std::to_string(kNumber) + ", '" + std::to_string(kNumber) + "', 13, 'P', 'BANCO', 0, 0)")
             .c_str());
  sqlite3_stmt* st = r.prepare(
      "INSERT INTO scontrini (oper, eanrig, codope, trx, descrizione, quantita, prezzo, colli, codcasa) "
      "VALUES (?, ?, 2, 'P', ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < arts.size(); ++i) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, kNumber);
    bench::bindText(st, 2, arts[i].ean.leftJustified(13, ' '));
    bench::bindText(st, 3, arts[i].desart.left(35));
    sqlite3_bind_double(st, 4, 1 + double(i % 3));
    sqlite3_bind_double(st, 5, 1.25 + double(i % 50));
    sqlite3_bind_double(st, 6, 1 + double(i % 3));
    sqlite3_bind_int64(st, 7, arts[i].code);
    r.step(st);
  }
  sqlite3_finalize(st);
  r.exec("COMMIT");
}

// Open again, no till holding anything of it.
void reopen() {
  // Every row goes back to 'P' and the sending table is dropped, so no half-way sending survives
  // from a previous round.
  bench::Raw(bench::dataFile(g_drive))
      .exec(("UPDATE scontrini SET trx = 'P' WHERE oper = " + std::to_string(kNumber) +
             "; DROP TABLE IF EXISTS scontrini_invio")
                .c_str());
  // Both tills are emptied and their key tables dropped, so copies starts from 0 and no old key is
  // found.
  for (int n = 1; n <= 2; ++n)
    bench::Raw(tillFile(n)).exec("DELETE FROM movimentiT; DROP TABLE IF EXISTS scontrini_ricevuti");
}

// Counts the header records (tiporecord 13) of this number in a till. raw writes each row's codope
// as tiporecord, so one header gives 1.
int copies(int till) {
  return int(bench::Raw(tillFile(till))
                 .scalar("SELECT count(*) FROM movimentiT WHERE bnumer = ? AND tiporecord = 13", {kNumber}));
}
// Rows not yet marked 'T', header included. A result of 0 means every row was marked.
int open() {
  return int(bench::Raw(bench::dataFile(g_drive))
                 .scalar("SELECT count(*) FROM scontrini WHERE oper = ? AND trx <> 'T'", {kNumber}));
}

tilltransfer::Request request(int till) {
  tilltransfer::Request r;
  r.number = kNumber;
  r.till = till;
  r.tillPath = tillPath(till);
  r.now = QDateTime::currentDateTime();
  return r;
}

// Left half-sent to till 1: recorded, the till not written.
void halfSent() {
  tilltransfer::Request r = request(1);
  // The hook throws at Step::Recorded. The empty catch below swallows the error, so the next
  // program or raw call has to take over that state.
  r.at = [](tilltransfer::Step s) {
    if (s == tilltransfer::Step::Recorded) throw db::Error("stopped");
  };
  try {
    tilltransfer::transfer(db::Database::open(Modulo1.dbdati), r);
  } catch (const db::Error&) {
  }
}

// Only the transfer call is timed. Success needs Outcome::Transferred, exactly one header in the
// till and no open row, all checked after the time is taken.
double program(int till, std::string& error) {
  const auto t0 = bench::Clock::now();
  const tilltransfer::Result r = tilltransfer::transfer(db::Database::open(Modulo1.dbdati), request(till));
  const double ms = bench::msSince(t0);
  if (r.outcome != tilltransfer::Outcome::Transferred || copies(till) != 1 || open() != 0)
    error = "the pre-receipt did not reach the till once";
  return ms;
}

// ---- raw SQLite doing the same ----------------------------------------------------

const char* kSendingTable =
    "CREATE TABLE IF NOT EXISTS scontrini_invio (oper INTEGER PRIMARY KEY, chiave TEXT NOT NULL, cassa INTEGER, "
    "percorso TEXT, righe TEXT, biglietti TEXT, inizio TEXT)";
const char* kKeyTable =
    "CREATE TABLE IF NOT EXISTS scontrini_ricevuti (chiave TEXT PRIMARY KEY, bnumer INTEGER, numcassa INTEGER, "
    "ricevuto TEXT, stato TEXT, altracassa INTEGER)";

// The columns of a row that the till records and the marking need.
struct Line {
  qint64 rowid, codope;
  double prezzo, quantita;
  QString eanrig, descrizione;
};

// A key's row in a till: "R" taken, "A" given up for till 2.
void rawWriteKey(const bench::Raw& t, const QString& key, int till, const char* state) {
  sqlite3_stmt* st = t.prepare(
      "INSERT INTO scontrini_ricevuti (chiave, bnumer, numcassa, ricevuto, stato, altracassa) "
      "VALUES (?, ?, ?, '2026-12-14 10:00:00', ?, ?)");
  bench::bindText(st, 1, key);
  sqlite3_bind_int(st, 2, kNumber);
  sqlite3_bind_int(st, 3, till);
  sqlite3_bind_text(st, 4, state, -1, SQLITE_STATIC);
  // Only the first character is tested. For "R" parameter 5 stays unbound, so altracassa is NULL.
  if (state[0] == 'A') sqlite3_bind_int(st, 5, 2);
  t.step(st);
  sqlite3_finalize(st);
}

// The key given up in the till it was first sent to.
void rawGiveUp(int till, const QString& key) {
  // Its own connection and transaction on the till, committed before the data database is touched,
  // as a separate write.
  const bench::Raw t(tillFile(till));
  t.exec("BEGIN IMMEDIATE");
  t.exec(kKeyTable);
  sqlite3_stmt* q = t.prepare("SELECT stato FROM scontrini_ricevuti WHERE chiave = ?");
  bench::bindText(q, 1, key);
  const bool seen = sqlite3_step(q) == SQLITE_ROW;
  sqlite3_finalize(q);
  // A key already in the till is left as it is. Only an unseen key gets its "A" row.
  if (!seen) rawWriteKey(t, key, till, "A");
  t.exec("COMMIT");
}

// Three transactions: data, till, data. The opening of both connections falls inside the timing.
double raw(int till, std::string& error, bool moved) {
  const auto t0 = bench::Clock::now();
  const bench::Raw d(bench::dataFile(g_drive));
  if (moved) {
    const std::vector<QString> keys =
        bench::texts(d, ("SELECT chiave FROM scontrini_invio WHERE oper = " + std::to_string(kNumber)).c_str());
    // Without a sending left by halfSent there is nothing to take over, so 0 ms is returned with
    // the error.
    if (keys.empty()) {
      error = "no sending left half-way";
      return 0;
    }
    // Till 1, because halfSent always stops a sending to till 1.
    rawGiveUp(1, keys.front());
  }
  // The rows read and the sending recorded.
  std::vector<Line> lines;
  d.exec("BEGIN IMMEDIATE");
  sqlite3_stmt* q = d.prepare(
      "SELECT rowid, eanrig, codope, oper, prezzo, quantita, descrizione, trx FROM scontrini WHERE oper = ? "
      "ORDER BY rowid");
  sqlite3_bind_int(q, 1, kNumber);
  QStringList ids;
  while (sqlite3_step(q) == SQLITE_ROW) {
    lines.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 2), sqlite3_column_double(q, 4),
                     sqlite3_column_double(q, 5), bench::column(q, 1), bench::column(q, 6)});
    ids << QString::number(sqlite3_column_int64(q, 0));
  }
  sqlite3_finalize(q);
  // The sum is rounded to float after each addition, so the total the header carries can differ
  // from a plain double sum.
  float total = 0;
  for (const Line& l : lines) total = float(double(total) + l.quantita * l.prezzo);
  d.exec(kSendingTable);
  sqlite3_stmt* rec = d.prepare(
      "INSERT OR REPLACE INTO scontrini_invio (oper, chiave, cassa, percorso, righe, biglietti, inizio) "
      "VALUES (?, ?, ?, ?, ?, '', ?)");
  // Made from the millisecond clock, so two calls in the same millisecond give the same key.
  const QString key = QString("k%1").arg(QDateTime::currentMSecsSinceEpoch());
  sqlite3_bind_int(rec, 1, kNumber);
  bench::bindText(rec, 2, key);
  sqlite3_bind_int(rec, 3, till);
  bench::bindText(rec, 4, tillPath(till));
  // The sent rows' rowids joined by commas, such as "5,6,7".
  bench::bindText(rec, 5, ids.join(','));
  bench::bindText(rec, 6, "2026-12-14 10:00:00");
  d.step(rec);
  sqlite3_finalize(rec);
  d.exec("COMMIT");

  // The till's records and the key.
  {
    // Scoped so the till connection closes before the data database is written again.
    const bench::Raw t(tillFile(till));
    t.exec("BEGIN IMMEDIATE");
    t.exec(kKeyTable);
    sqlite3_stmt* k = t.prepare("SELECT stato FROM scontrini_ricevuti WHERE chiave = ?");
    bench::bindText(k, 1, key);
    // The key is looked up and the result is not used; the insert follows regardless.
    t.step(k);
    sqlite3_finalize(k);
    sqlite3_stmt* ins = t.prepare(
        "INSERT INTO movimentiT (codutente, tiporecord, numcassa, bannoc, bnumer, bns, bdator, bora, prezzo, "
        "quantita, bflag1, bflag2, bflag3, operatore, descrizione, totrig, eanrig, sconto, codrep, desrep, "
        "codofferta, desoff, tessera, progressivo, iva, valorenom, numscoalt, nrriferimento, tipobattuta) VALUES "
        "(1, ?, ?, 2026, ?, ?, '2026-12-14', '10:00:00', ?, ?, ' ', 'S', ' ', 0, ?, ?, ?, 0, 0, '.', 0, '.', '.', "
        "?, '10', ?, 0, 0, 'A')");
    int bns = 0;
    for (const Line& l : lines) {
      ++bns;
      // The header (codope 13) carries the total as both price and row total. Other rows use their
      // price and quantity × price, for example 2 × 3.25 = 6.5.
      const double price = l.codope == 13 ? double(total) : l.prezzo;
      sqlite3_reset(ins);
      sqlite3_bind_int64(ins, 1, l.codope);
      sqlite3_bind_int(ins, 2, till);
      sqlite3_bind_int(ins, 3, kNumber);
      sqlite3_bind_int(ins, 4, bns);
      sqlite3_bind_double(ins, 5, price);
      sqlite3_bind_double(ins, 6, l.quantita);
      bench::bindText(ins, 7, l.descrizione);
      sqlite3_bind_double(ins, 8, l.codope == 13 ? double(total) : l.quantita * l.prezzo);
      bench::bindText(ins, 9, l.eanrig);
      sqlite3_bind_int(ins, 10, kNumber);
      sqlite3_bind_double(ins, 11, l.prezzo);
      t.step(ins);
    }
    sqlite3_finalize(ins);
    // Written "R" in the same till transaction as the records, so the records and the key commit
    // together.
    rawWriteKey(t, key, till, "R");
    t.exec("COMMIT");
  }

  // The rows marked and the sending cleared.
  d.exec("BEGIN IMMEDIATE");
  // Matching oper too limits the marking to this pre-receipt's rows.
  sqlite3_stmt* mark = d.prepare("UPDATE scontrini SET trx = 'T' WHERE rowid = ? AND oper = ?");
  for (const Line& l : lines) {
    sqlite3_reset(mark);
    sqlite3_bind_int64(mark, 1, l.rowid);
    sqlite3_bind_int(mark, 2, kNumber);
    d.step(mark);
  }
  sqlite3_finalize(mark);
  // The sending row is deleted only if it still holds the key just used.
  sqlite3_stmt* drop = d.prepare("DELETE FROM scontrini_invio WHERE oper = ? AND chiave = ?");
  sqlite3_bind_int(drop, 1, kNumber);
  bench::bindText(drop, 2, key);
  d.step(drop);
  sqlite3_finalize(drop);
  d.exec("COMMIT");
  const double ms = bench::msSince(t0);
  if (copies(till) != 1 || open() != 0) error = "raw: the pre-receipt did not reach the till once";
  return ms;
}

void BM_SentToATill(benchmark::State& state) {
  // Each side calls reopen inside its lambda but before its own t0, so the reset is not in the
  // returned time.
  bench::runPaired(state, g_fig,
                   {"sent to a till, transfer",
                    [](std::string& e) {
                      reopen();
                      return program(1, e);
                    }},
                   {"sent to a till, raw SQLite", [](std::string& e) {
                      reopen();
                      return raw(1, e, false);
                    }});
}
BENCHMARK(BM_SentToATill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MovedToAnotherTill(benchmark::State& state) {
  bench::runPaired(state, g_fig,
                   {"moved to another till, transfer",
                    [](std::string& e) {
                      reopen();
                      // Both sides start from a sending recorded for till 1 that never reached it.
                      halfSent();
                      return program(2, e);
                    }},
                   {"moved to another till, raw SQLite", [](std::string& e) {
                      reopen();
                      halfSent();
                      return raw(2, e, true);
                    }});
}
BENCHMARK(BM_MovedToAnotherTill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- scale lines written with their weighings -----------------------------------

constexpr int kScaleNumber = 701;
constexpr int kScaleLines = 200;

// "99", then 1000 + i padded to five digits, then six zeros. i = 7 gives "9901007000000", 13
// characters.
QString scaleCode(int i) { return QString("99%1000000").arg(1000 + i, 5, 10, QChar('0')); }

// A ticket under each line's name, as the scales leave them.
void writeTickets() {
  const QString folder = g_drive + "/program files/vimbo/bilance";
  QDir().mkpath(folder);
  for (int i = 0; i < kScaleLines; ++i) {
    // Named by the part of scaleticket::pathOf after its last backslash, and placed under the
    // drive's folder.
    QFile f(folder + "/" + scaleticket::pathOf(scaleCode(i)).section('\\', -1));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Each ticket differs in the 8-digit 100 + i, so no two have the same hash.
    f.write(QString("xxxxxxxxxxxxxxxxxx000123%1000010000000000000000000 00000000\r\n")
                .arg(100 + i, 8, 10, QChar('0'))
                .toLatin1());
  }
}

// Removes the scale lines and the weighing table, so each round writes all 200 from nothing.
void noScaleLines() {
  bench::Raw(bench::dataFile(g_drive))
      .exec(("DELETE FROM scontrini WHERE oper = " + std::to_string(kScaleNumber) +
             "; DROP TABLE IF EXISTS scontrini_pesate")
                .c_str());
}

int scaleLines() {
  return int(bench::Raw(bench::dataFile(g_drive))
                 .scalar("SELECT count(*) FROM scontrini WHERE oper = ?", {kScaleNumber}));
}

double programScan(std::string& error) {
  // Opened before t0, so only the 200 writeLine calls are timed. The callback inserts the line
  // itself.
  const std::shared_ptr<db::Database> d = db::Database::open(Modulo1.dbdati);
  const auto t0 = bench::Clock::now();
  for (int i = 0; i < kScaleLines; ++i) {
    const QString code = scaleCode(i);
    const tilltransfer::LineWrite w = tilltransfer::writeLine(d, kScaleNumber, code, [&] {
      d->insert("scontrini", {{"oper", kScaleNumber}, {"eanrig", code}, {"codope", 2}, {"trx", "P"},
                              {"descrizione", "ARTICOLO BILANCIA"}, {"quantita", 1.0}, {"colli", 1.0},
                              {"prezzo", 0.0}});
    });
    if (!w.written()) error = "a scale line was not written";
  }
  const double ms = bench::msSince(t0);
  if (scaleLines() != kScaleLines) error = "the scale lines were not all written";
  return ms;
}

// Unlike programScan, the connection and the table creation fall inside the timing.
double rawScan(std::string& error) {
  const auto t0 = bench::Clock::now();
  const bench::Raw d(bench::dataFile(g_drive));
  d.exec("CREATE TABLE IF NOT EXISTS scontrini_pesate (oper INTEGER NOT NULL, biglietto TEXT NOT NULL, impronta "
         "TEXT, trovate TEXT, PRIMARY KEY (oper, biglietto))");
  for (int i = 0; i < kScaleLines; ++i) {
    const QString code = scaleCode(i);
    const QString path = scaleticket::pathOf(code);
    // One IMMEDIATE transaction per line: the ticket is read and hashed, weighings are checked,
    // and the line and its weighing are written together.
    d.exec("BEGIN IMMEDIATE");
    QFile f(g_drive + "/program files/vimbo/bilance/" + path.section('\\', -1));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    // Byte count, a colon, then the SHA-256 in hex. A 60-byte ticket gives "60:" followed by 64
    // hex digits.
    const QString print = QString("%1:%2").arg(bytes.size()).arg(
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    sqlite3_stmt* mine = d.prepare("SELECT impronta FROM scontrini_pesate WHERE oper = ? AND biglietto = ?");
    sqlite3_bind_int(mine, 1, kScaleNumber);
    bench::bindText(mine, 2, path);
    // This pre-receipt's own weighing is looked up, and the result is not used.
    sqlite3_step(mine);
    sqlite3_finalize(mine);
    sqlite3_stmt* other = d.prepare(
        "SELECT oper FROM scontrini_pesate WHERE biglietto = ? AND impronta = ? AND oper <> ? LIMIT 1");
    bench::bindText(other, 1, path);
    bench::bindText(other, 2, print);
    sqlite3_bind_int(other, 3, kScaleNumber);
    // The same ticket with the same print under another oper is reported as an error, but the line
    // is still written.
    if (sqlite3_step(other) == SQLITE_ROW) error = "raw: a weighing held elsewhere";
    sqlite3_finalize(other);
    sqlite3_stmt* line = d.prepare(
        "INSERT INTO scontrini (oper, eanrig, codope, trx, descrizione, quantita, colli, prezzo) "
        "VALUES (?, ?, 2, 'P', 'ARTICOLO BILANCIA', 1, 1, 0)");
    sqlite3_bind_int(line, 1, kScaleNumber);
    bench::bindText(line, 2, code);
    d.step(line);
    sqlite3_finalize(line);
    // (oper, biglietto) is the key, so a second write for the same ticket replaces the first row.
    sqlite3_stmt* tie = d.prepare(
        "INSERT OR REPLACE INTO scontrini_pesate (oper, biglietto, impronta, trovate) VALUES (?, ?, ?, '')");
    sqlite3_bind_int(tie, 1, kScaleNumber);
    bench::bindText(tie, 2, path);
    bench::bindText(tie, 3, print);
    d.step(tie);
    sqlite3_finalize(tie);
    d.exec("COMMIT");
  }
  const double ms = bench::msSince(t0);
  if (scaleLines() != kScaleLines) error = "raw: the scale lines were not all written";
  return ms;
}

void BM_ScaleLinesWritten(benchmark::State& state) {
  bench::runPaired(state, g_fig,
                   {"200 scale lines written, entry",
                    [](std::string& e) {
                      noScaleLines();
                      return programScan(e);
                    }},
                   {"200 scale lines written, raw SQLite", [](std::string& e) {
                      noScaleLines();
                      return rawScan(e);
                    }});
}
BENCHMARK(BM_ScaleLinesWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The pre-receipt and the tickets are created once. The benchmarks reset only what each round
// changes.
int main(int argc, char** argv) {
  bench::Run run(argc, argv);
  g_drive = run.bigDrive();
  bench::answerBoxes();
  fillPreReceipt();
  writeTickets();
  run.measure(g_fig, "A 3 000-line pre-receipt to a till, big demo drive (200 000 articles, 300 000 EANs)");
  g_fig.printRatio("sent to a till, transfer", "sent to a till, raw SQLite", 0);
  g_fig.printRatio("moved to another till, transfer", "moved to another till, raw SQLite", 0);
  g_fig.printRatio("200 scale lines written, entry", "200 scale lines written, raw SQLite", 0);
  bench::printBoxesShown();
  return 0;
}
