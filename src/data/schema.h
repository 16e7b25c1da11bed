#pragma once
// The back office's tables as the terminals expect to find them. The program
// itself never creates them: these statements are for tests, fixtures and the
// demo drive.
#include <QStringList>

namespace db {
class Database;
}

namespace schema {

// Configuration database (\dorn\vimbo.mdb), data database (dati.mdb), order
// database (ordini.mdb), a till's database.
enum class Db { Config, Data, Order, Till };

// CREATE TABLE statements first, then their CREATE INDEX statements.
QStringList statements(Db which);

// Runs statements(which) on an empty database.
void create(db::Database& d, Db which);

}  // namespace schema
