/*
 * Checks the toast that HBXMessage puts into a view: its size and place, its fade and removal, the
 * choice of a window when no view is given, and its final pixels. Most tests call showMessage()
 * and then take the newest subview of the parent as the box, with the text label as its single
 * child. Removal depends on the main run loop, so boxes stay attached until a test moves time
 * forward. The width tests call getWidthWithText() alone and compare its results with each other
 * and with a real label.
 */
#include "sdk/ui/HBXMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Color;
using platform::Label;
using platform::Rect;
using platform::View;
using platform::Window;

const std::string kLongText = "当前网络不可用，请检查您的网络设置后重新尝试登录，或者稍后再试一次";

// Gives null unless the box has exactly one subview and that subview is a Label, so callers that
// assert on it also check the box's structure.
std::shared_ptr<Label> labelOf(const View& box) {
  return box.subviews().size() == 1 ? std::dynamic_pointer_cast<Label>(box.subviews()[0]) : nullptr;
}

class HBXMessageTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  std::shared_ptr<View> parent = std::make_shared<View>(Rect{0, 0, 320, 480});
};

TEST_F(HBXMessageTest, LongTextWrapsWithinTheViewAndShortTextStaysOnOneLine) {
  const double lineHeight = platform::Font::boldSystem(16).lineHeight();
  for (const std::string& text : {std::string("登录成功"), kLongText}) {
    SCOPED_TRACE(text);
    HBXMessage::showMessage(text, parent);
    ASSERT_FALSE(parent->subviews().empty());
    auto box = parent->subviews().back();
    auto label = labelOf(*box);
    ASSERT_TRUE(label);
    // The limit of 280 is the label's widest: 10 of padding on each side makes a box of 300, which
    // leaves 10 free on either side of the 320 parent.
    const bool wide = HBXMessage::getWidthWithText(text, 0, 16) > 320 - 40;
    EXPECT_EQ(label->numberOfLines(), wide ? 0 : 1);
    const Rect l = label->frame();
    EXPECT_EQ(l.origin, (platform::Point{10, 10}));
    EXPECT_LE(l.size.width, 280);
    // One and a half line heights tells a single line from two or more without depending on exact
    // font metrics.
    if (wide) EXPECT_GT(l.size.height, 1.5 * lineHeight);
    else EXPECT_LT(l.size.height, 1.5 * lineHeight);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->font(), platform::Font::boldSystem(16));
    EXPECT_EQ(label->textColor(), Color::white(1));
    EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
    EXPECT_EQ(label->backgroundColor(), Color::clear());
    // The box is centred across, with two thirds of the free height above it. A label of 100 by 20
    // gives a box of 120 by 40 at x = (320 - 120) * 0.5 = 100 and y = 440 / 3 * 2, about 293.3.
    EXPECT_EQ(box->frame(), (Rect{(320 - l.size.width - 20) * 0.5, (480 - l.size.height - 20) / 3 * 2,
                                  l.size.width + 20, l.size.height + 20}));
    EXPECT_EQ(box->backgroundColor(), Color::black());
    EXPECT_EQ(box->layer()->state().cornerRadius, 5);
    EXPECT_TRUE(box->clipsToBounds());
  }
  EXPECT_EQ(parent->subviews().size(), 2u);  // each toast is its own box
}

TEST_F(HBXMessageTest, BoxFadesFromOpaqueAfterTheDelayAndIsRemovedAfterTwoPointThreeSeconds) {
  HBXMessage::showMessage("first", parent);
  // Holding the box here keeps it alive after its removal, so its superview can still be asked
  // for.
  auto first = parent->subviews().back();
  auto fades = platform::AnimationLog::shared().recordsFor(*first, "opacity");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].from, platform::AnimationValue(1.0));
  EXPECT_EQ(fades[0].to, platform::AnimationValue(0.0));
  EXPECT_EQ(fades[0].delay, 0.3);
  EXPECT_EQ(fades[0].duration, 2.0);
  EXPECT_EQ(fades[0].curve, platform::TimingCurve::easeInOut);
  EXPECT_TRUE(fades[0].options & platform::AnimationOption::allowUserInteraction);

  // The first box is due to go at 0.3 + 2.0 = 2.3 seconds and the second, shown at 1.0, at 3.3.
  // The steps below stop at 2.29, 2.31 and 3.31, just before and after those moments.
  platform::RunLoop::main().fastForwardBy(1.0);
  HBXMessage::showMessage("second", parent);
  auto second = parent->subviews().back();
  platform::RunLoop::main().fastForwardBy(1.29);
  EXPECT_EQ(first->superview(), parent);
  platform::RunLoop::main().fastForwardBy(0.02);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), parent);  // toasts are independent
  platform::RunLoop::main().fastForwardBy(1.0);
  EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(HBXMessageTest, AbsentTextOrViewShowsNothing) {
  HBXMessage::showMessage(std::nullopt, parent);
  EXPECT_TRUE(parent->subviews().empty());
  HBXMessage::showMessage("text", nullptr);
  HBXMessage::showMessage("no window at all");
  HBXMessage::showMessage(std::string(), parent);  // an empty text still shows a box
  // Only the empty string adds a box, so absent text and empty text are separate cases.
  EXPECT_EQ(parent->subviews().size(), 1u);
}

