/*
 * Checks how a Value is read as integer, real, text or boolean, how JSON is parsed and written,
 * and how text is checked and converted between UTF-8 and UTF-16. The readers do not report
 * failure: an array or object gives 0, false or no text, and so does a null pointer, so the result
 * of member() can be passed straight in. Parsing and writing, by contrast, return nothing and fill
 * in the error text when they refuse.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct ReadCase {
  Value value;
  std::int64_t integer;
  double real;
  std::optional<std::string> text;
  bool boolean;
};

TEST(ValueTest, ReadsEveryTypeAsIntegerRealTextAndBoolean) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each row gives the value, then its integer, real, text and boolean readings. "  0012.5e1x"
  // stops at the point as an integer, 12, but takes the exponent as a real, 125. Integers beyond
  // the signed 64-bit range are held at kMax or kMin. As a boolean, text is judged by what follows
  // spaces, sign and zeros: "-00T" is true, while "0x1" and ".5" are false.
  const ReadCase cases[] = {
      {" -12abc", -12, -12, " -12abc", true},
      {"+", 0, 0, "+", false},
      {"", 0, 0, "", false},
      {"99999999999999999999", kMax, 1e20, "99999999999999999999", true},
      {"-99999999999999999999", kMin, -1e20, "-99999999999999999999", true},
      {"  0012.5e1x", 12, 125, "  0012.5e1x", true},
      {".5", 0, 0.5, ".5", false},
      {"1e", 1, 1, "1e", true},
      {"1e999", 1, inf, "1e999", true},
      {"1e-99999999999999999999", 1, 0, "1e-99999999999999999999", true},
      {"-1e99999999999999999999", -1, -inf, "-1e99999999999999999999", true},
      {"000", 0, 0, "000", false},
      {"0x1", 0, 0, "0x1", false},
      {" yes", 0, 0, " yes", true},
      {"-00T", 0, 0, "-00T", true},
      {"No", 0, 0, "No", false},
      {6.5, 6, 6.5, "6.5", true},
      {-6.5, -6, -6.5, "-6.5", true},
      {0.1, 0, 0.1, "0.1", true},
      {6.0, 6, 6, "6", true},
      {1000000.0, 1000000, 1e6, "1000000", true},
      {0.0001, 0, 0.0001, "0.0001", true},
      {1e-7, 0, 1e-7, "1e-07", true},
      {1e300, kMax, 1e300, "1e+300", true},
      {-1e300, kMin, -1e300, "-1e+300", true},
      {0.0, 0, 0, "0", false},
      {42, 42, 42, "42", true},
      {-7, -7, -7, "-7", true},
      {std::numeric_limits<std::uint64_t>::max(), kMax, 1.8446744073709552e19, "18446744073709551615", true},
      {true, 1, 1, "1", true},
      {false, 0, 0, "0", false},
      {nullptr, 0, 0, std::nullopt, false},
      {Value::array({1}), 0, 0, std::nullopt, false},
      {Value::object({{"a", 1}}), 0, 0, std::nullopt, false},
      {Value::binary({1, 2}), 0, 0, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(intValue(c.value), c.integer);
    EXPECT_DOUBLE_EQ(doubleValue(c.value), c.real);
    EXPECT_EQ(textValue(c.value), c.text);
    EXPECT_EQ(boolValue(c.value), c.boolean);
  }
}

TEST(ValueTest, AbsentValuesAndMembers) {
  Value v = {{"n", 3}};
  EXPECT_EQ(intValue(member(v, "n")), 3);
  EXPECT_EQ(member(v, "missing"), nullptr);
  EXPECT_EQ(member(Value::array({1}), "n"), nullptr);
  EXPECT_EQ(intValue(nullptr), 0);
  EXPECT_EQ(doubleValue(nullptr), 0);
  EXPECT_EQ(textValue(nullptr), std::nullopt);
  EXPECT_FALSE(boolValue(nullptr));
}

TEST(ValueTest, ParseJsonRefusesWhatThePlatformReaderRefuses) {
  const std::string refused[] = {
      "\"text\"", "42", "", "{\"a\":", "[1,2", "{\"a\":\"\xff\"}", "{\"a\":\"\\ud800\"}", "[1] x",
  };
  for (const auto& text : refused) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(parseJson(text, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Deeper values would overflow the stack when copied or written; brackets in texts do not count.
TEST(ValueTest, ParseJsonRefusesNestingBeyond512Levels) {
  const auto nested = [](std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  // The extra brackets and the escaped quote are inside a string, so the depth stays at 512 and
  // the text is accepted.
  ASSERT_TRUE(parseJson(nested(512, "\"[[[{{{\\\"\"")));
  for (const std::size_t depth : {513, 100000}) {
    std::string error;
    EXPECT_FALSE(parseJson(nested(depth, ""), &error)) << depth;
    EXPECT_NE(error.find("512"), std::string::npos) << error;
  }
  // Depth falls again at each closing bracket: the text holds 768 opening brackets, yet its
  // deepest point is 1 + 511.
  EXPECT_TRUE(parseJson("[" + nested(256, "") + "," + nested(511, "") + "]"));
}

TEST(ValueTest, ParseJsonKeepsIntegersAndFloatsApartAndKeyOrder) {
  auto v = parseJson(R"({"z":1,"a":1.0,"s":"\u4e2d"})");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["z"].is_number_integer());
  EXPECT_TRUE((*v)["a"].is_number_float());
  EXPECT_EQ(textValue((*v)["a"]), "1");
  EXPECT_EQ(textValue((*v)["s"]), "中");
  EXPECT_EQ(v->begin().key(), "z");
}

TEST(ValueTest, WriteJsonIsCompactAndRefusesWhatJsonCannotHold) {
  Value v = {{"b", {1, 2}}, {"a", "x/y"}, {"n", nullptr}};
  EXPECT_EQ(writeJson(v), R"({"b":[1,2],"a":"x/y","n":null})");
  const Value refused[] = {
      {{"a", "\xff"}},
      {{"a", Value::binary({1})}},
      Value::array({std::nan("")}),
  };
  for (const auto& bad : refused) {
    std::string error;
    EXPECT_FALSE(writeJson(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ValueTest, Utf16CountsAndConversions) {
  const std::string text = "a中😀";
  // The last character lies outside the basic plane and takes two units, so 1 + 1 + 2 gives 4.
  EXPECT_EQ(utf16Length(text), 4u);
  EXPECT_EQ(toUtf16(text), u"a中😀");
  EXPECT_EQ(toUtf8(u"a中😀"), text);
  EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), std::nullopt);
  EXPECT_EQ(toUtf8(u"a" + std::u16string(1, char16_t(0xDC00))), std::nullopt);
  EXPECT_TRUE(isValidUtf8(text));
  // Long ASCII runs are checked eight bytes at a time: a bad sequence anywhere after them counts.
  const std::string run = "0123456789abcdef";
  EXPECT_TRUE(isValidUtf8(run + text + run + "中"));
  // In turn: an overlong zero, an encoded surrogate, a code point above U+10FFFF, a sequence cut
  // short and a continuation byte on its own.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"}) {
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
    EXPECT_FALSE(isValidUtf8(run + bad)) << bad;
    // Seven characters in front put the first bad byte in eighth place, so the longer sequences
    // cross the first eight-byte boundary.
    EXPECT_FALSE(isValidUtf8(run.substr(0, 7) + bad + run)) << bad;
  }
}

}  // namespace
}  // namespace platform
