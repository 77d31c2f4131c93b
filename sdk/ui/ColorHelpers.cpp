#include "sdk/ui/ColorHelpers.h"

#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

namespace {

// The hex digits at the start of the pair, as a number (0 when it starts with none).
float hexComponent(std::u16string_view pair) {
  unsigned value = 0;
  for (char16_t c : pair) {
    if (c >= u'0' && c <= u'9') {
      value = value * 16 + (c - u'0');
    } else if (c >= u'A' && c <= u'F') {
      value = value * 16 + (c - u'A' + 10);
    } else {
      break;
    }
  }
  return static_cast<float>(value) / 255.0f;
}

std::u16string upperCased(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

}  // namespace

platform::Color colorWithHexString(std::string_view text) {
  // Lengths count UTF-16 units, as the platform counts characters.
  std::u16string hex = upperCased(platform::toUtf16(trimmedWhitespaceAndNewlineString(text)));
  if (hex.size() < 6) return platform::Color::clear();
  if (hex.starts_with(u"0X")) hex.erase(0, 2);
  if (hex.starts_with(u"#")) hex.erase(0, 1);
  if (hex.size() != 6) return platform::Color::clear();
  const std::u16string_view digits = hex;
  return platform::Color::rgb(hexComponent(digits.substr(0, 2)), hexComponent(digits.substr(2, 2)),
                              hexComponent(digits.substr(4, 2)), 1);
}

}  // namespace keltar
