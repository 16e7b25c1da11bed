#include "stock/velto06b.h"

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "stock/velto05b.h"

namespace {

ListSource source() {
  ListSource s;
  s.table = QStringLiteral("carico");
  s.source = QStringLiteral("inventario");
  s.totalCaption = QStringLiteral("Tot.Carico");
  // The chosen supplier's rows: another terminal may be receiving another
  // supplier's goods under the same operator.
  s.scope = rowowner::kMine;
  return s;
}

}  // namespace

velto06b::velto06b() : velto06(QStringLiteral("velto06b"), QStringLiteral("Consultazione Carico"), source()) {}

std::vector<db::Value> velto06b::scopeValues() const { return {rowowner::supplier(Modulo1.forsel)}; }

void velto06b::showEntry() {
  unload();
  forms::show<velto05b>();
}
