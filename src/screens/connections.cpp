/*
 * Caches one db::Database per path, opening it on that path's first call.
 */
#include "screens/connections.h"

namespace screens {

db::Database& Connections::operator()(const QString& path) {
  std::shared_ptr<db::Database>& d = open_[path];
  if (!d) d = db::Database::open(path);
  return *d;
}

}  // namespace screens
