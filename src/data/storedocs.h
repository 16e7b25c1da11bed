#pragma once
// Store order documents of the order database: the header in `testa`, its
// lines in `movimenti`, and what a posting reads and writes on the way (the
// working list `ordine`, the EAN table, the store's article file).
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "db/database.h"

namespace storedocs {

// The number after the year's last document (by `Numero`), 1 for a year
// without documents. The last number is this minus 1.
qint64 nextNumber(db::Database& d, int year);
// The highest line number of a document, 0 when it has no lines.
qint64 lastLine(db::Database& d, int year, qint64 number);
// Whether the header of that document exists.
bool headerExists(db::Database& d, int year, qint64 number);

struct WorkingRow {
  qlonglong rowid = 0;
  db::Value codcasa, eanrig, descrizione, unitam, prezzo, colli, imballo, iva, desgru, tipord;
};

struct Article {
  db::Value desart, imbart, przart, ivart, umart, desgru;
};

struct Header {
  int anno = 0;
  qint64 numero = 0;
  QDate dataor;
  QString dsccliente;  // 35 characters
  int cliente = 0;
  QString codlis;  // 2 characters
};

struct Line {
  int bannoc = 0;
  qint64 bnumer = 0;
  qint64 bns = 0;
  QDate bdator;
  qlonglong articoli = 0;
  QString unitam;
  double imballo = 0;
  double prezzo = 0;
  double quantita = 0;
  double colli = 0;
  QString descrizione;  // 35 characters
  int iva = 0;
  db::Value desgru;
  QString eanrig;  // 13 characters
  double totrig = 0;
};

struct LineRef {
  qlonglong rowid = 0;
  double quantita = 0;
  double imballo = 0;
  double prezzo = 0;
};

// The reads and writes of one posting run on one connection. A run goes
// through thousands of rows, so each statement is prepared once per run.
// The caller holds the transaction.
class Posting {
 public:
  explicit Posting(std::shared_ptr<db::Database> d);
  Posting(const Posting&) = delete;
  Posting& operator=(const Posting&) = delete;

  db::Database& database() { return *db_; }

  // Every row of `ordine`, every department's, in the table's own order.
  std::vector<WorkingRow> workingRows();
  // The article code `codean` gives for an EAN as stored (its first row).
  std::optional<qlonglong> codeOfEan(const QString& ean);
  std::optional<Article> article(qlonglong code);
  // The article's last order: its packages and the day.
  void recordLastOrder(qlonglong code, const db::Value& colli, const QDate& day);
  void addHeader(const Header& h);
  void addLine(const Line& l);
  // The first line of the document with that EAN.
  std::optional<LineRef> lineByEan(int year, qint64 number, const QString& ean);
  void mergeLine(qlonglong rowid, double quantita, double colli, double totrig);
  void deleteWorkingRow(qlonglong rowid);

 private:
  std::shared_ptr<db::Database> db_;
};

}  // namespace storedocs
