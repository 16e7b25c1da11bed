/*
 * Fills the shared order menu: its buttons open the entry velto02, the list velto03, the posting
 * cnford and velto02a, and listPath names Modulo1.dbord.
 */
#include "storeorders/velto01.h"

#include "data/modulo1.h"
#include "storeorders/cnford.h"
#include "storeorders/velto02.h"
#include "storeorders/velto02a.h"
#include "storeorders/velto03.h"

velto01::velto01() : MenuScreen(QStringLiteral("velto01"), "GESTIONE ORDINI", "Confermo Ordine") {
  Command12->onClick = [] { forms::show<velto02>(); };
  Command13->onClick = [] { forms::show<velto03>(); };
  Command2->onClick = [] { forms::show<cnford>(); };
  Command6->onClick = [] { forms::show<velto02a>(); };
}

QString velto01::listPath() const { return Modulo1.dbord; }
