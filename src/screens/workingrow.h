#pragma once
// The working-row writer: a working list keeps one row per key (an EAN, an
// article and operator, ...); confirming a quantity edits that row or adds it.
#include <QStringList>
#include <functional>
#include <vector>

#include "db/database.h"
#include "platform/datacontrol.h"

namespace screens {

struct WorkingList {
  QString table;
  QStringList keyFields;  // the fields that find a row, compared for equality
};

// Finds the row of `key` (the first one, when several match) and edits it, or
// adds it; `fields` writes the row's fields and learns whether it was added.
// One write transaction: the row is found and written as one.
void writeWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                     const std::function<void(db::Recordset& row, bool added)>& fields);

// Empties a working list through the data control that shows it: every row
// or, on a failure, none.
void emptyWorkingList(forms::DataControl* control, const QString& path, const QString& table);

// The first row of `key`, positioned for edit or delete; EOF when none.
db::Recordset findWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key);

}  // namespace screens
