/*
 * Drives MotionManager against the simulated device and checks which samples and errors reach the
 * handlers, when, and on which thread. A test scripts or switches the device where it needs to,
 * starts a stream with a queue and a handler, and moves time on with fastForwardBy() instead of
 * waiting, so the counts are exact. Many checks read what the handlers recorded without taking a
 * lock, so they need the handlers to be done when fastForwardBy() returns.
 */
#include "platform/motion/MotionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/motion/MotionSimulation.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// What a handler saw, from whichever thread ran it.
struct Received {
  // Guards the three vectors, since a handler may run on a queue's own thread while the test
  // thread counts.
  std::mutex mutex;
  std::vector<GyroData> samples;
  std::vector<MotionError> errors;
  std::vector<bool> onMain;

  MotionManager::GyroHandler handler() {
    // The handler keeps a pointer to this object, so the object must outlive the handler's last
    // call.
    return [this](const std::optional<GyroData>& data, const std::optional<MotionError>& error) {
      std::lock_guard lock(mutex);
      if (data) samples.push_back(*data);
      if (error) errors.push_back(*error);
      onMain.push_back(RunLoop::main().isMainThread());
    };
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return samples.size() + errors.size();
  }
};

class MotionManagerTest : public ::testing::Test {
 protected:
  keltar::testing::TestEnvironment env;
  MotionSimulation& device = MotionSimulation::shared();
  MotionManager manager;
  Received received;
};

TEST_F(MotionManagerTest, GyroSamplesFollowTheScriptAtTheUpdateIntervalOnTheOperationQueue) {
  device.play({{0.05, {0, 1.5, 0}}, {0.1, {0.2, -1, 0.3}}});
  const Seconds start = clock().uptime();
  manager.setGyroUpdateInterval(0.02);
  EXPECT_EQ(manager.gyroUpdateInterval(), 0.02);
  manager.startGyroUpdatesToQueue(std::make_shared<OperationQueue>(), received.handler());
  EXPECT_TRUE(manager.isGyroActive());
  RunLoop::main().fastForwardBy(0.2);
  ASSERT_EQ(received.samples.size(), 10u);
  for (std::size_t i = 0; i < received.samples.size(); ++i) {
    const GyroData& s = received.samples[i];
    // Sample 0 comes after one interval, not at the start. Samples 0 and 1 (0.02 and 0.04) thus
    // precede the first script entry, 2 and 3 fall under it, and 4 lands on 0.1 and already has
    // the second.
    const Seconds elapsed = (i + 1) * 0.02;
    EXPECT_NEAR(s.timestamp - start, elapsed, 1e-9);
    const RotationRate expected = elapsed < 0.05 - 1e-9 ? RotationRate{} : elapsed < 0.1 - 1e-9 ? RotationRate{0, 1.5, 0}
                                                                                                 : RotationRate{0.2, -1, 0.3};
    EXPECT_EQ(s.rotationRate, expected) << "sample " << i;
    EXPECT_FALSE(received.onMain[i]);
  }
  manager.stopGyroUpdates();
  EXPECT_FALSE(manager.isGyroActive());
  RunLoop::main().fastForwardBy(0.2);
  EXPECT_EQ(received.count(), 10u);
}

TEST_F(MotionManagerTest, TheMainQueueDeliversOnTheMainThreadAndShortIntervalsTakeTheShortest) {
  // Zero, a negative value and 0.001 all give 10 samples in 0.1 seconds, so the shortest interval
  // is 0.01; 0.001 taken as it is would give 100.
  for (Seconds interval : {0.0, -1.0, 0.001}) {
    SCOPED_TRACE(interval);
    Received r;
    manager.setGyroUpdateInterval(interval);
    manager.startGyroUpdatesToQueue(OperationQueue::mainQueue(), r.handler());
    RunLoop::main().fastForwardBy(0.1);
    // Stops the stream before r goes out of scope, as its handler writes to r.
    manager.stopGyroUpdates();
    EXPECT_EQ(r.count(), 10u);
    for (bool main : r.onMain) EXPECT_TRUE(main);
  }
}

TEST_F(MotionManagerTest, AnIntervalChangedWhileRunningTakesEffectAtOnce) {
  manager.setGyroUpdateInterval(0.1);
  manager.startGyroUpdatesToQueue(OperationQueue::mainQueue(), received.handler());
  RunLoop::main().fastForwardBy(0.2);
  EXPECT_EQ(received.count(), 2u);
  // Two samples have come 0.1 apart; the next 0.2 seconds at 0.05 add four, which makes six
  // without a restart.
  manager.setGyroUpdateInterval(0.05);
  RunLoop::main().fastForwardBy(0.2);
  EXPECT_EQ(received.count(), 6u);
}

