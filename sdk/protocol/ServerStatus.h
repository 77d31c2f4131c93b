#pragma once
// The status a reply carries ("z", "code" or "a", read as an integer). Any integer may arrive;
// the named ones are those the SDK acts on.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

enum class ServerStatus : std::int64_t {
  refused = 0,            // also a missing reply or entry, or one without a number
  success = 1,
  playTimeUsedUp = -2,    // the play-time report: the player's allowance is spent
  updateRequired = -100,  // the login: the client is too old; "qdurl" names the new one
};

// The status of `value` read as an integer (absent: refused).
ServerStatus serverStatus(const platform::Value* value);
// The status of a status text as received (absent: refused).
ServerStatus serverStatus(const std::optional<std::string>& text);

}  // namespace keltar
