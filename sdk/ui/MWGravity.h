#pragma once
// The device's motion sensors behind one shared object: each stream hands the three axis values
// of every sample to its callback on the main thread. A missing sensor or a sensor error is only
// logged; the failed stream stops.
#include <functional>
#include <memory>

#include "platform/motion/MotionManager.h"

namespace platform {
struct SingletonAccess;
}

namespace keltar {

class MWGravity : public std::enable_shared_from_this<MWGravity> {
 public:
  using Callback = std::function<void(float x, float y, float z)>;

  static MWGravity& sharedGravity();

  // Rotation rates.
  void startGyroUpdatesBlock(Callback callback);
  // Accelerations.
  void startAccelerometerUpdatesBlock(Callback callback);
  // The fused motion's rotation rates.
  void startDeviceMotionUpdatesBlock(Callback callback);
  // Ends all three streams.
  void stop();

  // Seconds between samples, handed to a stream when it starts; 0 until set.
  float timeInterval() const { return timeInterval_; }
  void setTimeInterval(float seconds) { timeInterval_ = seconds; }
  platform::MotionManager& manager() { return *manager_; }

  MWGravity(const MWGravity&) = delete;
  MWGravity& operator=(const MWGravity&) = delete;

 private:
  friend struct platform::SingletonAccess;
  MWGravity() { configGravity(); }
  void configGravity();
  // On the main thread: the kept callback gets the sample.
  void gyroUpdate(const platform::GyroData& data);
  void accelerometerUpdate(const platform::AccelerometerData& data);
  void deviceMotionUpdate(const platform::DeviceMotion& motion);
  // Hands `update` to the main thread, for this object while it lives.
  void toMain(std::function<void(MWGravity&)> update);

  std::shared_ptr<platform::OperationQueue> _queue;
  Callback _completeBlockGyro;
  Callback _completeBlockAccelerometer;
  Callback _completeBlockDeviceMotion;
  float timeInterval_ = 0;
  std::unique_ptr<platform::MotionManager> manager_;
};

}  // namespace keltar
