#include "tills/transfer.h"

#include <QUuid>
#include <optional>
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

// The program's own tables, beside the back office's, which keep their layout:
// in the data database the sendings under way, in a till's the keys it took.
const QString kSending = QStringLiteral("scontrini_invio");
const QString kReceived = QStringLiteral("scontrini_ricevuti");

void ensureSending(db::Database& d) {
  d.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scontrini_invio (oper INTEGER PRIMARY KEY, "
                           "chiave TEXT NOT NULL, cassa INTEGER, percorso TEXT, righe TEXT, biglietti TEXT, "
                           "inizio TEXT)"));
}

void ensureReceived(db::Database& d) {
  d.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scontrini_ricevuti (chiave TEXT PRIMARY KEY, "
                           "bnumer INTEGER, numcassa INTEGER, ricevuto TEXT)"));
}

bool received(db::Database& till, const QString& key) {
  return till.hasTable(kReceived) &&
         !till.scalar(QStringLiteral("SELECT 1 FROM scontrini_ricevuti WHERE chiave = ?"), {db::Value(key)}).isNull();
}

// A pre-receipt on its way to a till: the rows sent and the tickets charged.
struct Sending {
  QString key;
  int till = 0;
  QString path;
  std::vector<qlonglong> rows;  // rowids in `scontrini`
  QStringList tickets;
};

std::optional<Sending> pending(db::Database& d, qint16 number) {
  if (!d.hasTable(kSending)) return std::nullopt;
  db::Recordset rs =
      d.query(QStringLiteral("SELECT chiave, cassa, percorso, righe, biglietti FROM scontrini_invio WHERE oper = ?"),
              {db::Value(qlonglong(number))});
  if (rs.eof()) return std::nullopt;
  Sending s{rs["chiave"].toString(), int(rs["cassa"].toLongLong()), rs["percorso"].toString(), {}, {}};
  for (const QString& id : rs["righe"].toString().split(',', Qt::SkipEmptyParts)) s.rows.push_back(id.toLongLong());
  s.tickets = rs["biglietti"].toString().split('\n', Qt::SkipEmptyParts);
  return s;
}

void recordSending(db::Database& d, qint16 number, const Sending& s, const QDateTime& now) {
  QStringList rows;
  for (qlonglong id : s.rows) rows << QString::number(id);
  d.execute(QStringLiteral("INSERT OR REPLACE INTO scontrini_invio (oper, chiave, cassa, percorso, righe, biglietti, "
                           "inizio) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {db::Value(qlonglong(number)), db::Value(s.key), db::Value(s.till), db::Value(s.path),
             db::Value(rows.join(',')), db::Value(s.tickets.join('\n')),
             db::Value(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))});
}

// Only this sending's record: another attempt may have recorded its own since.
void dropSending(db::Database& d, qint16 number, const QString& key) {
  d.execute(QStringLiteral("DELETE FROM scontrini_invio WHERE oper = ? AND chiave = ?"),
            {db::Value(qlonglong(number)), db::Value(key)});
}

// The till holds the pre-receipt: its tickets are charged and go, its rows
// are marked and the sending cleared, as one. A failure of the marks leaves
// the sending recorded, for the next attempt to complete.
void finish(const std::shared_ptr<db::Database>& data, qint16 number, const Sending& s, Result& res) {
  for (const QString& t : s.tickets)
    if (!scaleticket::remove(t)) res.undeleted << fileName(t);
  try {
    db::Transaction tx(data);
    for (qlonglong id : s.rows)
      data->execute(QStringLiteral("UPDATE scontrini SET trx = 'T' WHERE rowid = ? AND oper = ?"),
                    {db::Value(id), db::Value(qlonglong(number))});
    dropSending(*data, number, s.key);
    tx.commit();
  } catch (const db::Error& e) {
    res.outcome = Outcome::NotMarked;
    res.detail = e.report();
  }
}

}  // namespace

