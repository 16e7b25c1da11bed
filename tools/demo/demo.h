#pragma once
// A demo drive: the configuration, data and order databases of a small food
// store, for trying the program, for tests and for benchmarks.
#include <QString>

namespace demo {

// Builds <folder>/dorn/vimbo.mdb (pointing at "C:\vimbo\dati.mdb" and
// "C:\vimbo\ordini.mdb"), <folder>/vimbo/dati.mdb and <folder>/vimbo/ordini.mdb,
// the three tills' databases <folder>/vimbo/cassa1.mdb to cassa3.mdb and two
// scale tickets in <folder>/program files/vimbo/bilance, so the folder is
// meant to be drive C's folder. `eans` of 0 gives a few EANs
// per article. Existing databases are an error (db::Error) unless `force`,
// which replaces them. The same arguments give the same articles; offer and
// order dates follow today.
void build(const QString& folder, int articles = 300, int eans = 0, bool force = false);

}  // namespace demo