TEST_F(HBXMessageTest, WithoutAViewTheToastGoesIntoTheTopWindow) {
  auto game = std::make_shared<Window>(platform::Screen::main().bounds());
  game->setHidden(false);
  auto small = std::make_shared<Window>(Rect{0, 0, 200, 200});
  small->makeKeyAndVisible();
  HBXMessage::showMessage("已复制");
  // Being newer and the key window is not enough to receive the toast: it goes to the window that
  // fills the screen.
  EXPECT_TRUE(small->subviews().empty());
  ASSERT_EQ(game->subviews().size(), 1u);
  EXPECT_EQ(labelOf(*game->subviews()[0])->text(), "已复制");
}

TEST_F(HBXMessageTest, WidthFallsBackToAPlaceholderTextAndTheDefaultSize) {
  const double placeholder16 = HBXMessage::getWidthWithText("无", 20, 16);
  const double abc13 = HBXMessage::getWidthWithText("abc", 20, 13);
  struct Case {
    std::optional<std::string> text;
    double height;
    double font;
    double expected;
  };
  // Absent or empty text is measured as the placeholder, a font size of zero or below becomes 13,
  // and a height of zero or below leaves the width unchanged.
  const Case cases[] = {
      {std::nullopt, 20, 16, placeholder16}, {"", 20, 16, placeholder16}, {"abc", 20, 0, abc13},
      {"abc", 20, -4, abc13},                {"abc", -5, 13, abc13},     {"abc", 0, 13, abc13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)") + " " + std::to_string(c.height) + " " + std::to_string(c.font));
    EXPECT_DOUBLE_EQ(HBXMessage::getWidthWithText(c.text, c.height, c.font), c.expected);
  }
  // The font size has to change the width, or the comparisons above would hold even if it were
  // ignored.
  EXPECT_GT(placeholder16, HBXMessage::getWidthWithText("无", 20, 13));
  EXPECT_GT(abc13, 0);
}

TEST_F(HBXMessageTest, WidthIsWhatALabelDrawingTheTextNeeds) {
  // In the last text the second line is the longer one, so the width must come from the widest
  // line rather than the first.
  for (const std::string& text : {std::string("账号或密码错误"), std::string("Hello, 世界"), std::string("短\n长长长长长长")}) {
    SCOPED_TRACE(text);
    auto label = std::make_shared<Label>();
    label->setFont(platform::Font::system(16));
    label->setText(text);
    label->setNumberOfLines(0);
    label->sizeToFit();
    // sizeToFit() ends on whole pixels, so the raw text width is rounded up the same way before
    // comparing.
    EXPECT_EQ(label->frame().size.width, platform::ceilToPixels(HBXMessage::getWidthWithText(text, 22, 16)));
  }
}

TEST_F(HBXMessageTest, SnapshotShowsWhiteTextInABlackBox) {
  auto game = std::make_shared<Window>(platform::Screen::main().bounds());
  game->setBackgroundColor(Color::systemBlue());
  game->makeKeyAndVisible();
  // The space sits in the middle of the text, which leaves the box's centre free of glyphs for the
  // black sample below.
  HBXMessage::showMessage("网络 异常");
  ASSERT_EQ(game->subviews().size(), 1u);
  const Rect box = game->subviews()[0]->frame();
  auto image = platform::snapshotScreen();
  ASSERT_TRUE(image);
  // The image is written to disk only when the variable is set and not empty; the pixel checks run
  // either way.
  if (const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image->writePng(std::filesystem::path(dir) / "HBXMessage-toast.png"));
  }
  // Frames are in points and pixels are not, so each coordinate is multiplied by the scale. The
  // window fills the screen, so the box's frame needs no other conversion.
  const double scale = image->scale();
  const Color centre = image->pixel(int(box.midX() * scale), int(box.midY() * scale));
  EXPECT_LT(centre.red + centre.green + centre.blue, 0.1) << "the box's centre is black";
  int white = 0;
  for (int y = int(box.minY() * scale); y < int(box.maxY() * scale); ++y) {
    for (int x = int(box.minX() * scale); x < int(box.maxX() * scale); ++x) {
      const Color p = image->pixel(x, y);
      // The high threshold counts solid glyph pixels and leaves out the grey ones along their
      // smoothed edges.
      if (p.red > 0.9 && p.green > 0.9 && p.blue > 0.9) ++white;
    }
  }
  EXPECT_GT(white, 50) << "white text inside the box";
  const Color outside = image->pixel(int(box.minX() * scale) - 4, int(box.midY() * scale));
  EXPECT_EQ(outside, Color::systemBlue().withAlpha(1)) << "the window shows around the box";
}

}  // namespace
}  // namespace keltar
