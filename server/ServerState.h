#pragma once
// The emulator's whole state as one JSON document, and the two ways to replace it: a reset to the
// demo data (or to nothing) and an import of such a document.
//
// The document: {"format": "keltar-devserver-state", "version": 1, "exported_at": ...,
// "tables": {"games": [row, ...], "accounts": [...], ...}}, each row an object of the table's
// columns (accounts with their password hashes). Live sessions, credentials, SMS codes and the
// play-report log are not part of it; a reset or an import clears them.
//
// Both run with the database lock held, so they wait for a play-time group commit in progress,
// and reports queued meanwhile run on the new state. Neither touches the tables' id high-water
// marks (sqlite_sequence), so an id once handed out is never handed out again.
#include <filesystem>
#include <string>

#include "platform/foundation/Value.h"
#include "server/AdminResult.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class ServerState {
 public:
  static constexpr int kVersion = 1;

  ServerState(ServerContext& context, std::filesystem::path seedFile)
      : context_(context), seedFile_(std::move(seedFile)) {}

  // The document itself (no "ok" member), so that it can be saved and imported as it is.
  AdminResult exportState();
  // Replaces the state with a document; 400 with the reason (and nothing changed) when it is of
  // another format or version or any row does not fit its table.
  AdminResult importState(const platform::Value& document);
  // {"seed": true (default) | false}: back to the demo data, or empty.
  AdminResult reset(const platform::Value& request);

 private:
  ServerContext& context_;
  std::filesystem::path seedFile_;
};

}  // namespace keltar::devserver
