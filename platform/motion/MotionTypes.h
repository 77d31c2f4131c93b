#pragma once
// What the motion sensors measure. Rotation rates are radians per second about the device's
// axes; accelerations are in units of gravity (a device lying face up reads z = -1).
#include <string>

#include "platform/dispatch/Clock.h"

namespace platform {

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};
using RotationRate = Vector3;
using Acceleration = Vector3;

enum class MotionSensor { gyroscope, accelerometer, deviceMotion };

// Each sample carries the process clock's uptime at which it was taken.
struct GyroData {
  Seconds timestamp = 0;
  RotationRate rotationRate;
};

struct AccelerometerData {
  Seconds timestamp = 0;
  Acceleration acceleration;
};

// The fused motion: rotation rate, the gravity vector and the acceleration the user gives the
// device on top of gravity.
struct DeviceMotion {
  Seconds timestamp = 0;
  RotationRate rotationRate;
  Acceleration gravity;
  Acceleration userAcceleration;
};

struct MotionError {
  int code = 0;
  std::string localizedDescription;
  // "Error Code=<code> "<localized description>"", the form a log line shows.
  std::string description() const;
};

}  // namespace platform
