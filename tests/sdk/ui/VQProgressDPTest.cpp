/*
 * Tests a progress indicator made of a ring of dots with an optional title underneath. A
 * replicator layer repeats one dot layer, so a single pulse on that dot animates the whole ring.
 * The title's trailing dots are stepped by a timer, with the label's tag as the state carried from
 * tick to tick. Tests move the run loop's clock to reach a given tick, then check that dismissing,
 * retitling or destroying the indicator stops the timer.
 */
#include "sdk/ui/VQProgressDP.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/TimerSource.h"
#include "platform/render/ReplicatorLayer.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Rect;
using platform::RunLoop;

class VQProgressDPTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  // The 80 by 80 frame is the source of the geometry expected below, such as the horizontal middle
  // of 40 and the title's top edge at 88.
  std::shared_ptr<VQProgressDP> progress = std::make_shared<VQProgressDP>(Rect{0, 0, 80, 80});
};

TEST_F(VQProgressDPTest, RingOfNineInvisibleDotsIsBuiltAtCreation) {
  auto ring = progress->replayer();
  auto dot = progress->dotLayer();
  ASSERT_TRUE(ring && dot);
  EXPECT_EQ(ring->superlayer(), progress->layer());
  EXPECT_EQ(ring->frame(), progress->bounds());
  EXPECT_EQ(ring->instanceCount, 9);
  // The angle is 2π/9, or 40 degrees, so nine copies close the circle exactly.
  EXPECT_EQ(ring->instanceTransform, platform::Transform::rotation(0.6981317007977318));
  EXPECT_NEAR(ring->instanceDelay, 0.0777777764532301, 1e-16);  // 0.7 in single precision, / 9
  EXPECT_EQ(dot->superlayer(), ring);
  EXPECT_EQ(dot->bounds(), (Rect{0, 0, 13, 13}));
  // The ring's centre is (40, 40), so a dot centred at (40, 10) puts the copies on a circle of
  // radius 30. A corner radius of 6.5 is half the dot's 13 points, which makes it round.
  EXPECT_EQ(dot->position(), (platform::Point{40, 10}));
  EXPECT_EQ(dot->state().backgroundColor, platform::Color::gray());
  EXPECT_EQ(dot->state().cornerRadius, 6.5);
  EXPECT_TRUE(dot->state().masksToBounds);
  // Scaled to nothing, the dot stays invisible until a pulse sets its scale.
  EXPECT_EQ(dot->transform(), platform::Transform::scale(0, 0));
  EXPECT_TRUE(dot->animationKeys().empty());
}

TEST_F(VQProgressDPTest, ShowPulsesTheDotWithoutEnd) {
  progress->show();
  auto dot = progress->dotLayer();
  ASSERT_EQ(dot->animationKeys().size(), 1u);
  const platform::Animation* pulse = dot->animationForKey(dot->animationKeys()[0]);
  EXPECT_EQ(pulse->keyPath, "transform.scale");
  EXPECT_EQ(pulse->from, platform::AnimationValue(1.0));
  EXPECT_EQ(pulse->to, platform::AnimationValue(0.0));
  // One pulse lasts as long as nine instance delays, so the copies are spread evenly over the
  // cycle, each a ninth behind the one before.
  EXPECT_EQ(pulse->duration, 0.7);
  EXPECT_EQ(pulse->curve, platform::TimingCurve::easeInOut);
  EXPECT_EQ(pulse->repeatCount, FLT_MAX);
  RunLoop::main().fastForwardBy(3600);
  EXPECT_NE(dot->animationForKey(dot->animationKeys()[0]), nullptr);  // still running an hour later
}

TEST_F(VQProgressDPTest, TitleDotsCycleEveryFifthOfASecond) {
  progress->showWithTitle("加载中");
  auto label = progress->label();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->superview(), progress);
  EXPECT_EQ(label->font(), platform::Font::system(15));
  EXPECT_EQ(label->textColor(), platform::Color::gray());
  EXPECT_EQ(label->frame().origin.y, 80 + 8);
  EXPECT_EQ(label->center().x, 40);
  EXPECT_EQ(progress->title(), "加载中");
  EXPECT_FALSE(progress->dotLayer()->animationKeys().empty());

  // Each tick picks the text from the current tag and then advances the tag: 0 gives three dots, 1
  // gives two, 2 gives one and returns to 0. The first tick, at 0.2, therefore leaves the text as
  // it was and changes only the tag.
  const struct {
    double at;
    const char* text;
    int tag;
  } steps[] = {{0, "加载中...", 0}, {0.2, "加载中...", 1}, {0.4, "加载中..", 2},
               {0.6, "加载中.", 0},   {0.8, "加载中...", 1}, {1.0, "加载中..", 2}};
  double now = 0;
  for (const auto& step : steps) {
    RunLoop::main().fastForwardBy(step.at - now);
    now = step.at;
    SCOPED_TRACE(step.at);
    EXPECT_EQ(label->text(), step.text);
    EXPECT_EQ(label->tag(), step.tag);
  }
  label->setTag(7);  // a tag outside the table leaves the text alone
  // Long enough for two ticks, so the text left from the step at 1.0 would have changed had the
  // tag still been valid.
  RunLoop::main().fastForwardBy(0.4);
  EXPECT_EQ(label->text(), "加载中..");
  EXPECT_EQ(label->tag(), 7);
}

TEST_F(VQProgressDPTest, DismissRemovesRingAndTitleAndStopsTheTimer) {
  progress->showWithTitle("first");
  auto replaced = progress->label();
  // Held weakly so that the test does not keep the timer alive. Either a destroyed or a cancelled
  // timer counts as stopped.
  std::weak_ptr<platform::TimerSource> firstTimer = progress->timer();
  progress->showWithTitle("请稍候");  // a second title replaces the first, timer included
  EXPECT_EQ(replaced->superview(), nullptr);
  EXPECT_TRUE(firstTimer.expired() || firstTimer.lock()->isCancelled());
  auto label = progress->label();
  // A weak pointer again: it expires only if dismissing lets go of the last owner of the ring.
  std::weak_ptr<platform::Layer> ring = progress->replayer();
  RunLoop::main().fastForwardBy(0.4);
  EXPECT_EQ(label->text(), "请稍候..");

  progress->dismiss();
  EXPECT_TRUE(ring.expired());
  EXPECT_EQ(label->superview(), nullptr);
  EXPECT_EQ(progress->timer(), nullptr);
  // Time for five ticks. From tag 2 they would end on three dots, so the unchanged two dots show
  // that the timer no longer runs.
  RunLoop::main().fastForwardBy(1.0);
  EXPECT_EQ(label->text(), "请稍候..");
  EXPECT_EQ(replaced->text(), "first...");
}

TEST_F(VQProgressDPTest, TheTimerDoesNotKeepTheIndicatorAlive) {
  progress->showWithTitle("加载中");
  std::weak_ptr<VQProgressDP> weak = progress;
  std::weak_ptr<platform::TimerSource> timer = progress->timer();
  // Drops the fixture's pointer. If the timer's handler owned the indicator, the weak pointer
  // would not expire.
  progress.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(timer.expired() || timer.lock()->isCancelled());
  // Has no expectation after it: the point is that no late tick reaches the destroyed indicator.
  RunLoop::main().fastForwardBy(1.0);
}

}  // namespace
}  // namespace keltar
