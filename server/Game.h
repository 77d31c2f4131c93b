#pragma once
// A game of the operator's platform and its rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Database.h"

namespace keltar::devserver {

struct Game {
  std::int64_t row = 0;
  std::string appId;
  std::string gameId;
  std::string name;
  std::string appKey;
  std::string bundleId;     // checked against receipts when not empty
  std::string minVersion;   // clients older than this must update; empty: no minimum
  std::string downloadUrl;  // where an update comes from
  bool realNameRequired = false;
  bool realNameSkippable = true;
  std::int64_t minorDailySeconds = 0;
  std::optional<int> minorHoursFrom;  // minors may play from this hour ...
  std::optional<int> minorHoursTo;    // ... to this one (exclusive); none: any hour
  std::string welfare;
  std::string postDesc;
  std::string postUrl;

  static std::optional<Game> find(Database& db, std::string_view gameId);
  static std::optional<Game> findByRow(Database& db, std::int64_t row);
  // The game of a request that names both ids: nothing unless they belong together.
  static std::optional<Game> find(Database& db, std::string_view gameId, std::string_view appId);

  // Whether a minor may play at the given hour of the operator's day.
  bool minorsMayPlayAt(int hour) const;
};

// Dotted version texts compared number by number ("1.10" > "1.9"; missing parts are 0; a part's
// leading digits count, the rest is ignored).
int compareVersions(std::string_view a, std::string_view b);

}  // namespace keltar::devserver
