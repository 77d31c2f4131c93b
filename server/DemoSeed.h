#pragma once
// The demo game: the seed file (server/seed/DemoGame.json) loaded into the database. Loading is
// idempotent: rows that exist already (same id, game id, product id or account name) are kept as
// they are, so --seed on a used file only restores what is missing.
#include <filesystem>
#include <string>

#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class DemoSeed {
 public:
  // seed/DemoGame.json of the installed data (platform/foundation/InstalledData.h).
  static std::filesystem::path defaultFile();
  // False with the reason when the file cannot be read or a row cannot be stored.
  static bool load(ServerContext& context, const std::filesystem::path& file, std::string* error);
  // Stores a seed document with the database lock held, inside the caller's transaction.
  static bool loadInto(ServerContext& context, Database& db, const platform::Value& seed, std::string* error);
};

}  // namespace keltar::devserver
