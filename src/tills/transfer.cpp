#include "tills/transfer.h"

#include <set>
#include <vector>

#include "db/database.h"
#include "tills/prereceipt.h"
#include "tills/scaleticket.h"

namespace tilltransfer {
namespace {

struct Row {
  db::Value eanrig, codope, oper, prezzo, quantita, descrizione;
};

db::Value product(const db::Value& a, const db::Value& b) {
  if (a.isNull() || b.isNull()) return db::Value();
  return db::Value(a.toDouble() * b.toDouble());
}

// The running total is kept in single precision, as the tills read it.
void add(float& total, const db::Value& quantity, const db::Value& price) {
  const db::Value p = product(quantity, price);
  if (!p.isNull()) total = float(double(total) + p.toDouble());
}

// One till record; a ticket line gives its own price, EAN and description.
db::Fields record(const Request& r, int bns, const Row& row, const db::Value& price, const db::Value& ean,
                  const db::Value& description) {
  return {{"codutente", 1},
          {"tiporecord", row.codope},
          {"numcassa", r.till},
          {"bannoc", r.now.date().year()},
          {"bnumer", row.oper},
          {"bns", bns},
          {"bdator", r.now.date().toString(Qt::ISODate)},
          {"bora", r.now.time().toString(QStringLiteral("HH:mm:ss"))},
          {"prezzo", price},
          {"quantita", row.quantita},
          {"bflag1", " "},
          {"bflag2", "S"},
          {"bflag3", " "},
          {"operatore", 0},
          {"descrizione", description},
          {"totrig", product(row.quantita, price)},
          {"eanrig", ean},
          {"sconto", 0},
          {"codrep", 0},
          {"desrep", "."},
          {"codofferta", 0},
          {"desoff", "."},
          {"tessera", "."},
          {"progressivo", row.oper},
          {"iva", "10"},
          {"valorenom", price},
          {"numscoalt", 0},
          {"nrriferimento", 0},
          {"tipobattuta", "A"}};
}

void setField(db::Fields& f, const char* name, const db::Value& v) {
  for (auto& [n, value] : f)
    if (n == QLatin1String(name)) value = v;
}

bool isHeader(const db::Fields& f) {
  for (const auto& [n, value] : f)
    if (n == QLatin1String("tiporecord")) return !value.isNull() && value.toLongLong() == tills::kHeader;
  return false;
}

QString fileName(const QString& path) { return path.section('\\', -1); }

}  // namespace

Result transfer(const std::shared_ptr<db::Database>& data, const Request& r) {
  Result res;
  if (r.tillPath.trimmed().isEmpty()) {
    res.outcome = Outcome::NotConnected;
    return res;
  }
  std::shared_ptr<db::Database> till;
  try {
    till = db::Database::open(r.tillPath);
    if (!till->hasTable(QStringLiteral("movimentiT")))
      throw db::Error(db::Error::Kind::Schema, QStringLiteral("Nell'archivio manca la tabella movimentiT."),
                      till->describe(QStringLiteral("Tabella movimentiT assente")));
  } catch (const db::Error& e) {
    res.outcome = Outcome::Unreachable;
    res.detail = e.report();
    return res;
  }

  // Held from the check to the mark, so that no other terminal sends the
  // same pre-receipt meanwhile.
  db::Transaction held(data);
  db::Recordset rs = data->query(
      QStringLiteral("SELECT eanrig, codope, oper, prezzo, quantita, descrizione, trx FROM scontrini "
                     "WHERE oper = ? ORDER BY rowid"),
      {db::Value(qlonglong(r.number))});
  std::vector<Row> rows;
  for (const auto& v : rs.rows()) {
    if (v[6].toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) {
      res.outcome = Outcome::AlreadyTransferred;
      return res;
    }
    rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  if (rows.empty()) return res;

  // Everything is read and priced before the till is touched.
  std::vector<db::Fields> records;
  std::vector<QString> tickets;
  std::set<QString> read;
  float total = 0;
  int bns = 0;
  for (const Row& row : rows) {
    ++bns;
    const QString ticket = scaleticket::pathOf(row.eanrig.toString());
    const bool isScale = row.eanrig.toString().startsWith(QLatin1String("99"));
    // A ticket read for an earlier row of this pre-receipt is gone by now.
    if (!isScale || ticket.isEmpty() || read.count(ticket) || !scaleticket::present(ticket)) {
      records.push_back(record(r, bns, row, row.prezzo, row.eanrig, row.descrizione));
      add(total, row.quantita, row.prezzo);
      continue;
    }
    const std::optional<std::vector<scaleticket::Line>> lines = scaleticket::read(ticket);
    if (!lines) {
      res.outcome = Outcome::BadTicket;
      res.detail = fileName(ticket);
      return res;
    }
    read.insert(ticket);
    tickets.push_back(ticket);
    for (const scaleticket::Line& l : *lines) {
      const db::Value amount(l.amount);
      db::Recordset art = data->query(
          QStringLiteral("SELECT eanare, desart FROM codean WHERE codbil = ? ORDER BY rowid LIMIT 1"),
          {db::Value(l.scaleCode)});
      if (art.eof())
        records.push_back(record(r, bns, row, amount, row.eanrig, row.descrizione));
      else
        records.push_back(
            record(r, bns, row, amount, db::Value(art["eanare"].toString().leftJustified(13, ' ', true)),
                   art["desart"]));
      add(total, row.quantita, amount);
    }
  }
  // The header record written now carries the total, never an older one.
  for (db::Fields& f : records)
    if (isHeader(f)) {
      setField(f, "totrig", db::Value(double(total)));
      setField(f, "prezzo", db::Value(double(total)));
      break;
    }

  {
    db::Transaction tx(till);
    for (const db::Fields& f : records) till->insert(QStringLiteral("movimentiT"), f);
    tx.commit();
  }
  data->execute(QStringLiteral("UPDATE scontrini SET trx = 'T' WHERE oper = ?"), {db::Value(qlonglong(r.number))});
  held.commit();

  for (const QString& t : tickets)
    if (!scaleticket::remove(t)) res.undeleted << fileName(t);
  res.outcome = Outcome::Transferred;
  res.rows = int(rows.size());
  res.records = int(records.size());
  res.total = total;
  return res;
}

}  // namespace tilltransfer
