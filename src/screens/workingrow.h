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

// The same on a list that two owners share (data/rowowner.h): `mine` is the
// writer's owner. A row of another owner is taken over only when staff answer
// Yes to the question that says whose it is, asked before the transaction;
// inside it the row is read again, and one whose owner changed meanwhile is
// asked about afresh. False when nothing was written.
bool writeOwnedRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                   const db::Value& mine, const std::function<void(db::Recordset& row, bool added)>& fields);

// Deletes the row of `key` on such a list, asking the same way first when it
// is another owner's. False when nothing was deleted.
bool removeOwnedRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key,
                    const db::Value& mine);

// Tests: runs after the owner of a row was looked at (and asked about), right
// before the write transaction begins, as another terminal could act there.
inline std::function<void()> beforeOwnedWrite;

// Empties a working list through the data control that shows it: every row
// or, on a failure, none. With `mine`, only that owner's rows.
void emptyWorkingList(forms::DataControl* control, const QString& path, const QString& table);
void emptyOwnedRows(forms::DataControl* control, const QString& path, const QString& table,
                    const db::Value& mine);

// The first row of `key`, positioned for edit or delete; EOF when none.
db::Recordset findWorkingRow(db::Database& d, const WorkingList& list, const std::vector<db::Value>& key);

}  // namespace screens
