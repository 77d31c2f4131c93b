#include "sdk/ui/ColorHelpers.h"

#include <gtest/gtest.h>

namespace keltar {
namespace {

using platform::Color;

// A component as the parser makes it: the value over 255 in single precision.
double c(unsigned value) { return static_cast<float>(value) / 255.0f; }

TEST(ColorWithHexString, ReadsSixHexDigitsAndGivesClearForAnyOtherLength) {
  const Color orange = Color::rgb(1, c(128), 0);
  const struct {
    const char* text;
    Color expected;
  } cases[] = {
      {"#ff8000", orange},
      {"  #ff8000 \n", orange},
      {"\t0xff8000\r\n", orange},
      {"0XFF8000", orange},
      {"FF8000", orange},
      {"0X#FF8000", orange},  // "0X" goes first, then "#"
      {"#123456", Color::rgb(c(0x12), c(0x34), c(0x56))},
      {"#GG8000", Color::rgb(0, c(128), 0)},        // a pair without hex digits counts 0
      {"#8G00F0", Color::rgb(c(8), 0, c(0xF0))},    // a pair is read up to its first non-hex digit
      {"#FF80中0", Color::rgb(1, c(128), 0)},        // characters, not bytes, are counted
      {"#FFF", Color::clear()},
      {"#FF800000", Color::clear()},
      {"#FF800", Color::clear()},
      {"FF80000", Color::clear()},
      {"0x", Color::clear()},
      {"", Color::clear()},
      {"   \n ", Color::clear()},
  };
  for (const auto& k : cases) EXPECT_EQ(colorWithHexString(k.text), k.expected) << k.text;
}

}  // namespace
}  // namespace keltar
