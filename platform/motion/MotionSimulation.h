#pragma once
// The device's simulated motion sensors. A script of keyframes is replayed on the process clock
// from the moment it is played: at each moment the device is in the state of the latest keyframe
// at or before it, at rest before the first, and stays in the last one's state after the end.
// Streams of the motion managers sample that state at their update intervals. Sensors can be
// taken away, and a sensor's next update can be made to fail.
//
// One per process (a reset for testing ends it). Thread-safe.
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/motion/MotionTypes.h"

namespace platform {

struct MotionKeyframe {
  Seconds at = 0;  // seconds after play()
  RotationRate rotationRate;
  Acceleration acceleration{0, 0, -1};  // gravity included
};

// What the device does at one moment.
struct MotionState {
  RotationRate rotationRate;
  Acceleration acceleration{0, 0, -1};
};

class MotionSimulation {
 public:
  // Gravity while the device lies face up.
  static constexpr Acceleration kRestingGravity{0, 0, -1};
  static MotionSimulation& shared();

  // Every sensor is available at launch.
  void setAvailable(MotionSensor sensor, bool available);
  bool isAvailable(MotionSensor sensor) const;
  // Replays the keyframes (in any order; sorted by time) from now.
  void play(std::vector<MotionKeyframe> keyframes);
  MotionState stateNow() const;
  // The next update of a stream of `sensor` delivers this error in place of a sample.
  void failNextUpdate(MotionSensor sensor, MotionError error);
  // The pending error of the sensor, taken (each is delivered once).
  std::optional<MotionError> takeFailure(MotionSensor sensor);

  MotionSimulation(const MotionSimulation&) = delete;
  MotionSimulation& operator=(const MotionSimulation&) = delete;

 private:
  friend struct SingletonAccess;
  MotionSimulation() = default;

  mutable std::mutex mutex_;
  std::map<MotionSensor, bool> unavailable_;              // guarded by mutex_
  std::vector<MotionKeyframe> script_;                    // guarded by mutex_
  Seconds scriptStart_ = 0;                               // guarded by mutex_
  std::map<MotionSensor, MotionError> failures_;          // guarded by mutex_
};

}  // namespace platform
