/*
 * Measures play time per account, game and day, and decides whether a minor may go on. state
 * gathers the limits and the seconds used so far; report applies them to one more interval, then
 * stores both the new total and the answer given. One value of now serves a whole report, so the
 * total is read and written for the same day even around midnight.
 */
#include "server/PlayTime.h"

#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

namespace {

Value answer(int status, const std::string& message) { return {{"z", status}, {"b", message}}; }

}  // namespace

PlayTime::State PlayTime::state(ServerContext& context, Database& db, const Account& account,
                                const Game& game, std::int64_t now) {
  State s;
  std::string today = context.dayOf(now);
  s.minor = account.isMinor(today);
  s.allowance = account.dailyAllowance.value_or(game.minorDailySeconds);
  s.hourAllowed = game.minorsMayPlayAt(context.hourOf(now));
  if (!s.minor) return s;  // nothing limits an adult
  Query q(db, "SELECT seconds FROM play_time WHERE account_id = ? AND game = ? AND day = ?",
          {account.id, game.row, today});
  // No row yet means nothing played today, and used stays 0.
  if (q.next()) s.used = q.integer(0);
  return s;
}

// Meant for a state that blocks play: the hour is named first, even when the allowance is used up
// as well.
std::string PlayTime::refusal(const State& state) {
  if (!state.hourAllowed) return "当前时段未成年人不能进行游戏";
  return "您今日的游戏时间已用完，请明天再来";
}

Value PlayTime::report(const Value& params) {
  std::string name = param(params, "n");
  std::string gameId = param(params, "g");
  return context_.inBatch([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Account> account = Account::findSignedIn(db, name, now);
    if (!account) return answer(0, "请先登录");
    std::optional<Game> game = context_.game(db, gameId);
    if (!game) return answer(0, "游戏不存在");
    State s = state(context_, db, *account, *game, now);
    std::int64_t counted = kReportSeconds;
    int status = 1;
    // A minor who was already blocked is charged nothing, so the total stops growing; the report
    // is still stored.
    if (s.minor && !s.mayPlay()) {
      counted = 0;
      // With an allowance of 3600 and 3480 used, this report reaches 3600: its 120 seconds are
      // counted, yet the answer is already -2.
      status = -2;
    } else if (s.minor && s.used + counted >= s.allowance) {
      status = -2;
    }
    s.used += counted;
    // The first report of a day inserts the row and later ones add to it, through the table's key
    // of account, game and day.
    db.run("INSERT INTO play_time (account_id, game, day, seconds) VALUES (?, ?, ?, ?) "
           "ON CONFLICT (account_id, game, day) DO UPDATE SET seconds = seconds + excluded.seconds",
           {account->id, game->row, context_.dayOf(now), counted});
    db.run("INSERT INTO play_reports (account_id, game, at, status) VALUES (?, ?, ?, ?)",
           {account->id, game->row, now, static_cast<std::int64_t>(status)});
    return answer(status, status == 1 ? std::string() : refusal(s));
  });
}

}  // namespace keltar::devserver
