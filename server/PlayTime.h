#pragma once
// Play time of minors. The SDK reports every 120 seconds while a player is logged in; each report
// counts as 120 seconds of play. Adults are always allowed. A minor has a daily allowance (the
// account's own or the game's) and, when the game sets them, allowed hours; the report that
// brings the day's total to the allowance already answers -2, and so does every later one that
// day. Every report is stored with the answer it got, through a group commit (many reports, one
// commit; each answered only once stored).
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"
#include "server/Account.h"
#include "server/Game.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class PlayTime {
 public:
  static constexpr std::int64_t kReportSeconds = 120;

  struct State {
    bool minor = false;
    std::int64_t allowance = 0;  // seconds a day (minors)
    std::int64_t used = 0;       // seconds played today in this game (read for minors only)
    bool hourAllowed = true;
    bool mayPlay() const { return !minor || (hourAllowed && used < allowance); }
    std::int64_t remaining() const { return used < allowance ? allowance - used : 0; }
  };

  static State state(ServerContext& context, Database& db, const Account& account, const Game& game,
                     std::int64_t now);
  // The text a minor gets when the state does not let them play.
  static std::string refusal(const State& state);

  explicit PlayTime(ServerContext& context) : context_(context) {}
  // "login/setTime": "n" user name, "g" game id.
  platform::Value report(const platform::Value& params);

 private:
  ServerContext& context_;
};

}  // namespace keltar::devserver
