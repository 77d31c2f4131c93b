/*
 * Checks the MD5 helper against known digests, the hex writer on its length and null edge cases,
 * and the login sign check built on the same digest. The tests call free functions directly and
 * share no state.
 */
#include "sdk/protocol/Signing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltar {
namespace signing_test {

struct Case {
  std::string input;
  std::string expected;
};

TEST(Signing, Md5MatchesKnownVectors) {
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const auto& c : cases) EXPECT_EQ(md5String(c.input), c.expected) << c.input;
}

TEST(Signing, Md5StopsAtTheFirstZeroByte) {
  // The explicit length 7 keeps the zero byte and "def" in the string; built from the bare literal
  // it would already end at "abc" and the test would prove nothing.
  EXPECT_EQ(md5String(std::string("abc\0def", 7)), md5String("abc"));
}

TEST(Signing, StringFromBytesWritesLowerCaseHexPairs) {
  const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
  EXPECT_EQ(stringFromBytes(bytes, 4), "000fabff");
  EXPECT_EQ(stringFromBytes(bytes, 2), "000f");
  EXPECT_EQ(stringFromBytes(bytes, 0), "");
  // A negative length counts as zero, and a null pointer gives an empty string even with a
  // positive length.
  EXPECT_EQ(stringFromBytes(bytes, -3), "");
  EXPECT_EQ(stringFromBytes(nullptr, 4), "");
}

TEST(Signing, SignCheckComparesTheDigestOfTheSignedText) {
  // The three values are joined in this order before hashing, so a change to one of them, even the
  // case of the key, gives another digest.
  const std::string sign = md5String("username=玩家&appkey=k&logintime=1700000000");
  EXPECT_TRUE(isSignWithUserName(sign, "玩家", "k", "1700000000"));
  EXPECT_FALSE(isSignWithUserName(sign, "玩家", "k", "1700000001"));
  EXPECT_FALSE(isSignWithUserName(sign, "玩家", "K", "1700000000"));
  EXPECT_FALSE(isSignWithUserName("", "玩家", "k", "1700000000"));
}

}  // namespace signing_test
}  // namespace keltar
