/*
 * Checks which view receives a touch when views overlap, stick out of their parent, refuse touches
 * or are being animated. Most checks use two views stacked over the same square: when the front
 * one is passed over, the touch falls to the back one, which shows that the search went on rather
 * than stopped. Some checks ask the window directly; the animation test sends taps instead and
 * looks at the view that was hit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// A window with a back view and a front view over the same square.
struct HitStack {
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<View> back = std::make_shared<View>(Rect{0, 0, 100, 100});
  std::shared_ptr<View> front = std::make_shared<View>(Rect{0, 0, 100, 100});
  HitStack() {
    window->addSubview(back);
    window->addSubview(front);
    // Showing the window is enough for hit testing; it is not made key here.
    window->setHidden(false);
  }
};

TEST(HitTest, SkipsViewsThatTakeNoTouchesAndPicksTheFrontMost) {
  keltar::testing::TestEnvironment env;
  // The limit for alpha is inclusive: 0.009 is passed over, 0.01 is still hit. The translation
  // moves the front view to x 200 to 300, away from the tested point.
  struct Case {
    const char* name;
    std::function<void(View&)> change;
    bool frontHit;
  } cases[] = {
      {"plain", [](View&) {}, true},
      {"hidden", [](View& v) { v.setHidden(true); }, false},
      {"alpha below 0.01", [](View& v) { v.setAlpha(0.009); }, false},
      {"alpha at 0.01", [](View& v) { v.setAlpha(0.01); }, true},
      {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
      {"moved away", [](View& v) { v.setTransform(Transform::translation(200, 0)); }, false},
  };
  for (const auto& c : cases) {
    // A new stack for each row, so that one row's change does not leak into the next.
    HitStack s;
    c.change(*s.front);
    auto hit = s.window->hitTest({50, 50});
    EXPECT_EQ(hit, c.frontHit ? s.front : s.back) << c.name;
  }
}

TEST(HitTest, SubviewsOutsideTheirParentAndInsideSkippedParentsAreMissed) {
  keltar::testing::TestEnvironment env;
  HitStack s;
  auto child = std::make_shared<View>(Rect{80, 80, 50, 50});  // sticks out of the front view
  s.front->addSubview(child);
  EXPECT_EQ(s.window->hitTest({90, 90}), child);
  // The child reaches to 130 and so contains (120, 120), but its parent ends at 100 and the search
  // never gets down to it. The back view ends there too, which leaves the window.
  EXPECT_EQ(s.window->hitTest({120, 120}), s.window);
  s.front->setUserInteractionEnabled(false);
  // Turning the parent off takes its child out of the search as well.
  EXPECT_EQ(s.window->hitTest({90, 90}), s.back);
  auto label = std::make_shared<Label>(Rect{0, 0, 100, 100});  // labels take no touches
  s.window->addSubview(label);
  EXPECT_EQ(s.window->hitTest({10, 10}), s.back);
}

TEST(HitTest, AnAnimatedViewTakesTouchesOnlyWhenTheAnimationAllowsThem) {
  keltar::testing::TestEnvironment env;
  HitStack s;
  View::animate(1, [&] { s.front->setAlpha(0.5); });
  // An alpha of 0.5 would be enough for a hit, so it is the running animation that makes the tap
  // fall through.
  EXPECT_EQ(tapAt(*s.window, {50, 50}), s.back);
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(tapAt(*s.window, {50, 50}), s.front);
  View::animate(1, 0, AnimationOption::allowUserInteraction, [&] { s.front->setAlpha(1); });
  EXPECT_EQ(tapAt(*s.window, {50, 50}), s.front);
}

}  // namespace
}  // namespace platform
