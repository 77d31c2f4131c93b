#pragma once
// The properties that layout files may set on the toolkit's views.
#include <filesystem>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {

// Sets one property; false with `error` set when the view's kind has no such property or the
// value does not fit. Image names are looked up in `bundleDir`.
bool applyLayoutProperty(View& view, const std::string& name, const Value& value, const std::filesystem::path& bundleDir,
                         std::string* error);

// "#rrggbb", "#rrggbbaa", "clear", "white", "black", or [r, g, b, a] with components 0...1.
std::optional<Color> layoutColor(const Value& value);

}  // namespace platform
