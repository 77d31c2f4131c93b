#include "server/ServerContext.h"

#include <cstdio>
#include <ctime>

#include "server/OperatorClock.h"

namespace keltar::devserver {

std::string ServerContext::dayOf(std::int64_t time) const {
  std::tm parts = OperatorClock::calendarOf(time, utcOffsetSeconds_);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday);
  return text;
}

std::optional<Game> ServerContext::game(Database& db, const std::string& gameId) {
  auto found = games_.find(gameId);
  if (found != games_.end()) return found->second;
  std::optional<Game> game = Game::find(db, gameId);
  // A miss is not cached, so a game added later is found.
  if (game) games_.emplace(gameId, *game);
  return game;
}

int ServerContext::hourOf(std::int64_t time) const {
  return OperatorClock::calendarOf(time, utcOffsetSeconds_).tm_hour;
}

}  // namespace keltar::devserver