TEST_F(MotionManagerTest, AccelerometerAndDeviceMotionReadTheSameDevice) {
  device.play({{0, {0.5, 0, 0}, {0.1, 0.2, -0.7}}});
  std::vector<AccelerometerData> accelerations;
  std::vector<DeviceMotion> motions;
  manager.startAccelerometerUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto& data, const auto&) {
    if (data) accelerations.push_back(*data);
  });
  manager.startDeviceMotionUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto& data, const auto&) {
    if (data) motions.push_back(*data);
  });
  RunLoop::main().fastForwardBy(0.01);
  ASSERT_EQ(accelerations.size(), 1u);
  ASSERT_EQ(motions.size(), 1u);
  EXPECT_EQ(accelerations[0].acceleration, (Acceleration{0.1, 0.2, -0.7}));
  EXPECT_EQ(motions[0].rotationRate, (RotationRate{0.5, 0, 0}));
  EXPECT_EQ(motions[0].gravity, MotionSimulation::kRestingGravity);
  // User acceleration is what remains once gravity is taken off: -0.7 less a resting -1 along z
  // gives 0.3, up to rounding.
  EXPECT_NEAR(motions[0].userAcceleration.z, 0.3, 1e-12);
}

TEST_F(MotionManagerTest, AMissingSensorNeverCallsItsHandler) {
  for (MotionSensor sensor : {MotionSensor::gyroscope, MotionSensor::accelerometer, MotionSensor::deviceMotion}) {
    device.setAvailable(sensor, false);
  }
  EXPECT_FALSE(manager.isGyroAvailable());
  EXPECT_FALSE(manager.isAccelerometerAvailable());
  EXPECT_FALSE(manager.isDeviceMotionAvailable());
  int calls = 0;
  manager.startGyroUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto&, const auto&) { ++calls; });
  manager.startAccelerometerUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto&, const auto&) { ++calls; });
  manager.startDeviceMotionUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto&, const auto&) { ++calls; });
  // Starting a missing sensor neither activates the stream nor reports an error to the handler.
  EXPECT_FALSE(manager.isGyroActive() || manager.isAccelerometerActive() || manager.isDeviceMotionActive());
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(calls, 0);
  device.setAvailable(MotionSensor::accelerometer, true);
  EXPECT_TRUE(manager.isAccelerometerAvailable());
  EXPECT_FALSE(manager.isGyroAvailable());
}

TEST_F(MotionManagerTest, AnErrorComesOnceInPlaceOfASampleAndAHandlerMayStopItsStream) {
  device.failNextUpdate(MotionSensor::gyroscope, {102, "sensor failed"});
  manager.startGyroUpdatesToQueue(OperationQueue::mainQueue(), received.handler());
  // No interval has been set, and 0.03 seconds bring three updates: the error takes the place of
  // the first and two samples follow.
  RunLoop::main().fastForwardBy(0.03);
  ASSERT_EQ(received.errors.size(), 1u);
  EXPECT_EQ(received.errors[0].code, 102);
  EXPECT_EQ(received.errors[0].description(), "Error Code=102 \"sensor failed\"");
  EXPECT_EQ(received.samples.size(), 2u);

  device.failNextUpdate(MotionSensor::gyroscope, {103, "again"});
  int calls = 0;
  manager.startGyroUpdatesToQueue(std::make_shared<OperationQueue>(), [&](const auto&, const auto& error) {
    ++calls;
    // The handler stops its own stream from within a call, so stopping must not wait for that call
    // to end.
    if (error) manager.stopGyroUpdates();
  });
  RunLoop::main().fastForwardBy(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(manager.isGyroActive());
  EXPECT_EQ(received.count(), 3u);  // the first handler was replaced
}

TEST_F(MotionManagerTest, DestroyingTheManagerEndsItsStreams) {
  auto owned = std::make_unique<MotionManager>();
  int calls = 0;
  owned->startGyroUpdatesToQueue(OperationQueue::mainQueue(), [&](const auto&, const auto&) { ++calls; });
  RunLoop::main().fastForwardBy(0.01);
  EXPECT_EQ(calls, 1);
  // The stream is still running here, with no stop call before; destroying the manager has to be
  // enough to end it.
  owned.reset();
  RunLoop::main().fastForwardBy(0.1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace platform
