#include "platform/desktop/DeviceTilt.h"

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/motion/MotionSimulation.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// An arrow key turns the device for a moment, then it rests at the new tilt with gravity turned
// along; tilting stops at the limit.
TEST(DeviceTiltTest, ArrowKeysTurnTheDeviceThenItRestsTiltedUpToTheLimit) {
  keltar::testing::TestEnvironment env;
  DeviceTilt tilt;
  tilt.tilt(0, 1);
  const MotionState turning = MotionSimulation::shared().stateNow();
  expectNear(turning.rotationRate, {0, DeviceTilt::kStep / DeviceTilt::kTurnTime, 0});

  RunLoop::main().fastForwardBy(DeviceTilt::kTurnTime);
  const MotionState resting = MotionSimulation::shared().stateNow();
  expectNear(resting.rotationRate, {0, 0, 0});
  expectNear(resting.acceleration, DeviceTilt::gravityAt(0, DeviceTilt::kStep));
  EXPECT_GT(resting.acceleration.x, 0);  // rolled right: gravity pulls toward the right edge

  for (int i = 0; i < 20; ++i) tilt.tilt(-1, 1);
  EXPECT_DOUBLE_EQ(tilt.roll(), DeviceTilt::kLimit);
  EXPECT_DOUBLE_EQ(tilt.pitch(), -DeviceTilt::kLimit);
  tilt.tilt(0, 1);  // at the limit: no turn
  expectNear(MotionSimulation::shared().stateNow().rotationRate, {0, 0, 0});
  expectNear(DeviceTilt::gravityAt(0, 0), MotionSimulation::kRestingGravity);
}

}  // namespace
}  // namespace platform
