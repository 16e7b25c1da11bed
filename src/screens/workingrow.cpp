#include "screens/workingrow.h"

namespace screens {

void emptyWorkingList(forms::DataControl* control, const QString& path, const QString& table) {
  control->set(path, "SELECT * FROM " + table);
  control->refresh();
  db::Recordset& rs = control->recordset();
  if (rs.eof()) return;
  // All rows or none, and one write to the disk rather than one per row.
  db::Transaction tx(rs.database());
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.remove();
  tx.commit();
}

db::Recordset findWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key) {
  QString where;
  for (const QString& f : list.keyFields) where += (where.isEmpty() ? " WHERE " : " AND ") + f + " = ?";
  return d.query("SELECT * FROM " + list.table + where + " ORDER BY rowid LIMIT 1", key);
}

void writeWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                     const std::function<void(db::Recordset& row, bool added)>& fields) {
  db::Transaction tx(d.shared_from_this());
  db::Recordset row = findWorkingRow(d, list, key);
  const bool added = row.eof();
  if (added) {
    row.addNew();
    for (int i = 0; i < list.keyFields.size(); ++i) row.set(list.keyFields[i], key[size_t(i)]);
  } else {
    row.edit();
  }
  fields(row, added);
  row.update();
  tx.commit();
}

}  // namespace screens
