/*
 * Runs view animations against a run loop whose time the tests move by hand, and checks three
 * things: the model value, which changes at once, the logged record, and the value presented at a
 * given moment. Completions run from the run loop, so they are checked after moving time forward.
 * The log keeps growing during a test, which is why later checks take the last record for a
 * property. The final test reads pixels to show that drawing follows the presented value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

TEST(ViewAnimation, ModelChangesAtOnceAndTheCompletionRunsWhenDelayAndDurationHavePassed) {
  keltar::testing::TestEnvironment env;
  auto box = std::make_shared<View>(Rect{0, 0, 100, 50});
  // Empty means the completion has not run yet, which a plain bool could not tell apart from
  // finished being false.
  std::optional<bool> done;
  View::animate(2.0, 0.3, AnimationOption::allowUserInteraction, [&] { box->setAlpha(0); },
                [&](bool finished) { done = finished; });
  EXPECT_EQ(box->alpha(), 0);
  auto records = AnimationLog::shared().recordsFor(*box, "opacity");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::get<double>(records[0].from), 1);
  EXPECT_EQ(std::get<double>(records[0].to), 0);
  EXPECT_EQ(records[0].duration, 2.0);
  EXPECT_EQ(records[0].delay, 0.3);
  EXPECT_EQ(records[0].curve, TimingCurve::easeInOut);
  Seconds start = clock().uptime();
  EXPECT_EQ(box->layer()->presentation(start + 0.2).opacity, 1);  // still waiting for the delay
  // 1.3 less the 0.3 delay is 1.0 of 2.0 seconds. The ease curve is symmetric, so half the time is
  // half the way from 1 to 0.
  EXPECT_NEAR(box->layer()->presentation(start + 1.3).opacity, 0.5, 1e-6);
  // Delay and duration add up to 2.3, so 2.29 stops just short and the next 0.01 reaches the end.
  RunLoop::main().fastForwardBy(2.29);
  EXPECT_FALSE(done);
  RunLoop::main().fastForwardBy(0.01);
  EXPECT_EQ(done, true);
  EXPECT_TRUE(box->layer()->animationKeys().empty());
}

TEST(ViewAnimation, SpringsKeyframesAndTheOlderBlockAreRecorded) {
  keltar::testing::TestEnvironment env;
  auto panel = std::make_shared<View>(Rect{0, 0, 300, 270});
  panel->setTransform(Transform::translation(0, -600));
  View::animateWithSpring(0.5, 0, 0.6, 0.8, AnimationOption::none, [&] { panel->setTransform(Transform::identity()); });
  auto spring = AnimationLog::shared().recordsFor(*panel, "transform").back();
  EXPECT_EQ(spring.spring, (Spring{0.6, 0.8}));
  EXPECT_EQ(std::get<Transform>(spring.from), Transform::translation(0, -600));
  Seconds start = clock().uptime();
  EXPECT_NEAR(panel->layer()->presentation(start + 0.5).transform.ty, 0, 1e-9);  // at rest when it ends
  // Checks just that the panel has left its start, since a spring may swing past its target on the
  // way.
  double mid = panel->layer()->presentation(start + 0.25).transform.ty;
  EXPECT_GT(mid, -600);

  View::animateKeyframes(1.0, 0, AnimationOption::calculationModeDiscrete, [&] {
    // Start and length are fractions of the whole animation. Of 1.0 second, 0.5 and 0.5 become a
    // delay and a duration of half a second each.
    View::addKeyframe(0.5, 0.5, [&] { panel->setCenter({10, 10}); });
  });
  auto frame = AnimationLog::shared().recordsFor(*panel, "position").back();
  EXPECT_TRUE(frame.keyframe);
  EXPECT_TRUE(frame.discrete);
  EXPECT_EQ(frame.delay, 0.5);
  EXPECT_EQ(frame.duration, 0.5);

  View::beginAnimations();
  // Applies to the changes made between begin and commit, so it has to come before setCenter.
  View::setAnimationDuration(0.1);
  panel->setCenter({50, 50});
  View::commitAnimations();
  EXPECT_EQ(AnimationLog::shared().recordsFor(*panel, "position").back().duration, 0.1);
  std::size_t count = AnimationLog::shared().records().size();
  View::performWithoutAnimation([&] { panel->setCenter({0, 0}); });
  // A plain change outside an animation block adds no record either, which also shows that the
  // committed block above is really closed.
  panel->setCenter({1, 1});
  EXPECT_EQ(AnimationLog::shared().records().size(), count);
}

TEST(ViewAnimation, AReplacedAnimationFinishesFalseAndCompletionsKeepTheirViewAlive) {
  keltar::testing::TestEnvironment env;
  auto parent = std::make_shared<View>(Rect{0, 0, 300, 300});
  std::weak_ptr<View> weakToast;
  std::vector<bool> results;
  {
    auto toast = std::make_shared<View>(Rect{10, 10, 50, 20});
    parent->addSubview(toast);
    // Watches the view without owning it, so the test can tell when its last owner lets go.
    weakToast = toast;
    View::animate(1, [&] { toast->setCenter({100, 100}); }, [&results](bool f) { results.push_back(f); });
    // Animating the same property again replaces the first animation, whose completion gets false.
    // This completion owns the toast by value: after the scope ends and the parent drops the view,
    // it is the last owner, and the view dies with it.
    View::animate(1, [&] { toast->setCenter({200, 200}); }, [&results, toast](bool f) {
      results.push_back(f);
      toast->removeFromSuperview();
    });
  }
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_TRUE(parent->subviews().empty());
  EXPECT_TRUE(weakToast.expired());
}

TEST(ViewAnimation, ASnapshotShowsTheCurrentFrame) {
  keltar::testing::TestEnvironment env;
  // At scale 1 on a 100 by 100 screen a pixel has the same coordinates as a point, so the checks
  // below can be read directly in points.
  Screen::main().setBounds({0, 0, 100, 100});
  Screen::main().setScale(1);
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setBackgroundColor(Color::white(1));
  auto dot = std::make_shared<View>(Rect{0, 45, 10, 10});
  dot->setBackgroundColor(Color::black());
  window->addSubview(dot);
  window->makeKeyAndVisible();
  View::animate(1, 0, AnimationOption::curveLinear, [&] { dot->setCenter({95, 50}); });
  // The center runs evenly from x 5 to x 95, so after half the time it is at 50 and the dot covers
  // 45 to 55. White at 95 shows that the model's final position is not what gets drawn.
  RunLoop::main().fastForwardBy(0.5);
  auto half = snapshotScreen();
  EXPECT_EQ(half->pixel(50, 50), Color::black());
  EXPECT_EQ(half->pixel(95, 50), Color::white(1));
  RunLoop::main().fastForwardBy(0.5);
  EXPECT_EQ(snapshotScreen()->pixel(95, 50), Color::black());
}

}  // namespace
}  // namespace platform
