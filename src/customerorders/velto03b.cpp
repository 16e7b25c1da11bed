#include "customerorders/velto03b.h"

#include "customerorders/velto02b.h"
#include "data/modulo1.h"
#include "data/rowowner.h"

namespace {

// The customer's rows: the supplier side shares the table.
ListSource customerRows() {
  ListSource s;
  s.scope = rowowner::kMine;
  return s;
}

}  // namespace

velto03b::velto03b()
    : ListScreen(QStringLiteral("velto03b"), QStringLiteral("Consultazione Ordine"), customerRows()) {}

std::vector<db::Value> velto03b::scopeValues() const { return {rowowner::customer()}; }

QString velto03b::databasePath() const { return Modulo1.dbdati; }

QString velto03b::loadCondition(std::vector<db::Value>&) {
  // The customer order list: every customer row, whatever department wrote it.
  Modulo1.repsel = "C";
  return QString();
}

void velto03b::showEntry() { forms::show<velto02b>(); }
