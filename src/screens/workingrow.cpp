#include "screens/workingrow.h"

#include <optional>

#include "data/rowowner.h"
#include "platform/msgbox.h"

namespace screens {

namespace {

void emptyRows(forms::DataControl* control, const QString& path, const QString& select,
               std::vector<db::Value> params) {
  // All rows or none, and one write to the disk rather than one per row. The
  // rows are read inside it: a line another terminal takes over meanwhile is
  // no longer this list's.
  db::Transaction tx(db::Database::open(path));
  control->set(path, select, std::move(params));
  control->refresh();
  db::Recordset& rs = control->recordset();
  if (rs.eof()) return;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.remove();
  tx.commit();
}

// Whose line staff are about to replace or delete.
QString question(const db::Recordset& row, bool deleting) {
  const db::Value theirs = row[rowowner::kField];
  QString whose;
  if (theirs.isNull()) {
    whose = QStringLiteral("nell'ordine del cliente");
  } else {
    const QString name = row["desfor"].toString().trimmed();
    whose = QStringLiteral("nella lista del fornitore %1").arg(theirs.toLongLong());
    if (!name.isEmpty() && name != QLatin1String(".")) whose += QStringLiteral(" (%1)").arg(name);
  }
  return QString::fromUtf8("Attenzione !!  Questo articolo è già %1. Vuoi %2 la sua riga ?")
      .arg(whose, deleting ? QStringLiteral("eliminare") : QStringLiteral("sostituire"));
}

// Runs `act` on the row of `key` inside a write transaction, once staff have
// agreed to touch a row of another owner. The question is never asked with
// the transaction open: a row that changed owner after it rolls back and asks
// again. False when staff said No.
bool actOnOwnedRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                   const db::Value& mine, bool deleting, const std::function<void(db::Recordset& row)>& act) {
  std::optional<db::Value> agreed;  // the other owner staff agreed to take the row from
  auto allowed = [&](const db::Recordset& row) {
    if (row.eof()) return true;
    const db::Value theirs = row[rowowner::kField];
    return rowowner::same(theirs, mine) || (agreed && rowowner::same(theirs, *agreed));
  };
  for (;;) {
    {
      const db::Recordset seen = findWorkingRow(d, list, key);
      if (!allowed(seen)) {
        if (forms::msgBox(question(seen, deleting), forms::vbYesNo | forms::vbCritical | forms::vbDefaultButton2) !=
            forms::vbYes)
          return false;
        agreed = seen[rowowner::kField];
      }
    }
    if (beforeOwnedWrite) beforeOwnedWrite();
    db::Transaction tx(d.shared_from_this());
    db::Recordset row = findWorkingRow(d, list, key);
    if (!allowed(row)) continue;  // rolled back: staff are asked about its new owner
    act(row);
    tx.commit();
    return true;
  }
}

}  // namespace

void emptyWorkingList(forms::DataControl* control, const QString& path, const QString& table) {
  emptyRows(control, path, "SELECT * FROM " + table, {});
}

void emptyOwnedRows(forms::DataControl* control, const QString& path, const QString& table,
                    const db::Value& mine) {
  emptyRows(control, path, "SELECT * FROM " + table + " WHERE " + rowowner::kMine, {mine});
}

db::Recordset findWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key) {
  QString where;
  for (const QString& f : list.keyFields) where += (where.isEmpty() ? " WHERE " : " AND ") + f + " = ?";
  return d.query("SELECT * FROM " + list.table + where + " ORDER BY rowid LIMIT 1", key);
}

namespace {

void writeRow(db::Recordset& row, const WorkingList& list, const std::vector<db::Value>& key,
              const std::function<void(db::Recordset& row, bool added)>& fields) {
  const bool added = row.eof();
  if (added) {
    row.addNew();
    for (int i = 0; i < list.keyFields.size(); ++i) row.set(list.keyFields[i], key[size_t(i)]);
  } else {
    row.edit();
  }
  fields(row, added);
  row.update();
}

}  // namespace

void writeWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                     const std::function<void(db::Recordset& row, bool added)>& fields) {
  db::Transaction tx(d.shared_from_this());
  db::Recordset row = findWorkingRow(d, list, key);
  writeRow(row, list, key, fields);
  tx.commit();
}

bool writeOwnedRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                   const db::Value& mine, const std::function<void(db::Recordset& row, bool added)>& fields) {
  return actOnOwnedRow(d, list, key, mine, false, [&](db::Recordset& row) {
    writeRow(row, list, key, [&](db::Recordset& r, bool added) {
      fields(r, added);
      // Taken over, the row is the writer's from now on.
      r.set(rowowner::kField, mine);
    });
  });
}

bool removeOwnedRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                    const db::Value& mine) {
  bool removed = false;
  const bool agreed = actOnOwnedRow(d, list, key, mine, true, [&](db::Recordset& row) {
    if (row.eof()) return;
    row.remove();
    removed = true;
  });
  return agreed && removed;
}

}  // namespace screens
