#pragma once
// The arrow keys tilt the simulated device: each press turns it a step about one axis (up and
// down about x, left and right about y), up to a limit. The turn plays as a short rotation
// followed by rest at the new tilt, with gravity following the tilt.
#include "platform/motion/MotionTypes.h"

namespace platform {

class DeviceTilt {
 public:
  static constexpr double kStep = 0.1;      // radians per key press
  static constexpr double kLimit = 0.8;     // radians either way
  static constexpr double kTurnTime = 0.2;  // seconds a step takes

  // Steps of -1, 0 or 1 about x (pitch) and y (roll).
  void tilt(int pitchSteps, int rollSteps);
  double pitch() const { return pitch_; }
  double roll() const { return roll_; }

  // Gravity of a device lying face up turned by `pitch` and `roll`.
  static Acceleration gravityAt(double pitch, double roll);

 private:
  double pitch_ = 0;
  double roll_ = 0;
};

}  // namespace platform
