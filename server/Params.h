#pragma once
// Reading request parameters: every value is read through its text form, so a number and its
// decimal text are the same; an absent or non-text value reads as the empty text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

inline std::string param(const platform::Value& params, std::string_view key) {
  return platform::textValue(platform::member(params, key)).value_or("");
}

// A page number: at least 1.
inline std::int64_t pageParam(const platform::Value& params, std::string_view key) {
  std::int64_t page = platform::intValue(platform::member(params, key));
  return page < 1 ? 1 : page;
}

}  // namespace keltar::devserver
