#pragma once
// Admin input read strictly: a value of the wrong type or out of range is refused, never taken
// as 0 or clamped.
#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

// A JSON integer, or a text that is one whole decimal integer ("240", "-3"); nothing for other
// values, fractions and numbers beyond 64 bits (1e20).
std::optional<std::int64_t> strictInteger(const platform::Value& v);
// true/false, 1/0, or the texts "1", "0", "true", "false", "on" and "" (as forms send them).
std::optional<bool> strictFlag(const platform::Value& v);

}  // namespace keltar::devserver
