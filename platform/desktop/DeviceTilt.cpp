/*
 * Keeps a clamped pitch and roll, and plays each change as two motion samples: turning at the old
 * gravity, then rest at the new one.
 */
#include "platform/desktop/DeviceTilt.h"

#include <algorithm>
#include <cmath>

#include "platform/motion/MotionSimulation.h"

namespace platform {

Acceleration DeviceTilt::gravityAt(double pitch, double roll) {
  return {std::sin(roll) * std::cos(pitch), -std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

void DeviceTilt::tilt(int pitchSteps, int rollSteps) {
  const double pitch = std::clamp(pitch_ + pitchSteps * kStep, -kLimit, kLimit);
  const double roll = std::clamp(roll_ + rollSteps * kStep, -kLimit, kLimit);
  // Rates use the clamped angles: a step up from 0.75 stops at 0.8, giving 0.05 / 0.2 = 0.25
  // rad/s, and at the limit the rate is 0.
  const RotationRate turning{(pitch - pitch_) / kTurnTime, (roll - roll_) / kTurnTime, 0};
  const Acceleration from = gravityAt(pitch_, roll_);
  const Acceleration to = gravityAt(pitch, roll);
  pitch_ = pitch;
  roll_ = roll;
  MotionSimulation::shared().play({{0, turning, from}, {kTurnTime, {}, to}});
}

}  // namespace platform
