/*
 * Checks that encoding and decoding undo each other at many lengths, with and without line breaks,
 * and that decoding refuses malformed text in whichever group it sits.
 */
#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Base64Test, RoundTripsEveryLengthAndBreaksLinesOnlyBetweenLines) {
  std::string bytes;
  for (int n = 0; n < 200; ++n) {
    const std::string unbroken = Base64::encode(bytes, Base64::Lines::unbroken);
    const std::string broken = Base64::encode(bytes, Base64::Lines::crlfEvery64);
    EXPECT_EQ(Base64::decode(unbroken), bytes) << n;
    EXPECT_EQ(Base64::decode(broken, true), bytes) << n;
    // Three bytes make four characters, so 48 bytes give exactly 64 and no break, while 49 give 68
    // and the first break.
    EXPECT_EQ(broken.find("\r\n") != std::string::npos, unbroken.size() > 64) << n;
    EXPECT_NE(broken.substr(broken.size() >= 2 ? broken.size() - 2 : 0), "\r\n") << n;
    bytes.push_back(static_cast<char>(n * 37));
  }
  // The bits of FB FF split into 62, 63 and 60, which reaches both + and / and needs one padding
  // character.
  EXPECT_EQ(Base64::encode("\xFB\xFF", Base64::Lines::unbroken), "+/8=");
}

TEST(Base64Test, DecodingIsStrictInEveryGroup) {
  const std::string good = "QUJDREVGR0g=";  // "ABCDEFGH"
  ASSERT_EQ(Base64::decode(good), "ABCDEFGH");
  const struct {
    const char* why;
    std::string text;
  } bad[] = {
      {"a foreign character in the first group", "Q*JDREVGR0g="},
      {"a foreign character in a middle group", "QUJDRE-GR0g="},
      {"a foreign character in the last group", "QUJDREVGR0*="},
      {"padding before the last group", "QU==REVGR0g="},
      {"a line break without skipping them", "QUJD\r\nREVGR0g="},
      {"a length that is not a multiple of four", "QUJDREVGR0g"},
      {"padding in the middle of the last group", "QUJDREVGR=g="},
  };
  for (const auto& c : bad) EXPECT_EQ(Base64::decode(c.text), std::nullopt) << c.why;
}

}  // namespace
}  // namespace platform
