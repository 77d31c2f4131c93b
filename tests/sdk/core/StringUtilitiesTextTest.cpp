/*
 * Pins down the string helpers that depend on nothing but their arguments: URL encoding, trimming,
 * masking, styled runs and text height. Most tests run a table of inputs against expected results,
 * and the tables concentrate on text outside ASCII. Two units matter when adding a case: URL
 * encoding works on GB18030 bytes, while masking and styled runs count positions in UTF-16 units,
 * where an emoji takes two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/TextLayout.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {
namespace string_utilities_text_test {

struct Case {
  std::string input;
  std::string expected;
};

// Letters, digits and "-._" pass through as they are, other ASCII characters become one escape,
// and a character outside ASCII gives one escape for each of its two or four GB18030 bytes.
TEST(StringUtilitiesText, URLEncodingUsesGb18030Bytes) {
  const std::vector<Case> cases = {
      {"中文", "%D6%D0%CE%C4"},
      {"€", "%A2%E3"},
      // Every byte of a character outside ASCII is encoded, also one that looks like a letter,
      // a digit or "_".
      {"😀", "%94%39%FC%36"},
      {"丄乢", "%81%41%81%5F"},
      {"a丄b", "a%81%41b"},
      {"AZaz09-._", "AZaz09-._"},
      {"a b\n", "a%20b%0A"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(URLEncodedString(c.input), c.expected) << c.input;
}

TEST(StringUtilitiesText, URLEncodingEncodesTheThirtyReservedCharacters) {
  const std::string reserved = ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
  // Guards the literal: with its escaped quote and backslash a lost character would be easy to
  // miss, and the loop would then test fewer than thirty.
  ASSERT_EQ(reserved.size(), 30u);
  std::string expected;
  for (const char c : reserved) {
    // Room for a percent sign, two hex digits and the terminating null.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
    expected += hex;
  }
  EXPECT_EQ(URLEncodedString(reserved), expected);
}

// One bad sequence empties the whole result; the valid "ab" before it is not returned either.
TEST(StringUtilitiesText, URLEncodingOfInvalidUtf8IsEmpty) {
  EXPECT_EQ(URLEncodedString("ab\xff"), "");
  EXPECT_EQ(URLEncodedString("\xed\xa0\x80"), "");  // an encoded lone surrogate
}

// The plain variant strips tabs and Unicode space separators and stops at the first line break, so
// a space behind a line break survives. The other variant strips both kinds in any mixture. An
// invalid byte is kept as content and does not stop the trimming of the spaces around it.
TEST(StringUtilitiesText, TrimmingRemovesSpaceSeparatorsAndOptionallyLineBreaks) {
  struct TrimCase {
    std::string input;
    std::string whitespace;
    std::string whitespaceAndNewline;
  };
  const std::vector<TrimCase> cases = {
      {" \t a b \t", "a b", "a b"},
      {"\u3000\u00a0x\u2003\u202f", "x", "x"},
      {"\n x \n", "\n x \n", "x"},
      {" \r\n\u2028x\u0085 ", "\r\n\u2028x\u0085", "x"},
      {" \t\u3000", "", ""},
      {"", "", ""},
      {" \xff ", "\xff", "\xff"},
      {"\xc0\xa0x", "\xc0\xa0x", "\xc0\xa0x"},  // an overlong space is not a space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimmedWhitespaceString(c.input), c.whitespace) << c.input;
    EXPECT_EQ(trimmedWhitespaceAndNewlineString(c.input), c.whitespaceAndNewline) << c.input;
  }
}

TEST(StringUtilitiesText, EmptyOrWhitespace) {
  EXPECT_TRUE(isEmptyOrWhitespace(std::nullopt));
  EXPECT_TRUE(isEmptyOrWhitespace(""));
  EXPECT_TRUE(isEmptyOrWhitespace(" \t\u3000"));
  // A line break counts as content here, in keeping with the plain trimming, which leaves it in
  // place.
  EXPECT_FALSE(isEmptyOrWhitespace("\n"));
  EXPECT_FALSE(isEmptyOrWhitespace(" a "));
}

// The four units at positions 3 to 6 are taken as a pattern and replaced wherever they occur. In
// 10001230123 that pattern is 0123, which occurs twice in a row, so eight stars follow the 100.
// Fewer than seven units leave the text as it is.
TEST(StringUtilitiesText, PhoneNumberOmitMasksEveryOccurrenceOfTheMiddleFour) {
  const std::vector<Case> cases = {
      {"13812345678", "138****5678"},
      {"10001230123", "100********"},
      {"1234567", "123****"},
      {"123456", "123456"},
      {"", ""},
      {"一二三四五六七八", "一二三****八"},
      {"ab😀defgh", "ab😀defgh"},  // positions 3 to 6 begin inside the emoji
  };
  for (const auto& c : cases) EXPECT_EQ(doPhoneNumberOmit(c.input), c.expected) << c.input;
}

TEST(StringUtilitiesText, PriceAttributeStylesTheFirstOccurrence) {
  const StyledText::Font font{"PingFangSC-Medium", 20};
  const StyledText styled = getPriceAttribute("😀￥100 ￥100", "￥100", font);
  EXPECT_EQ(styled.text, "😀￥100 ￥100");
  ASSERT_EQ(styled.runs.size(), 1u);
  // The emoji fills units 0 and 1, so the price starts at 2 and is 4 units long. The second price
  // gets no run.
  EXPECT_EQ(styled.runs[0], (StyledText::Run{2, 4, font}));

  // A part that does not occur, or is empty, leaves the text without runs.
  EXPECT_TRUE(getPriceAttribute("￥100", "200", font).runs.empty());
  EXPECT_TRUE(getPriceAttribute("￥100", "", font).runs.empty());
}

// The search goes on behind each match: "aaaa" gives runs at 0 and 2, while "aaa" gives one and
// leaves its last letter plain. In the case with the emoji the second match starts at 5 because
// the emoji takes units 3 and 4.
TEST(StringUtilitiesText, ModifyStrColoursNonOverlappingOccurrences) {
  const StyledText::Color red{1, 0, 0, 1};
  struct RunCase {
    std::string text;
    std::string part;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
  };
  const std::vector<RunCase> cases = {
      {"aaaa", "aa", {{0, 2}, {2, 2}}},
      {"aaa", "aa", {{0, 2}}},
      {"x中x😀中", "中", {{1, 1}, {5, 1}}},
      {"abc", "abcd", {}},
      {"abc", "", {}},
      {"", "a", {}},
  };
  for (const auto& c : cases) {
    const StyledText styled = onModifyStr(c.text, c.part, red);
    EXPECT_EQ(styled.text, c.text);
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const auto& run : styled.runs) {
      EXPECT_EQ(run.attribute, (std::variant<StyledText::Font, StyledText::Color>{red}));
      runs.emplace_back(run.location, run.length);
    }
    EXPECT_EQ(runs, c.runs) << c.text << " / " << c.part;
  }
}

TEST(StringUtilitiesText, TextHeightIsTheWrappedHeightInTheSystemFont) {
  const std::string text = "这是一段很长的文字，需要在窄的宽度里折成好几行才能放得下。";
  EXPECT_EQ(getHeightWithText(std::nullopt, 100, 16), 0);
  EXPECT_EQ(getHeightWithText("", 100, 16), 0);
  EXPECT_EQ(getHeightWithText(text, 100, 16), platform::boundingTextHeight(text, 100, 16));
  // Width 0 means no wrapping, so the second height is that of the text on one line.
  EXPECT_GT(getHeightWithText(text, 100, 16), 2 * getHeightWithText(text, 0, 16));

  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const double size13 = getHeightWithText(text, 100, 13);
  // The two sizes must differ in height, or the loop below could not tell the fallback to 13 from
  // some other size.
  EXPECT_NE(size13, getHeightWithText(text, 100, 16));
  for (const double size : {0.0, -5.0, nan, inf}) EXPECT_EQ(getHeightWithText(text, 100, size), size13) << size;
  const double unwrapped = getHeightWithText(text, 0, 16);
  // A negative or non-finite width is treated like 0.
  for (const double width : {-1.0, nan, -inf, inf}) EXPECT_EQ(getHeightWithText(text, width, 16), unwrapped) << width;
}

}  // namespace string_utilities_text_test
}  // namespace keltar
