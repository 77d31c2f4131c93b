#include "server/AdminClock.h"

#include "server/Game.h"
#include "server/OperatorClock.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// About a century either way: far enough for any test, near enough that no calendar overflows.
constexpr std::int64_t kMaxOffset = 100LL * 366 * 86400;

}  // namespace

AdminResult AdminClock::state() const {
  OperatorClock& clock = context_.clock();
  std::int64_t now = clock.now();
  return ok({{"now", now},
             {"at", OperatorClock::format(now, context_.utcOffsetSeconds())},
             {"offset_seconds", clock.offsetSeconds()},
             {"real_now", clock.realNow()}});
}

AdminResult AdminClock::set(const Value& request) {
  const Value* offset = platform::member(request, "offset_seconds");
  const Value* at = platform::member(request, "at");
  if ((offset == nullptr) == (at == nullptr)) return error(400, "give either offset_seconds or at");
  OperatorClock& clock = context_.clock();
  if (offset) {
    if (!offset->is_number_integer() || platform::intValue(*offset) < -kMaxOffset ||
        platform::intValue(*offset) > kMaxOffset) {
      return error(400, "offset_seconds must be an integer within 100 years");
    }
    clock.setOffsetSeconds(platform::intValue(*offset));
    return state();
  }
  std::optional<std::int64_t> time =
      at->is_string() ? OperatorClock::parse(at->get<std::string>(), context_.utcOffsetSeconds()) : std::nullopt;
  if (!time) return error(400, "at must be a time such as 2027-01-03T21:30:00+08:00");
  if (*time - clock.realNow() < -kMaxOffset || *time - clock.realNow() > kMaxOffset) {
    return error(400, "at must lie within 100 years of now");
  }
  clock.moveTo(*time);
  return state();
}

AdminResult AdminClock::nextDay() {
  OperatorClock& clock = context_.clock();
  if (clock.offsetSeconds() + 86400 > kMaxOffset) return error(400, "the clock is 100 years ahead already");
  clock.setOffsetSeconds(clock.offsetSeconds() + 86400);
  return state();
}

AdminResult AdminClock::intoClosedHours(const std::string& gameId) {
  std::optional<Game> game = context_.withDb([&](Database& db) { return Game::find(db, gameId); });
  if (!game) return error(404, "unknown game_id");
  if (!game->minorHoursFrom || !game->minorHoursTo || *game->minorHoursFrom == *game->minorHoursTo) {
    return error(400, "the game sets no minors' hours");
  }
  if (*game->minorHoursTo < 0 || *game->minorHoursTo > 23) return error(400, "the game's minors' hours are not hours");
  std::int64_t now = context_.now();
  int hour = context_.hourOf(now);
  std::int64_t startOfHour = now - ((now + context_.utcOffsetSeconds()) % 3600 + 3600) % 3600;
  int hoursAhead = (*game->minorHoursTo - hour + 24) % 24;
  if (hoursAhead == 0) hoursAhead = 24;
  context_.clock().moveTo(startOfHour + hoursAhead * 3600);
  return state();
}

}  // namespace keltar::devserver
