#pragma once
// What the admin page and the admin API can do: read and edit the games, content tables and
// accounts, and read the SMS codes, orders, receipts and credits. Every operation takes and
// gives JSON; the two front ends only translate.
#include <filesystem>
#include <string>

#include "platform/foundation/Value.h"
#include "server/AdminClock.h"
#include "server/AdminResult.h"
#include "server/FaultRules.h"
#include "server/RequestLog.h"
#include "server/ServerContext.h"
#include "server/ServerState.h"

namespace keltar::devserver {

class AdminOperations {
 public:
  // `seedFile`: the demo data a reset goes back to.
  AdminOperations(ServerContext& context, std::filesystem::path seedFile)
      : context_(context), clock_(context), state_(context, std::move(seedFile)) {}

  AdminClock& clock() { return clock_; }
  ServerState& state() { return state_; }
  FaultRules& faults() { return faults_; }
  RequestLog& requests() { return requests_; }
  int utcOffsetSeconds() const { return context_.utcOffsetSeconds(); }

  // Content tables by their resource name (TableSpec): games, notices, products, activities,
  // servers, gifts, messages. `gameId` narrows per-game tables when not empty.
  AdminResult list(const std::string& resource, const std::string& gameId);
  AdminResult create(const std::string& resource, const platform::Value& row);
  AdminResult update(const std::string& resource, std::int64_t id, const platform::Value& row);
  AdminResult remove(const std::string& resource, std::int64_t id);
  AdminResult updateGame(const std::string& gameId, const platform::Value& row);

  AdminResult accounts();
  // One account as accounts() lists it; 404 when there is none.
  AdminResult account(const std::string& username);
  // {"username", "password", "phone"?}
  AdminResult createAccount(const platform::Value& row);
  // Any of {"minor": true|false|null, "daily_allowance": seconds|null, "coins", "nickname",
  // "avatar", "phone": text|""}.
  AdminResult updateAccount(const std::string& username, const platform::Value& row);
  AdminResult resetPlayTime(const std::string& username);
  AdminResult revokeCredentials(const std::string& username);
  // {"prefix", "count", "password", "minor"?, "game_id"?}: count accounts named prefix + number,
  // sharing one password hash; with a game id each gets a live session in that game.
  AdminResult bulkAccounts(const platform::Value& request);

  AdminResult smsCodes();
  AdminResult orders();
  AdminResult receipts();
  AdminResult credits();
  // Row counts of the tables that grow: accounts, sessions, play reports, orders, credits.
  AdminResult stats();

 private:
  ServerContext& context_;
  AdminClock clock_;
  ServerState state_;
  FaultRules faults_;
  RequestLog requests_;
};

}  // namespace keltar::devserver
