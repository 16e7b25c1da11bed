#include "stock/velto06b.h"

#include "data/modulo1.h"
#include "stock/velto05b.h"

namespace {

ListSource source() {
  ListSource s;
  s.table = QStringLiteral("carico");
  s.source = QStringLiteral("inventario");
  s.totalCaption = QStringLiteral("Tot.Carico");
  return s;
}

}  // namespace

velto06b::velto06b() : velto06(QStringLiteral("velto06b"), QStringLiteral("Consultazione Carico"), source()) {}

void velto06b::showEntry() {
  unload();
  forms::show<velto05b>();
}
