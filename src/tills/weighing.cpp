/*
 * Keeps the ties of weighings to pre-receipts in table scontrini_pesate: one row per pre-receipt
 * number and ticket name, with the ticket's fingerprint (NULL once broken), the newline-joined
 * findings and a charged flag. Readers do nothing when the table is absent and see only uncharged
 * rows, while writers create the table on demand. check() and released() read ties, compare each
 * fingerprint with the file standing under its name now, and write back through keep() or drop().
 * keepCharged() and forgetCharged() handle the charged rows, which tiedElsewhere() also reports.
 */
#include "tills/weighing.h"

#include "db/database.h"
#include "tills/scaleticket.h"

namespace weighing {
namespace {

const QString kTable = QStringLiteral("scontrini_pesate");

// The key (oper, biglietto) makes each INSERT OR REPLACE below overwrite the row for that pair;
// addebitata defaults to 0, so a keep() writes an uncharged row.
void ensure(db::Database& d) {
  d.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scontrini_pesate (oper INTEGER NOT NULL, biglietto TEXT NOT "
                           "NULL, impronta TEXT, trovate TEXT, addebitata INTEGER NOT NULL DEFAULT 0, PRIMARY KEY "
                           "(oper, biglietto))"));
}

// A NULL fingerprint becomes nullopt, while an empty text stays an empty weighing; findings joined
// by newlines come back as a list, and an empty trovate becomes no findings.
Tie fromRow(const db::Value& oper, const db::Value& path, const db::Value& content, const db::Value& found) {
  Tie t;
  t.number = qint16(oper.toLongLong());
  t.path = path.toString();
  t.content = content.isNull() ? std::nullopt : std::optional<QString>(content.toString());
  t.found = found.toString().split('\n', Qt::SkipEmptyParts);
  return t;
}

}  // namespace

// Example: content "X", and nothing stands there (now nullopt). Content resets and found gains
// kNothing. A later call returns at once, since content is already nullopt.
void Tie::broken(const std::optional<QString>& now) {
  if (!content) return;
  content.reset();
  const QString f = now ? *now : kNothing;
  if (!found.contains(f)) found << f;
}

std::optional<Tie> tie(db::Database& data, qint16 number, const QString& path) {
  if (!data.hasTable(kTable)) return std::nullopt;
  // Charged rows (addebitata = 1) are not ties: only open ones are read, here and in ties().
  db::Recordset rs = data.query(
      QStringLiteral("SELECT oper, biglietto, impronta, trovate FROM scontrini_pesate WHERE oper = ? AND biglietto = ? "
                     "AND addebitata = 0"),
      {db::Value(qlonglong(number)), db::Value(path)});
  if (rs.eof()) return std::nullopt;
  return fromRow(rs["oper"], rs["biglietto"], rs["impronta"], rs["trovate"]);
}

std::vector<Tie> ties(db::Database& data, qint16 number) {
  std::vector<Tie> out;
  if (!data.hasTable(kTable)) return out;
  db::Recordset rs = data.query(
      QStringLiteral("SELECT oper, biglietto, impronta, trovate FROM scontrini_pesate WHERE oper = ? AND addebitata = 0 "
                     "ORDER BY biglietto"),
      {db::Value(qlonglong(number))});
  for (const auto& r : rs.rows()) out.push_back(fromRow(r[0], r[1], r[2], r[3]));
  return out;
}

void keep(db::Database& data, const Tie& t) {
  ensure(data);
  // A nullopt content is written as NULL, so fromRow reads it back as broken.
  data.execute(QStringLiteral("INSERT OR REPLACE INTO scontrini_pesate (oper, biglietto, impronta, trovate) VALUES "
                              "(?, ?, ?, ?)"),
               {db::Value(qlonglong(t.number)), db::Value(t.path), t.content ? db::Value(*t.content) : db::Value(),
                db::Value(t.found.join('\n'))});
}

void drop(db::Database& data, qint16 number, const QString& path) {
  if (data.hasTable(kTable))
    data.execute(QStringLiteral("DELETE FROM scontrini_pesate WHERE oper = ? AND biglietto = ?"),
                 {db::Value(qlonglong(number)), db::Value(path)});
}

void dropAll(db::Database& data, qint16 number) {
  // Charged rows of the number stay, so tiedElsewhere() still reports them.
  if (data.hasTable(kTable))
    data.execute(QStringLiteral("DELETE FROM scontrini_pesate WHERE oper = ? AND addebitata = 0"),
                 {db::Value(qlonglong(number))});
}

void keepCharged(db::Database& data, qint16 number, const QString& path, const QString& content) {
  ensure(data);
  data.execute(QStringLiteral("INSERT OR REPLACE INTO scontrini_pesate (oper, biglietto, impronta, trovate, "
                              "addebitata) VALUES (?, ?, ?, '', 1)"),
               {db::Value(qlonglong(number)), db::Value(path), db::Value(content)});
}

void forgetCharged(db::Database& data, const QString& path, const std::optional<QString>& now) {
  // IS NOT compares NULL as a value. With now nullopt, every charged row under path that has a
  // fingerprint goes; a row whose impronta equals now stays.
  if (data.hasTable(kTable))
    data.execute(QStringLiteral("DELETE FROM scontrini_pesate WHERE biglietto = ? AND addebitata = 1 AND impronta "
                                "IS NOT ?"),
                 {db::Value(path), now ? db::Value(*now) : db::Value()});
}

// oper <> ? OR addebitata = 1 lets a charged row of the same number count. Ordering by addebitata,
// then oper, picks an open tie of 7 before a charged row of 3.
Holder tiedElsewhere(db::Database& data, qint16 number, const QString& path, const QString& content) {
  if (!data.hasTable(kTable)) return {};
  // An open line's tie first: its pre-receipt can still be changed.
  db::Recordset rs = data.query(QStringLiteral("SELECT oper, addebitata FROM scontrini_pesate WHERE biglietto = ? AND "
                                               "impronta = ? AND (oper <> ? OR addebitata = 1) ORDER BY addebitata, "
                                               "oper LIMIT 1"),
                                {db::Value(path), db::Value(content), db::Value(qlonglong(number))});
  if (rs.eof()) return {};
  return {qint16(rs["oper"].toLongLong()), rs["addebitata"].toLongLong() != 0};
}

std::optional<QString> standing(const QString& path) {
  if (!scaleticket::present(path)) return std::nullopt;
  return scaleticket::fingerprint(path);
}

void check(db::Database& data, qint16 number) {
  for (Tie& t : ties(data, number)) {
    // A tie with no weighing (empty or nullopt content) has nothing to compare.
    if (!t.weighed()) continue;
    const std::optional<QString> now = standing(t.path);
    // Unchanged ties are not rewritten.
    if (now == t.content) continue;
    t.broken(now);
    keep(data, t);
  }
}

void released(db::Database& data, qint16 number, const QString& path) {
  std::optional<Tie> t = tie(data, number, path);
  if (!t) return;
  // Gone or replaced unseen until now: what stands there is noted as found
  // at a sending's stop would be.
  if (t->weighed()) {
    const std::optional<QString> now = standing(path);
    if (now != t->content) t->broken(now);
  }
  // With no finding to remember, the row goes. Otherwise it stays with content nullopt, e.g. found
  // ["-"], so a line written again must come with a new weighing.
  if (t->found.isEmpty()) return drop(data, number, path);
  t->content.reset();
  keep(data, *t);
}

}  // namespace weighing
