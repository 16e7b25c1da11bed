/*
 * Reads and updates the shelf-label columns of `codean` through the given Database. storedSequence
 * and markedCount only read. rowsToMark picks rows by rowid, and mark writes them and advances the
 * sequence the caller keeps between calls. clearMarks resets `flagean` alone.
 */
#include "labels/marks.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"

namespace labels {

int16_t storedSequence(db::Database& d, int16_t current) {
  const db::Value highest = d.scalar(QStringLiteral("SELECT max(taglia) FROM codean"));
  // max() skips NULLs, so this also covers a table whose rows all lack `taglia`.
  if (highest.isNull()) return current;
  // Beyond the range the sequence stops at its end: the next marking is
  // refused rather than numbered again from the start.
  const double v = std::clamp(num::roundEven(highest.toDouble()), -32768.0, double(kLastTaglia));
  // For example, 32767.5 rounds even to 32768 and comes back as 32767; the lower bound keeps the
  // int16_t cast in range.
  return int16_t(v);
}

qlonglong markedCount(db::Database& d) {
  return d.scalar(QStringLiteral("SELECT count(*) FROM codean WHERE flagean = 'S'")).toLongLong();
}

std::vector<qlonglong> rowsToMark(db::Database& d, const QString& ean, qlonglong lookedUp, qlonglong& article) {
  article = 0;
  const db::Recordset own = d.query(
      QStringLiteral("SELECT rowid AS id, ifnull(codare, 0) AS code FROM codean WHERE eanare = ? ORDER BY rowid LIMIT 1"),
      {db::Value(ean)});
  if (own.eof()) return {};
  article = own["code"].toLongLong();
  std::vector<qlonglong> rows;
  // Only whether `lookedUp` is 0 matters here; the article searched is always the EAN's own
  // `codare`, with NULL read as 0.
  if (article != 0 && lookedUp != 0) {
    const db::Value first = d.scalar(
        QStringLiteral("SELECT rowid FROM codean WHERE codare = ? ORDER BY rowid LIMIT 1"), {db::Value(article)});
    if (!first.isNull()) rows.push_back(first.toLongLong());
  }
  rows.push_back(own["id"].toLongLong());
  return rows;
}

bool mark(db::Database& d, const std::vector<qlonglong>& rows, double count, int16_t& sequence) {
  // With the sequence at 32766, one row fits (taking 32767), but two are refused before any write.
  if (int(sequence) + qlonglong(rows.size()) > kLastTaglia) return false;
  int next = sequence;
  db::Transaction tx(d.shared_from_this());
  for (const qlonglong row : rows) {
    ++next;
    d.execute(QStringLiteral("UPDATE codean SET flagean = 'S', sta_eti = 'S', neti = ?, taglia = ? WHERE rowid = ?"),
              {db::Value(count), db::Value(qlonglong(next)), db::Value(row)});
  }
  tx.commit();
  sequence = int16_t(next);
  return true;
}

int clearMarks(db::Database& d) {
  db::Transaction tx(d.shared_from_this());
  const int cleared = d.execute(QStringLiteral("UPDATE codean SET flagean = '' WHERE flagean = 'S'"));
  tx.commit();
  return cleared;
}

}  // namespace labels
