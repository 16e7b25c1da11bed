#pragma once
// The stock counters of an article (`listi01`) and of an EAN (`codean`): the
// units received or returned move them, and stock on hand and its value
// follow. An empty (Null) counter is not 0: everything computed from it stays
// empty, so a counter the back office never filled is not made up here.
#include <QString>

#include "db/database.h"

namespace stock {

struct ArticleCounters {
  db::Value qinv, qacq, qres, qven, cosmp;
};
struct ArticleStock {
  db::Value qacq, qres, qgia, valgia;
};
struct EanCounters {
  db::Value einv, eacq, eres, even;
};
struct EanStock {
  db::Value eacq, eres, egia;
};

// Received units go to qacq/eacq, returned units to qres/eres; stock on hand
// is counted + received - returned - sold, its value at the average cost to
// the cent, halves to even.
ArticleStock moved(const ArticleCounters& c, double received, double returned);
EanStock moved(const EanCounters& c, double received, double returned);

// The same on the stored rows: the article of code `codart`, and the first
// `codean` row of the EAN (blanks part of the code). False when there is no
// such row: nothing is written then.
bool moveArticle(db::Database& d, qlonglong codart, double received, double returned);
bool moveEan(db::Database& d, const QString& ean, double received, double returned);

}  // namespace stock
