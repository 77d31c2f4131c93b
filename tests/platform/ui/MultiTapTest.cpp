/*
 * Checks how a tap recognizer that wants two taps pairs them by time, by distance and by movement.
 * Each test sends synthetic touches to a window and moves the main run loop's clock forward by
 * hand, so pauses are exact and no real time is spent. The count of firings after each touch shows
 * where a pair was completed or begun anew.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Board {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<View> pad = std::make_shared<View>(Rect{0, 0, 300, 300});
  std::shared_ptr<TapGestureRecognizer> doubleTap = std::make_shared<TapGestureRecognizer>();
  int fired = 0;
  Board() {
    doubleTap->setNumberOfTapsRequired(2);
    // The action captures this, so a Board has to stay where it was built.
    doubleTap->addAction([this](GestureRecognizer&) { ++fired; });
    pad->addGestureRecognizer(doubleTap);
    window->addSubview(pad);
    window->makeKeyAndVisible();
  }
};

TEST(MultiTap, TwoQuickTapsNearEachOtherFireOnceAtTheSecond) {
  Board b;
  EXPECT_EQ(b.doubleTap->numberOfTapsRequired(), 2);
  tapAt(*b.window, {100, 100});
  EXPECT_EQ(b.fired, 0);
  // A pause of exactly the longest interval still counts as quick.
  RunLoop::main().fastForwardBy(TapGestureRecognizer::kMaximumTapInterval);
  // About 22 points from the first tap (20 across, 10 down), which is still near enough to pair.
  tapAt(*b.window, {120, 110});
  EXPECT_EQ(b.fired, 1);
  tapAt(*b.window, {120, 110});  // a third tap starts a new count
  EXPECT_EQ(b.fired, 1);
  tapAt(*b.window, {120, 110});
  EXPECT_EQ(b.fired, 2);
}

TEST(MultiTap, ASlowFarOrMovedSecondTapStartsOver) {
  struct Case {
    const char* what;
    Seconds pause;
    Point second;
    bool dragged;
  };
  for (const Case& c : {Case{"slow", 0.36, {100, 100}, false}, Case{"far", 0, {200, 100}, false},
                        Case{"moved", 0, {100, 100}, true}}) {
    SCOPED_TRACE(c.what);
    // A new board for each case, so no half-finished pair carries over.
    Board b;
    tapAt(*b.window, {100, 100});
    RunLoop::main().fastForwardBy(c.pause);
    // The drag ends 30 points to the right, at {130, 100}, which is where the closing tap of that
    // case lands.
    if (c.dragged) drag(*b.window, c.second, {c.second.x + 30, c.second.y});
    else tapAt(*b.window, c.second);
    EXPECT_EQ(b.fired, 0);
    // A tap right after: it completes the pair the late or far tap began; after a drag it is
    // only the first of a new pair.
    tapAt(*b.window, c.dragged ? Point{130, 100} : c.second);
    EXPECT_EQ(b.fired, c.dragged ? 0 : 1);
  }
}

TEST(MultiTap, FewerThanOneTapMeansOne) {
  Board b;
  // The setter raises 0 to 1, so a single tap fires.
  b.doubleTap->setNumberOfTapsRequired(0);
  EXPECT_EQ(b.doubleTap->numberOfTapsRequired(), 1);
  tapAt(*b.window, {100, 100});
  EXPECT_EQ(b.fired, 1);
}

}  // namespace
}  // namespace platform
