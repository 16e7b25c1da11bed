#include "storeorders/velto03.h"

#include "data/modulo1.h"
#include "storeorders/velto02.h"

velto03::velto03() : ListScreen(QStringLiteral("velto03"), QStringLiteral("Consultazione Ordine")) {}

QString velto03::databasePath() const { return Modulo1.dbord; }

QString velto03::loadCondition(std::vector<db::Value>& params) {
  // The department the order menu was opened for; left as it is, so the entry
  // and posting screens opened next keep working on it.
  params.push_back(db::Value(Modulo1.repsel.str()));
  return QStringLiteral("  WHERE tipord = ?");
}

void velto03::showEntry() { forms::show<velto02>(); }
