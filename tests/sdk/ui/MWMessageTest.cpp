/*
 * Checks the short message box: where it is placed, how it is styled, and when it goes away.
 * showMessage adds a box holding one label to the given view, or to the key window if no view is
 * given. The tests find the box through the parent's subviews and use the animation log and a
 * moved-forward main loop to follow the fade.
 */
#include "sdk/ui/MWMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace mw_message_test {

using platform::Color;
using platform::Label;
using platform::Rect;
using platform::View;

// Gives null unless the box holds exactly one subview and that is a label, so a changed structure
// fails in the test.
std::shared_ptr<Label> labelOf(const View& box) {
  return box.subviews().size() == 1 ? std::dynamic_pointer_cast<Label>(box.subviews()[0]) : nullptr;
}

TEST(MWMessage, BoxIsPlacedByTheMainScreenEvenOverASmallerView) {
  testing::TestEnvironment env;
  // The screen is much larger than the view, so a box placed by the view's own size would land
  // elsewhere.
  platform::Screen::main().setBounds({0, 0, 414, 896});
  auto small = std::make_shared<View>(Rect{30, 40, 200, 120});
  const std::string text = "这是一条很长的提示消息，它不会折行显示在一行里";
  MWMessage::showMessage(text, small);
  ASSERT_EQ(small->subviews().size(), 1u);
  auto box = small->subviews()[0];
  auto label = labelOf(*box);
  ASSERT_TRUE(label);

  // Fitted in the label's default font, then restyled without refitting.
  auto reference = std::make_shared<Label>();
  reference->setText(text);
  reference->sizeToFit();
  const platform::Size fitted = reference->frame().size;
  EXPECT_EQ(label->frame(), (Rect{20, 10, fitted.width, fitted.height}));
  EXPECT_GT(fitted.width, 200);  // one line, wider than the view
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->font(), platform::Font::boldSystem(16));
  EXPECT_EQ(label->textColor(), Color::white(1));
  EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
  EXPECT_EQ(label->backgroundColor(), Color::clear());

  // The box adds 20 points at the left and right of the text and 10 above and below. A text of 300
  // x 21 would give a box of 340 x 41 at x = (414 - 340) * 0.5 = 37 and y = (896 - 41) / 3 * 2 =
  // 570.
  EXPECT_EQ(box->frame(), (Rect{(414 - fitted.width - 40) * 0.5, (896 - fitted.height - 20) / 3 * 2, fitted.width + 40,
                                fitted.height + 20}));
  EXPECT_EQ(box->backgroundColor(), Color::black());
  EXPECT_EQ(box->layer()->state().cornerRadius, 5);
  EXPECT_TRUE(box->clipsToBounds());
}

TEST(MWMessage, GoesIntoTheKeyWindowFadesAndIsRemovedAfterTwoPointThreeSeconds) {
  testing::TestEnvironment env;
  // With no key window there is nowhere to put the box. The check for empty subviews below also
  // shows that this message is not kept for a later window.
  MWMessage::showMessage("no window yet");
  auto key = std::make_shared<platform::Window>(Rect{0, 0, 200, 200});  // key, though not full-screen
  key->makeKeyAndVisible();
  MWMessage::showMessage(std::nullopt);
  EXPECT_TRUE(key->subviews().empty());
  MWMessage::showMessage("已保存");
  ASSERT_EQ(key->subviews().size(), 1u);
  auto box = key->subviews()[0];
  EXPECT_EQ(labelOf(*box)->text(), "已保存");
  auto fades = platform::AnimationLog::shared().recordsFor(*box, "opacity");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].from, platform::AnimationValue(1.0));
  EXPECT_EQ(fades[0].to, platform::AnimationValue(0.0));
  EXPECT_EQ(fades[0].delay, 0.3);
  EXPECT_EQ(fades[0].duration, 2.0);
  EXPECT_TRUE(fades[0].options & platform::AnimationOption::allowUserInteraction);
  // The delay of 0.3 and the fade of 2.0 end at 2.3 seconds. The box is looked at just before, at
  // 2.29, and just after, at 2.31.
  platform::RunLoop::main().fastForwardBy(2.29);
  EXPECT_EQ(box->superview(), key);
  platform::RunLoop::main().fastForwardBy(0.02);
  EXPECT_TRUE(key->subviews().empty());
}

}  // namespace mw_message_test
}  // namespace keltar
