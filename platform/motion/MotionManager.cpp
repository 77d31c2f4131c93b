/*
 * Gives a client typed gyroscope, accelerometer and device-motion updates on top of three
 * independent MotionStream objects. A start call wraps the client's handler with adapt and hands
 * it to the stream together with the queue; for each update the wrapper converts the raw state
 * into the sensor's data type just before calling the client. Intervals, activity and stopping are
 * forwarded to the stream, while availability is asked of the shared MotionSimulation.
 */
#include "platform/motion/MotionManager.h"

#include "platform/motion/MotionSimulation.h"
#include "platform/motion/MotionStream.h"

namespace platform {

namespace {

// Adapts a typed handler to the stream's: `sample` turns the device's state into the sensor's data.
template <class Data, class Sample>
MotionStream::Handler adapt(std::function<void(const std::optional<Data>&, const std::optional<MotionError>&)> handler,
                            Sample sample) {
  // An empty handler must stay empty: MotionStream::start refuses one, but a lambda wrapped around
  // it would pass that check and throw std::bad_function_call at the first update.
  if (!handler) return nullptr;
  return [handler = std::move(handler), sample](const MotionState* state, Seconds timestamp, const MotionError* error) {
    // The stream passes a null state along with an error, so the error has to be tested before
    // state is dereferenced.
    if (error) handler(std::nullopt, *error);
    else handler(sample(*state, timestamp), std::nullopt);
  };
}

Acceleration minus(const Acceleration& a, const Acceleration& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// The streams are held by shared_ptr because MotionStream::start calls shared_from_this.
MotionManager::MotionManager()
    : gyro_(std::make_shared<MotionStream>(MotionSensor::gyroscope)),
      accelerometer_(std::make_shared<MotionStream>(MotionSensor::accelerometer)),
      deviceMotion_(std::make_shared<MotionStream>(MotionSensor::deviceMotion)) {}

// An operation already queued holds its own reference to its stream and can outlive the manager.
// Stopping makes it outdated, so it skips the handler. A handler that is already running is not
// waited for.
MotionManager::~MotionManager() {
  gyro_->stop();
  accelerometer_->stop();
  deviceMotion_->stop();
}

bool MotionManager::isGyroAvailable() const { return MotionSimulation::shared().isAvailable(MotionSensor::gyroscope); }
bool MotionManager::isGyroActive() const { return gyro_->isActive(); }
Seconds MotionManager::gyroUpdateInterval() const { return gyro_->interval(); }
void MotionManager::setGyroUpdateInterval(Seconds interval) { gyro_->setInterval(interval); }
void MotionManager::stopGyroUpdates() { gyro_->stop(); }

void MotionManager::startGyroUpdatesToQueue(std::shared_ptr<OperationQueue> queue, GyroHandler handler) {
  gyro_->start(std::move(queue), adapt(std::move(handler), [](const MotionState& s, Seconds t) {
    return GyroData{t, s.rotationRate};
  }));
}

bool MotionManager::isAccelerometerAvailable() const {
  return MotionSimulation::shared().isAvailable(MotionSensor::accelerometer);
}
bool MotionManager::isAccelerometerActive() const { return accelerometer_->isActive(); }
Seconds MotionManager::accelerometerUpdateInterval() const { return accelerometer_->interval(); }
void MotionManager::setAccelerometerUpdateInterval(Seconds interval) { accelerometer_->setInterval(interval); }
void MotionManager::stopAccelerometerUpdates() { accelerometer_->stop(); }

void MotionManager::startAccelerometerUpdatesToQueue(std::shared_ptr<OperationQueue> queue,
                                                     AccelerometerHandler handler) {
  accelerometer_->start(std::move(queue), adapt(std::move(handler), [](const MotionState& s, Seconds t) {
    // The reading still contains gravity; only device motion separates the two.
    return AccelerometerData{t, s.acceleration};
  }));
}

bool MotionManager::isDeviceMotionAvailable() const {
  return MotionSimulation::shared().isAvailable(MotionSensor::deviceMotion);
}
bool MotionManager::isDeviceMotionActive() const { return deviceMotion_->isActive(); }
Seconds MotionManager::deviceMotionUpdateInterval() const { return deviceMotion_->interval(); }
void MotionManager::setDeviceMotionUpdateInterval(Seconds interval) { deviceMotion_->setInterval(interval); }
void MotionManager::stopDeviceMotionUpdates() { deviceMotion_->stop(); }

void MotionManager::startDeviceMotionUpdatesToQueue(std::shared_ptr<OperationQueue> queue,
                                                    DeviceMotionHandler handler) {
  deviceMotion_->start(std::move(queue), adapt(std::move(handler), [](const MotionState& s, Seconds t) {
    // Gravity is taken as the face-up vector whatever the keyframe says, and the remainder counts
    // as the user's. An acceleration of (0.5, 0, -1) gives a userAcceleration of (0.5, 0, 0).
    const Acceleration gravity = MotionSimulation::kRestingGravity;
    return DeviceMotion{t, s.rotationRate, gravity, minus(s.acceleration, gravity)};
  }));
}

}  // namespace platform
