#pragma once
// A screen's connections to its databases, one per path, opened at first use
// and kept while the screen is loaded: a scan makes several lookups.
#include <QString>
#include <map>
#include <memory>

#include "db/database.h"

namespace screens {

class Connections {
 public:
  db::Database& operator()(const QString& path);

 private:
  std::map<QString, std::shared_ptr<db::Database>> open_;
};

}  // namespace screens
