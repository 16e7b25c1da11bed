/*
 * Holds a database path and a parameterised query, runs them on refresh, keeps the resulting
 * recordset and signals that it is there.
 */
#include "platform/datacontrol.h"

namespace forms {

DataControl::DataControl(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

void DataControl::set(const QString& database, const QString& sql, std::vector<db::Value> params) {
  databaseName = database;
  recordSource = sql;
  parameters = std::move(params);
}

void DataControl::refresh() {
  try {
    // Database::open hands back the connection already open on that file.
    rs_ = db::Database::open(databaseName)->query(recordSource, parameters);
  } catch (const db::Error& e) {
    // The failure is thrown again with the same kind and text, and with the database and query
    // added to its detail.
    throw db::Error(e.kind(), e.text(),
                    QString("%1\nDatabase: %2\nQuery: %3").arg(e.detail(), databaseName, recordSource));
  }
  // Reached only after a query succeeds, so hasRecordset stays false until one has.
  refreshed_ = true;
  emit refreshed();
}

}  // namespace forms