Result complete(const std::shared_ptr<db::Database>& data, qint16 number) {
  Result res;
  const std::optional<Sending> s = pending(*data, number);
  if (!s) return res;
  res.till = s->till;
  bool there = false;
  try {
    there = received(*db::Database::open(s->path), s->key);
  } catch (const db::Error& e) {
    res.outcome = Outcome::Unverified;
    res.detail = e.report();
    return res;
  }
  if (!there) return res;
  res.outcome = Outcome::Completed;
  res.rows = int(s->rows.size());
  finish(data, number, *s, res);
  return res;
}

std::vector<Result> completeAll(const std::shared_ptr<db::Database>& data) {
  std::vector<Result> out;
  if (!data->hasTable(kSending)) return out;
  std::vector<qint16> numbers;
  db::Recordset rs = data->query(QStringLiteral("SELECT oper FROM scontrini_invio ORDER BY oper"));
  for (const auto& row : rs.rows()) numbers.push_back(qint16(row[0].toLongLong()));
  for (qint16 n : numbers) {
    Result r = complete(data, n);
    if (r.outcome != Outcome::NoRows) out.push_back(std::move(r));
  }
  return out;
}

void forget(db::Database& data, qint16 number) {
  if (data.hasTable(kSending))
    data.execute(QStringLiteral("DELETE FROM scontrini_invio WHERE oper = ?"), {db::Value(qlonglong(number))});
}

Result transfer(const std::shared_ptr<db::Database>& data, const Request& r) {
  // An earlier sending may have reached its till: then it is only marked.
  Result res = complete(data, r.number);
  if (res.outcome != Outcome::NoRows) return res;
  res = Result();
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

  // Read, priced and recorded as being sent in one short write; the till is
  // written after it.
  Sending s;
  s.till = r.till;
  s.path = r.tillPath;
  std::vector<db::Fields> records;
  float total = 0;
  {
    db::Transaction tx(data);
    db::Recordset rs = data->query(
        QStringLiteral("SELECT rowid, eanrig, codope, oper, prezzo, quantita, descrizione, trx FROM scontrini "
                       "WHERE oper = ? ORDER BY rowid"),
        {db::Value(qlonglong(r.number))});
    std::vector<Row> rows;
    for (const auto& v : rs.rows()) {
      if (v[7].toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) {
        res.outcome = Outcome::AlreadyTransferred;
        return res;
      }
      s.rows.push_back(v[0].toLongLong());
      rows.push_back({v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    if (rows.empty()) return res;

    std::set<QString> read;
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
      s.tickets << ticket;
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

    ensureSending(*data);
    // A sending that never reached its till goes again under its own key:
    // if another terminal's attempt lands first, the till takes it once.
    const std::optional<Sending> earlier = pending(*data, r.number);
    s.key = earlier ? earlier->key : QUuid::createUuid().toString(QUuid::WithoutBraces);
    recordSending(*data, r.number, s, r.now);
    tx.commit();
  }

  bool wrote = false;
  try {
    db::Transaction tx(till);
    ensureReceived(*till);
    if (!received(*till, s.key)) {
      for (const db::Fields& f : records) till->insert(QStringLiteral("movimentiT"), f);
      till->insert(kReceived, {{"chiave", s.key},
                               {"bnumer", qlonglong(r.number)},
                               {"numcassa", r.till},
                               {"ricevuto", r.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
      wrote = true;
    }
    tx.commit();
  } catch (const db::Error& e) {
    // A failed commit need not mean an empty till: it is asked.
    std::optional<bool> there;
    try {
      there = received(*till, s.key);
    } catch (const db::Error&) {
    }
    if (!there || !*there) {
      // Known to be absent: the pre-receipt is simply open again.
      if (there) {
        try {
          db::Transaction clear(data);
          dropSending(*data, r.number, s.key);
          clear.commit();
        } catch (const db::Error& again) {
          again.report();
        }
      }
      throw e;
    }
    wrote = true;
  }
  if (r.tillCommitted) r.tillCommitted();

  res.outcome = wrote ? Outcome::Transferred : Outcome::Completed;
  res.till = r.till;
  res.rows = int(s.rows.size());
  res.records = wrote ? int(records.size()) : 0;
  res.total = total;
  finish(data, r.number, s, res);
  return res;
}

}  // namespace tilltransfer
