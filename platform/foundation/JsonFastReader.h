#pragma once
// The quick path of parseJson: a single-pass reader over the text for the JSON that replies
// carry. It builds exactly the value the full reader builds (non-negative integers unsigned,
// negative ones signed, other numbers floating, a repeated key keeping its first place and its
// last value) and gives nothing for anything it does not read itself: malformed text, a byte
// order mark, numbers out of range, nesting beyond the limit. parseJson then asks the full
// reader, which also words the error.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

std::optional<Value> readJsonFast(std::string_view text, std::size_t maxNesting);

}  // namespace platform
