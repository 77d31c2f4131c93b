#pragma once
// What every part of the emulator shares: the database behind one lock, the protocol settings,
// the clock and the console.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "sdk/protocol/SDKSettings.h"
#include "server/Database.h"
#include "server/Game.h"
#include "server/GroupCommit.h"
#include "server/OperatorClock.h"
#include "server/SmsOutbox.h"

namespace keltar::devserver {

struct ProtocolSettings {
  KeyTable keyTable{};     // the body scramble's key table (SDK settings)
  std::string webSignKey;  // signs the query of the web pages (SDK settings)
  std::string storeKey;    // signs the simulated store's receipts (store settings)
  // Held by the server alone (its database), for keys no client can compute, such as the links
  // of private messages; the web signing key ships with the SDK.
  std::string serverSecret;
};

class ServerContext {
 public:
  using Clock = OperatorClock::Source;
  using Console = std::function<void(const std::string&)>;

  ServerContext(Database& db, ProtocolSettings settings, Clock clock, Console console,
                int utcOffsetSeconds)
      : db_(db),
        groupCommit_(db, mutex_),
        settings_(std::move(settings)),
        clock_(std::move(clock)),
        console_(std::move(console)),
        utcOffsetSeconds_(utcOffsetSeconds) {}

  // Runs f(Database&) with the database lock held; every statement goes through here.
  template <class F>
  auto withDb(F&& f) {
    std::lock_guard lock(mutex_);
    return f(db_);
  }

  // Runs f(Database&) as one job of a group commit (see GroupCommit): atomic on its own, and
  // returning only after its writes are committed. f must not call withDb.
  template <class F>
  auto inBatch(F&& f) {
    std::optional<decltype(f(db_))> result;
    groupCommit_.run([&](Database& db) { result.emplace(f(db)); });
    return std::move(*result);
  }

  // The game of a game id from a cache (the hot play-time path reads it on every report). Called
  // with the database lock held; every change to the games table calls forgetGames.
  std::optional<Game> game(Database& db, const std::string& gameId);
  void forgetGames() { games_.clear(); }

  const ProtocolSettings& settings() const { return settings_; }
  // The operator's time in seconds since 1970 (real time plus the operator's offset); every time
  // the server reads comes from here.
  std::int64_t now() const { return clock_.now(); }
  OperatorClock& clock() { return clock_; }
  // The operator's calendar: its day ("2026-03-05") and hour of a time, in its fixed zone.
  std::string dayOf(std::int64_t time) const;
  int hourOf(std::int64_t time) const;
  int utcOffsetSeconds() const { return utcOffsetSeconds_; }
  // The SMS codes in the clear while they live (the database keeps their hashes).
  SmsOutbox& smsOutbox() { return smsOutbox_; }
  // A line for the developer running the emulator (the SMS codes "sent").
  void tell(const std::string& line) const { console_(line); }

 private:
  Database& db_;
  std::mutex mutex_;
  GroupCommit groupCommit_;
  ProtocolSettings settings_;
  OperatorClock clock_;
  Console console_;
  int utcOffsetSeconds_;
  std::unordered_map<std::string, Game> games_;
  SmsOutbox smsOutbox_;
};

}  // namespace keltar::devserver
