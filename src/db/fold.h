#pragma once
// Texts compared as staff read them: an upper-case letter is the same as its
// lower case in every alphabet, not only A-Z as SQLite's own NOCASE and LIKE
// have it ("caffè" finds "CAFFÈ").
struct sqlite3;

namespace db {

// Registers on a connection the collation FOLD, which the screens name in
// their searches and sorts of descriptions, and a LIKE operator (with and
// without ESCAPE) that folds case the same way; SQLITE_OK or SQLite's code.
// SQLite's NOCASE is left as it is: indexes other programs built with it must
// keep agreeing with it.
int registerFolding(sqlite3* h);

}  // namespace db
