/*
 * Drives the progress layer on the main run loop's simulated clock and checks the line it draws,
 * its fast and slow phases, its hold near the end and its delayed removal. Each test builds a
 * TestEnvironment before the layer, then moves time forward and reads strokeEnd between the steps.
 * The expected values add up from one step to the next, so a changed tick count early in a test
 * shifts the checks after it.
 */
#include "sdk/web/VQWebProgressLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::RunLoop;

// Moves the clock by `ticks` intervals of the bar's timer (a little past the last one).
void runTicks(int ticks) { RunLoop::main().fastForwardBy(ticks * VQWebProgressLayer::kTickInterval + 0.001); }

TEST(VQWebProgressLayer, IsCreatedPausedAsAnOrangeLineAcrossTheScreen) {
  testing::TestEnvironment env;
  auto layer = VQWebProgressLayer::layerWithFrame({0, 0, 375, 4});
  EXPECT_EQ(layer->state().anchorPoint, (platform::Point{0, 0.5}));
  EXPECT_EQ(layer->frame(), (platform::Rect{0, 0, 375, 4}));
  EXPECT_EQ(layer->lineWidth, 2);
  EXPECT_EQ(layer->strokeColor, platform::Color::rgb(1, 127 / 255.0, 0, 1));
  ASSERT_EQ(layer->path().elements().size(), 2u);
  EXPECT_EQ(layer->path().elements()[0].points[0], (platform::Point{0, 2}));
  EXPECT_EQ(layer->path().elements()[1].points[0], (platform::Point{platform::Screen::main().bounds().size.width, 2}));
  EXPECT_EQ(layer->plusWidth(), 0.01);
  runTicks(50);
  EXPECT_EQ(layer->strokeEnd, 0);  // paused until the load starts
}

TEST(VQWebProgressLayer, RunsFastToEightyPercentThenCreepsAndHoldsAtNinetySevenUntilTheFinish) {
  testing::TestEnvironment env;
  auto layer = VQWebProgressLayer::create();
  auto parent = std::make_shared<platform::Layer>();
  parent->addSublayer(layer);
  layer->startLoad();
  RunLoop::main().fastForwardBy(0.029);
  EXPECT_EQ(layer->strokeEnd, 0);  // the first tick comes one interval after the start
  // The clock now stands at 0.031 s, just past the first interval, so exactly one step of 0.01 has
  // been added.
  RunLoop::main().fastForwardBy(0.002);
  EXPECT_NEAR(layer->strokeEnd, 0.01, 1e-9);
  runTicks(9);
  EXPECT_NEAR(layer->strokeEnd, 0.1, 1e-9);
  runTicks(70);
  EXPECT_NEAR(layer->strokeEnd, 0.8, 1e-9);  // about 2.4 s
  runTicks(1);
  EXPECT_EQ(layer->plusWidth(), 0.001);
  double slowFrom = layer->strokeEnd;
  // Eighty additions of 0.01 need not give exactly 0.8, so the bound allows the 81st tick to be a
  // slow step (0.801) or one more fast one (0.81).
  EXPECT_LE(slowFrom, 0.81 + 1e-9);
  runTicks(10);
  EXPECT_NEAR(layer->strokeEnd - slowFrom, 0.01, 1e-9);
  runTicks(300);
  EXPECT_GE(layer->strokeEnd, 0.97);
  // The hold begins at the first value of at least 0.97, so the overshoot stays below one slow
  // step of 0.001.
  EXPECT_LT(layer->strokeEnd, 0.971);
  ASSERT_TRUE(layer->timer());
  EXPECT_TRUE(std::isinf(layer->timer()->fireDate()));  // paused by itself
  double held = layer->strokeEnd;
  runTicks(100);
  EXPECT_EQ(layer->strokeEnd, held);

  layer->finishedLoad();
  EXPECT_EQ(layer->strokeEnd, 1);
  EXPECT_FALSE(layer->timer());
  RunLoop::main().fastForwardBy(VQWebProgressLayer::kRemoveDelay - 0.01);
  EXPECT_EQ(layer->superlayer(), parent);
  EXPECT_FALSE(layer->state().hidden);
  RunLoop::main().fastForwardBy(0.02);
  EXPECT_TRUE(layer->state().hidden);
  EXPECT_EQ(layer->superlayer(), nullptr);
}

TEST(VQWebProgressLayer, AFinishWhileRunningStopsTheTicksAndDestructionStopsTheTimer) {
  testing::TestEnvironment env;
  auto layer = VQWebProgressLayer::create();
  layer->startLoad();
  runTicks(5);
  layer->finishedLoad();
  runTicks(5);
  EXPECT_EQ(layer->strokeEnd, 1);

  auto running = VQWebProgressLayer::create();
  running->startLoad();
  // This second owner keeps the timer alive after the layer is gone, so its validity can still be
  // asked.
  std::shared_ptr<BlockTimer> timer = running->timer();
  running.reset();
  EXPECT_FALSE(timer->isValid());
  runTicks(5);
}

}  // namespace
}  // namespace keltar
