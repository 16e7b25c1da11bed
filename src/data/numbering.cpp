/*
 * Reads a document type's series and reads or stores the last number used in `numeri`. nextNumber
 * and storeNumber both build their queries from kRowOfKey and params. This makes both reach the
 * same row, the first by rowid for the user, trimmed series and year. proposedNumber only adds the
 * default 1 for a missing row.
 */
#include "data/numbering.h"

#include "db/database.h"
#include "base/numfmt.h"

namespace numbering {
namespace {

// Trailing blanks don't count in a text comparison; case doesn't either.
QString padless(const QString& s) {
  // Only spaces are stripped; case is left to COLLATE NOCASE in the queries.
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// The first row in table order, as a find-first or a query's first row gives it.
const QString kRowOfKey = QStringLiteral(
    "FROM numeri WHERE codutente = ? AND rtrim(tipo, ' ') = ? COLLATE NOCASE AND anno = ? "
    "ORDER BY rowid LIMIT 1");

std::vector<db::Value> params(const Key& k) {
  // The order must match kRowOfKey's placeholders: user, series, then year.
  return {db::Value(int(k.utente)), db::Value(padless(k.serie.str())), db::Value(qlonglong(k.anno))};
}

}  // namespace

std::optional<QString> seriesOf(db::Database& d, const QString& tipdoc) {
  FixedText<12> code = tipdoc;
  auto rs = d.query(QStringLiteral("SELECT numeratore FROM tipodoc "
                                   "WHERE rtrim(coddoc, ' ') = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                    {db::Value(padless(code.str()))});
  if (rs.eof()) return std::nullopt;
  return rs.field(0).toString();
}

std::optional<qint64> nextNumber(db::Database& d, const Key& key) {
  auto rs = d.query(QStringLiteral("SELECT ultnum ") + kRowOfKey, params(key));
  if (rs.eof()) return std::nullopt;
  // For example, `ultnum` 41 proposes 42.
  return rs.field(0).toLongLong() + 1;
}

qint64 proposedNumber(db::Database& d, const Key& key) { return nextNumber(d, key).value_or(1); }

bool storeNumber(db::Database& d, const Key& key, qint64 numdoc) {
  // The new number goes first because the SET placeholder comes before the subquery's three.
  std::vector<db::Value> p{db::Value(qlonglong(numdoc))};
  for (auto& v : params(key)) p.push_back(v);
  // The rowid subquery limits the update to one row even when the key repeats; zero changed rows
  // means the row is missing.
  return d.execute(QStringLiteral("UPDATE numeri SET ultnum = ? WHERE rowid = (SELECT rowid ") +
                       kRowOfKey + QStringLiteral(")"),
                   p) > 0;
}

}  // namespace numbering
