#include "screens/workingrow.h"

namespace screens {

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
