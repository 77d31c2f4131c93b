#pragma once
// The motion service of one client: gyroscope, accelerometer and device-motion updates from the
// device's sensors (the simulated ones, MotionSimulation.h), each with its availability, update
// interval (seconds; 0.01 at the shortest) and a handler run on an operation queue for every
// sample or error. Starting a stream that runs replaces its queue and handler; a sensor that is
// not available never calls its handler. Destroying the manager stops its streams.
// Thread-safe.
#include <functional>
#include <memory>
#include <optional>

#include "platform/motion/MotionTypes.h"
#include "platform/motion/OperationQueue.h"

namespace platform {

class MotionStream;

class MotionManager {
 public:
  using GyroHandler = std::function<void(const std::optional<GyroData>&, const std::optional<MotionError>&)>;
  using AccelerometerHandler =
      std::function<void(const std::optional<AccelerometerData>&, const std::optional<MotionError>&)>;
  using DeviceMotionHandler = std::function<void(const std::optional<DeviceMotion>&, const std::optional<MotionError>&)>;

  MotionManager();
  ~MotionManager();
  MotionManager(const MotionManager&) = delete;
  MotionManager& operator=(const MotionManager&) = delete;

  bool isGyroAvailable() const;
  bool isGyroActive() const;
  Seconds gyroUpdateInterval() const;
  void setGyroUpdateInterval(Seconds interval);
  void startGyroUpdatesToQueue(std::shared_ptr<OperationQueue> queue, GyroHandler handler);
  void stopGyroUpdates();

  bool isAccelerometerAvailable() const;
  bool isAccelerometerActive() const;
  Seconds accelerometerUpdateInterval() const;
  void setAccelerometerUpdateInterval(Seconds interval);
  void startAccelerometerUpdatesToQueue(std::shared_ptr<OperationQueue> queue, AccelerometerHandler handler);
  void stopAccelerometerUpdates();

  bool isDeviceMotionAvailable() const;
  bool isDeviceMotionActive() const;
  Seconds deviceMotionUpdateInterval() const;
  void setDeviceMotionUpdateInterval(Seconds interval);
  void startDeviceMotionUpdatesToQueue(std::shared_ptr<OperationQueue> queue, DeviceMotionHandler handler);
  void stopDeviceMotionUpdates();

 private:
  std::shared_ptr<MotionStream> gyro_;
  std::shared_ptr<MotionStream> accelerometer_;
  std::shared_ptr<MotionStream> deviceMotion_;
};

}  // namespace platform
