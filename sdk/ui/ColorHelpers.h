#pragma once
// Colours from hex texts.
#include <string_view>

#include "platform/render/Color.h"

namespace keltar {

// "#RRGGBB", "0XRRGGBB" or "RRGGBB" (any case, white space and line breaks around it allowed)
// as an opaque colour; the clear colour for any other length. A pair that is not hex reads as
// the hex digits it starts with (none: 0).
platform::Color colorWithHexString(std::string_view text);

}  // namespace keltar
