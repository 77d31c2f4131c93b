#pragma once
// Reading request parameters: every value is read through its text form, so a number and its
// decimal text are the same; an absent or non-text value reads as the empty text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

inline std::string param(const platform::Value& params, std::string_view key) {
  return platform::textValue(platform::member(params, key)).value_or("");
}

// A page number: at least 1, and small enough that its row offset cannot overflow (a page past
// every list is then an empty page, not an offset wrapped round to the first rows).
inline constexpr std::int64_t kMaxPage = 1'000'000'000;
inline std::int64_t pageParam(const platform::Value& params, std::string_view key) {
  return std::clamp<std::int64_t>(platform::intValue(platform::member(params, key)), 1, kMaxPage);
}

}  // namespace keltar::devserver
