#include "storeorders/velto01.h"

#include "data/modulo1.h"
#include "storeorders/velto02.h"

velto01::velto01() : OrderMenuBase(QStringLiteral("velto01"), "GESTIONE ORDINI", "Confermo Ordine") {
  Command12->onClick = [] { forms::show<velto02>(); };
}

QString velto01::listPath() const { return Modulo1.dbord; }
