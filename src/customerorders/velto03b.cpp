#include "customerorders/velto03b.h"

#include "customerorders/velto02b.h"
#include "data/modulo1.h"

velto03b::velto03b() : ListScreen(QStringLiteral("velto03b"), QStringLiteral("Consultazione Ordine")) {}

QString velto03b::databasePath() const { return Modulo1.dbdati; }

QString velto03b::loadCondition(std::vector<db::Value>&) {
  // The customer order list: every row, whatever department wrote it.
  Modulo1.repsel = "C";
  return QString();
}

void velto03b::showEntry() { forms::show<velto02b>(); }
