#pragma once
// The tables of the emulator's one SQLite file.
#include "server/Database.h"

namespace keltar::devserver {

// Creates the tables of a fresh file (and records the schema version); leaves an existing file
// as it is. Gives true when the file was fresh, so the caller seeds it.
bool createSchema(Database& db);

}  // namespace keltar::devserver
