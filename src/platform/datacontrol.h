#pragma once
// A data control: a database path and a query, run by refresh; its recordset
// is what the code reads and what a bound grid shows.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "db/database.h"

namespace forms {

class DataControl : public QObject {
  Q_OBJECT
 public:
  DataControl(QObject* parent, const QString& name);
  QString databaseName;               // the program's path of the database
  QString recordSource;               // SQL text
  std::vector<db::Value> parameters;  // bound values of the SQL text
  QString tag;                        // a text slot the screens use for an ORDER BY part

  // Points the control at a database and a query in one go.
  void set(const QString& database, const QString& sql, std::vector<db::Value> params = {});
  // Runs the query again (an Error names the database and the query).
  void refresh();
  db::Recordset& recordset() { return rs_; }
  bool hasRecordset() const { return refreshed_; }

 signals:
  void refreshed();

 private:
  db::Recordset rs_;
  bool refreshed_ = false;
};

}  // namespace forms
