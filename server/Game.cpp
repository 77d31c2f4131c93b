/*
 * Reads games from the database and answers two rule questions about them: may a minor play at
 * this hour, and which of two versions is newer. The lookups share one column list and one row
 * reader.
 */
#include "server/Game.h"

namespace keltar::devserver {

namespace {

// read() takes these columns by position, so a column added or moved here must be moved there too.
constexpr const char* kColumns =
    "SELECT id, app_id, game_id, name, app_key, bundle_id, min_version, download_url, "
    "realname_required, realname_skippable, minor_daily_seconds, minor_hours_from, "
    "minor_hours_to, welfare, post_desc, post_url FROM games ";

Game read(const Query& q) {
  Game g;
  g.row = q.integer(0);
  g.appId = q.text(1);
  g.gameId = q.text(2);
  g.name = q.text(3);
  g.appKey = q.text(4);
  g.bundleId = q.text(5);
  g.minVersion = q.text(6);
  g.downloadUrl = q.text(7);
  g.realNameRequired = q.integer(8) != 0;
  g.realNameSkippable = q.integer(9) != 0;
  g.minorDailySeconds = q.integer(10);
  if (auto from = q.optionalInteger(11)) g.minorHoursFrom = static_cast<int>(*from);
  if (auto to = q.optionalInteger(12)) g.minorHoursTo = static_cast<int>(*to);
  g.welfare = q.text(13);
  g.postDesc = q.text(14);
  g.postUrl = q.text(15);
  return g;
}

// An empty part gives 0 and "12b" gives 12. Digits stop counting once the value exceeds
// 1,000,000,000, which keeps the multiplication far from overflow.
std::int64_t leadingNumber(std::string_view part) {
  std::int64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9' || value > 1'000'000'000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Cuts the first part off `rest`. Without a dot the whole text is the part and `rest` becomes
// empty, which ends the loop in compareVersions().
std::string_view nextPart(std::string_view& rest) {
  std::size_t dot = rest.find('.');
  std::string_view part = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return part;
}

}  // namespace

std::optional<Game> Game::find(Database& db, std::string_view gameId) {
  Query q(db, std::string(kColumns) + "WHERE game_id = ?", {std::string(gameId)});
  if (!q.next()) return std::nullopt;
  return read(q);
}

std::optional<Game> Game::findByRow(Database& db, std::int64_t row) {
  Query q(db, std::string(kColumns) + "WHERE id = ?", {row});
  if (!q.next()) return std::nullopt;
  return read(q);
}

std::optional<Game> Game::find(Database& db, std::string_view gameId, std::string_view appId) {
  std::optional<Game> game = find(db, gameId);
  if (!game || game->appId != appId) return std::nullopt;
  return game;
}

// With 20 to 21 only hour 20 passes. With 22 to 6 the span crosses midnight: 23 and 5 pass, 6 does
// not. Equal bounds allow no hour, while a missing bound allows every hour.
bool Game::minorsMayPlayAt(int hour) const {
  if (!minorHoursFrom || !minorHoursTo) return true;
  int from = *minorHoursFrom;
  int to = *minorHoursTo;
  if (from == to) return false;
  if (from < to) return hour >= from && hour < to;
  return hour >= from || hour < to;
}

// The loop runs until both texts are used up, so "2" against "2.0" compares 0 with 0 in the second
// round and gives 0.
int compareVersions(std::string_view a, std::string_view b) {
  while (!a.empty() || !b.empty()) {
    std::int64_t x = leadingNumber(nextPart(a));
    std::int64_t y = leadingNumber(nextPart(b));
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace keltar::devserver
