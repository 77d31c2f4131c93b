/*
 * Checks text measurement mostly by ratio and tolerance: results are compared with the font's own
 * line height or with a second measurement. Plain strings go through boundingTextHeight and
 * boundingTextWidth, while styles, line limits and per-range runs go through measureText, whose
 * last argument limits the width.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextLayout, WrappedTextGrowsInLinesOfTheFontsLineHeight) {
  double one = boundingTextHeight("短", 200, 16);
  double lineHeight = Font::system(16).lineHeight();
  EXPECT_NEAR(one, lineHeight, 0.5);
  std::string longText = "这是一段很长的文字，需要在窄的宽度里折成好几行才能放得下。";
  double wrapped = boundingTextHeight(longText, 100, 16);
  // The 29 characters at 16 points are about 464 wide, so a width of 100 holds six to a line and
  // needs about five lines.
  EXPECT_GT(wrapped, 2.5 * one);
  EXPECT_NEAR(boundingTextHeight("一\n二", 200, 16), 2 * one, 0.5);
  EXPECT_EQ(boundingTextHeight("", 200, 16), 0);
  // Huge widths must act as no limit at all, even near the largest float.
  for (double unbounded : {4194304.0, 3.4e38}) {
    EXPECT_NEAR(boundingTextHeight(longText, unbounded, 16), one, 0.5) << unbounded;
  }
}

TEST(TextLayout, WidthsAreMeasuredInTheCjkFont) {
  double cjk = boundingTextWidth("无", 16);
  EXPECT_GT(cjk, 14);  // a CJK face: one ideograph is about one em wide
  EXPECT_LT(cjk, 18);
  EXPECT_NEAR(boundingTextWidth("无无", 16), 2 * cjk, 0.5);
  EXPECT_GT(boundingTextWidth("无", 32), 1.9 * cjk);
  EXPECT_NEAR(boundingTextWidth("长的一行\n短", 16), boundingTextWidth("长的一行", 16), 0.01);
}

TEST(TextLayout, SingleLineStylesKeepTheirNaturalWidthAndLinesLimitHeight) {
  TextStyle oneLine{Font::system(15), TextAlignment::left, LineBreakMode::truncateTail, 1};
  std::string text = "一二三四五六七八九十一二三四五六七八九十";
  // One line ignores the limit of 50: 20 ideographs at 15 points are about 300 wide.
  Size natural = measureText(text, oneLine, 50);
  EXPECT_GT(natural.width, 200);
  TextStyle twoLines{Font::system(15), TextAlignment::left, LineBreakMode::wordWrap, 2};
  Size limited = measureText(text, twoLines, 50);
  EXPECT_LE(limited.width, 50.5);
  EXPECT_NEAR(limited.height, 2 * Font::system(15).lineHeight(), 0.5);
  EXPECT_GT(measureText("字", {Font::boldSystem(15)}, 0).width, 0);
}

// A line limit counts the lines of every paragraph together, as a label's does.
TEST(TextLayout, LinesLimitCountsEveryParagraph) {
  const double line = Font::system(15).lineHeight();
  TextStyle threeLines{Font::system(15), TextAlignment::left, LineBreakMode::wordWrap, 3};
  // In the second text the first paragraph alone wraps to about four lines at width 100, so it
  // uses up the limit before the later paragraphs are reached.
  for (const std::string text : {"一\n二\n三\n四\n五", "一二三四五六七八九十一二三四五六七八九十\n二\n三"}) {
    SCOPED_TRACE(text);
    EXPECT_NEAR(measureText(text, threeLines, 100).height, 3 * line, 0.5);
  }
  EXPECT_NEAR(measureText("一\n二", threeLines, 100).height, 2 * line, 0.5);
}

TEST(TextLayout, RunsMeasureInTheirOwnFontsAndRangesCountUtf16Units) {
  TextStyle style{Font::system(13)};
  std::string price = "😀 ￥6.00 元";
  Size plain = measureText(price, {}, style, 0);
  // The emoji is two UTF-16 units and the space one, so the price starts at unit 3.
  std::vector<TextRun> larger{{3, 5, Font::boldSystem(26), Color::rgb(1, 0, 0)}};  // "￥6.00" after the emoji and space
  Size styled = measureText(price, larger, style, 0);
  EXPECT_GT(styled.width, plain.width + 20);
  EXPECT_GT(styled.height, plain.height * 1.5);
  std::vector<TextRun> past{{30, 5, Font::boldSystem(26), std::nullopt}};  // beyond the end: nothing changes
  EXPECT_EQ(measureText(price, past, style, 0), plain);
}

TEST(TextLayout, NamedFontsKeepOnlyTheirWeight) {
  EXPECT_EQ(Font::named("PingFang-SC-Medium", 14).weight, FontWeight::medium);
  EXPECT_EQ(Font::named("PingFang-SC-Regular", 14).weight, FontWeight::regular);
  EXPECT_EQ(Font::named("Helvetica-Bold", 14).weight, FontWeight::bold);
  EXPECT_EQ(Font::named("Unknown", 14).size, 14);
}

}  // namespace
}  // namespace platform
