/*
 * Checks what a scroll view does after the finger lifts: coast on, stay put, stop at the end of
 * the content or be caught by a new touch. The offset jumps to its final value at once and an
 * animation of the bounds shows the way there, so the tests read the target right after the flick
 * and then advance the clock to let the coast end. Expected distances and times are computed from
 * the scroll view's own constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Events : ScrollViewDelegate {
  std::vector<std::string> seen;
  // The plus sign marks a drag that ended with a coast to follow.
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { seen.push_back(decelerate ? "end+" : "end"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { seen.push_back("stopped"); }
};

// A list 300 points high over 5000 points of content.
struct CoastingList {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 100, 300, 300});
  std::shared_ptr<Events> events = std::make_shared<Events>();
  CoastingList() {
    scroll->setContentSize({300, 5000});
    scroll->setDelegate(events);
    window->addSubview(scroll);
    window->makeKeyAndVisible();
  }
  // The distance a coast at `velocity` points per second covers.
  static double reach(double velocity) { return -velocity / (std::log(ScrollView::kDecelerationRate) * 1000); }
  // Solves velocity * rate^(1000 t) = stop speed for t. The result is positive only for a velocity
  // above the stop speed.
  static Seconds coastTime(double velocity) {
    return std::log(ScrollView::kStopVelocity / velocity) / (std::log(ScrollView::kDecelerationRate) * 1000);
  }
};

TEST(ScrollCoasting, AThrowCoastsOnAndTellsTheDelegateWhenItStops) {
  CoastingList l;
  flick(*l.window, {150, 350}, {150, 150}, 0.1);  // 20 points every 0.01 s: 2000 points per second
  EXPECT_EQ(l.events->seen, std::vector<std::string>{"end+"});
  EXPECT_TRUE(l.scroll->isDecelerating());
  // The finger moved the content by 200 points, and the coast adds its reach to that.
  EXPECT_NEAR(l.scroll->contentOffset().y, 200 + CoastingList::reach(2000), 1e-6);
  auto coast = AnimationLog::shared().recordsFor(*l.scroll, "bounds");
  ASSERT_FALSE(coast.empty());
  EXPECT_NEAR(coast.back().duration, CoastingList::coastTime(2000), 1e-9);
  // Without this option the coasting view would not take the touch that is meant to catch it.
  EXPECT_TRUE(coast.back().options & AnimationOption::allowUserInteraction);
  RunLoop::main().fastForwardBy(CoastingList::coastTime(2000));
  EXPECT_EQ(l.events->seen, (std::vector<std::string>{"end+", "stopped"}));
  EXPECT_FALSE(l.scroll->isDecelerating());
}

TEST(ScrollCoasting, AStillFingerThrowsNothingAndAThrowStopsAtTheEnd) {
  CoastingList l;
  drag(*l.window, {150, 350}, {150, 150});  // no time passes: the finger is still when it lifts
  EXPECT_EQ(l.events->seen, std::vector<std::string>{"end"});
  EXPECT_FALSE(l.scroll->isDecelerating());
  EXPECT_EQ(l.scroll->contentOffset().y, 200);

  l.scroll->setContentOffset({0, 4000});  // the throw would carry it 1000 points on: 500 are left
  flick(*l.window, {150, 350}, {150, 150}, 0.1);
  EXPECT_EQ(l.scroll->contentOffset().y, l.scroll->maximumOffset().y);
  // The time of a full coast is enough here, since this one was cut short by the end of the
  // content.
  RunLoop::main().fastForwardBy(CoastingList::coastTime(2000));
  EXPECT_EQ(l.events->seen.back(), "stopped");
}

TEST(ScrollCoasting, ATouchCatchesTheCoastWhereItShows) {
  CoastingList l;
  flick(*l.window, {150, 350}, {150, 150}, 0.1);
  // The end of the coast, not the place shown at this moment.
  const double target = l.scroll->contentOffset().y;
  RunLoop::main().fastForwardBy(0.2);
  l.window->sendTouch(TouchPhase::began, {150, 200});
  EXPECT_FALSE(l.scroll->isDecelerating());
  const double caught = l.scroll->contentOffset().y;
  // The drag itself had already covered 200 points, so a catch on the way lies between that and
  // the target.
  EXPECT_GT(caught, 200);
  EXPECT_LT(caught, target);
  l.window->sendTouch(TouchPhase::ended, {150, 200});
  // Waits out the time the coast would have taken, to show that nothing moves the content any
  // more.
  RunLoop::main().fastForwardBy(CoastingList::coastTime(2000));
  EXPECT_EQ(l.scroll->contentOffset().y, caught);
  EXPECT_EQ(l.events->seen, std::vector<std::string>{"end+"});  // the caught coast never reports its end
}

}  // namespace
}  // namespace platform
