#pragma once
// The tables of the emulator's one SQLite file.
#include <string>

#include "server/Database.h"

namespace keltar::devserver {

// Creates the tables of a fresh file (and records the schema version); migrates a file of an
// earlier version in place, keeping its data. Gives true when the file was fresh, so the caller
// seeds it.
bool createSchema(Database& db);

// A secret only the server holds (keys clients must not be able to compute), made at first use
// and kept in the database.
std::string serverSecret(Database& db, const std::string& name);

}  // namespace keltar::devserver
