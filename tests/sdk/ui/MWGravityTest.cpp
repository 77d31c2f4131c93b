/*
 * Checks the three motion streams of the shared MWGravity object: gyroscope, accelerometer and
 * device motion. Simulated samples are played, a stream is started with a recording callback, and
 * the main loop is moved forward so that the number of calls follows from the interval. The object
 * is shared, so a test that starts streams in a loop stops them before the next case. Missing
 * sensors and errors are judged by the captured log and by which streams remain active.
 */
#include "sdk/ui/MWGravity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/motion/MotionSimulation.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::MotionSensor;
using platform::RunLoop;

struct Sample {
  float x, y, z;
  bool onMain;
};

class MWGravityTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  platform::MotionSimulation& device = platform::MotionSimulation::shared();
  MWGravity& gravity = MWGravity::sharedGravity();
  std::vector<Sample> samples;
  // The callback keeps a pointer to the fixture and appends to one list whichever stream calls it,
  // so samples of streams running together are told apart by count, not by origin.
  MWGravity::Callback collect() {
    return [this](float x, float y, float z) { samples.push_back({x, y, z, RunLoop::main().isMainThread()}); };
  }
  void start(MotionSensor sensor) {
    switch (sensor) {
      case MotionSensor::gyroscope: gravity.startGyroUpdatesBlock(collect()); break;
      case MotionSensor::accelerometer: gravity.startAccelerometerUpdatesBlock(collect()); break;
      case MotionSensor::deviceMotion: gravity.startDeviceMotionUpdatesBlock(collect()); break;
    }
  }
  bool active(MotionSensor sensor) {
    auto& m = gravity.manager();
    switch (sensor) {
      case MotionSensor::gyroscope: return m.isGyroActive();
      case MotionSensor::accelerometer: return m.isAccelerometerActive();
      case MotionSensor::deviceMotion: return m.isDeviceMotionActive();
    }
    // Reached only with a value outside the enumerators, since each case above returns.
    return false;
  }
};

TEST_F(MWGravityTest, EachStreamHandsItsAxesToTheMainThreadAtTheInterval) {
  // The first triple is what the gyroscope and device motion hand over, the second what the
  // accelerometer does. All values are exact or compared as the same floats, so the axes can be
  // tested for equality.
  device.play({{0, {0.1, -2.5, 3.25}, {0.5, 0.25, -1}}});
  struct Case {
    MotionSensor sensor;
    std::array<float, 3> axes;
  };
  for (const Case& c : {Case{MotionSensor::gyroscope, {0.1f, -2.5f, 3.25f}},
                        Case{MotionSensor::accelerometer, {0.5f, 0.25f, -1.0f}},
                        Case{MotionSensor::deviceMotion, {0.1f, -2.5f, 3.25f}}}) {
    SCOPED_TRACE(static_cast<int>(c.sensor));
    samples.clear();
    // The interval is set before the stream starts. At 0.05 seconds, 0.2 seconds bring 4 samples;
    // the further 0.2 seconds after stop() must add none.
    gravity.setTimeInterval(0.05f);
    start(c.sensor);
    RunLoop::main().fastForwardBy(0.2);
    gravity.stop();
    RunLoop::main().fastForwardBy(0.2);
    ASSERT_EQ(samples.size(), 4u);
    for (const Sample& s : samples) {
      EXPECT_EQ((std::array<float, 3>{s.x, s.y, s.z}), c.axes);
      EXPECT_TRUE(s.onMain);
    }
  }
  // The interval went in as a float, and 0.05f is not exactly the double 0.05, hence the
  // tolerance.
  EXPECT_NEAR(gravity.manager().gyroUpdateInterval(), 0.05, 1e-7);
}

TEST_F(MWGravityTest, AMissingSensorIsLoggedAndNeverCallsBack) {
  struct Case {
    MotionSensor sensor;
    std::string message;  // empty: nothing logged
  };
  for (const Case& c : {Case{MotionSensor::gyroscope, "设备没有重力感应"}, Case{MotionSensor::accelerometer, "设备没有加速器"},
                        Case{MotionSensor::deviceMotion, ""}}) {
    SCOPED_TRACE(c.message);
    platform::LogCapture log;
    // Sensors switched off in earlier rounds stay off, which does not matter because each round
    // starts just its own.
    device.setAvailable(c.sensor, false);
    start(c.sensor);
    RunLoop::main().fastForwardBy(0.5);
    EXPECT_TRUE(samples.empty());
    if (c.message.empty()) EXPECT_TRUE(log.lines().empty());
    else EXPECT_EQ(log.lines(), std::vector<std::string>{c.message});
  }
}

TEST_F(MWGravityTest, AnErrorIsLoggedAndStopsOnlyThatStream) {
  struct Case {
    MotionSensor sensor;
    std::string line;
  };
  // The gyroscope logs a prefix with the whole error, the other two just the message.
  for (const Case& c : {Case{MotionSensor::gyroscope, "gryerror:Error Code=102 \"no data\""},
                        Case{MotionSensor::accelerometer, "no data"}, Case{MotionSensor::deviceMotion, "no data"}}) {
    SCOPED_TRACE(c.line);
    platform::LogCapture log;
    samples.clear();
    // A second stream of another kind runs alongside, to show that the failure does not reach it.
    const MotionSensor other = c.sensor == MotionSensor::gyroscope ? MotionSensor::accelerometer : MotionSensor::gyroscope;
    device.failNextUpdate(c.sensor, {102, "no data"});
    start(c.sensor);
    start(other);
    RunLoop::main().fastForwardBy(0.5);
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    EXPECT_FALSE(active(c.sensor));
    EXPECT_TRUE(active(other));
    // At 0.01 seconds a sample, half a second gives 50. The failed stream adds nothing, or the
    // count would be higher.
    EXPECT_EQ(samples.size(), 50u);  // the other stream's
    // Ends the surviving stream, which would otherwise still be adding samples in the next round.
    gravity.stop();
  }
}

TEST_F(MWGravityTest, StopEndsAllThreeStreams) {
  for (MotionSensor sensor : {MotionSensor::gyroscope, MotionSensor::accelerometer, MotionSensor::deviceMotion}) {
    start(sensor);
  }
  // One interval is enough for one sample from each stream, so 3 in total; the count must not
  // change after stop().
  RunLoop::main().fastForwardBy(0.01);
  EXPECT_EQ(samples.size(), 3u);
  gravity.stop();
  auto& m = gravity.manager();
  EXPECT_FALSE(m.isGyroActive() || m.isAccelerometerActive() || m.isDeviceMotionActive());
  RunLoop::main().fastForwardBy(0.5);
  EXPECT_EQ(samples.size(), 3u);
}

}  // namespace
}  // namespace keltar
