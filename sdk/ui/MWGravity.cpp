/*
 * Carries motion samples from the sensor queue to the main thread. A start method checks its
 * sensor, sets the interval and registers a handler on _queue; the handler copies the sample and
 * passes it to toMain, and the main-thread step stores the callback and calls it with three
 * floats. The streams share one motion manager, one queue and one interval, so stop() ends them
 * for every user of the shared object.
 */
#include "sdk/ui/MWGravity.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/BindWeak.h"

namespace keltar {

MWGravity& MWGravity::sharedGravity() { return platform::processSingleton<MWGravity>(); }

// Called by the constructor, so manager_ and _queue exist before a start method or stop()
// dereferences them.
void MWGravity::configGravity() {
  manager_ = std::make_unique<platform::MotionManager>();
  _queue = std::make_shared<platform::OperationQueue>();
}

// The callback is kept on the main thread, with the sample it came with, so the fields are only
// ever touched there.
void MWGravity::toMain(std::function<void(MWGravity&)> update) {
  // weak_from_this() gives an empty pointer unless a shared_ptr owns this object, so an instance
  // made any other way would have nothing to post for.
  platform::RunLoop::main().post(weak_from_this(), std::move(update));
}

void MWGravity::startGyroUpdatesBlock(Callback callback) {
  if (!manager_->isGyroAvailable()) {
    platform::log("设备没有重力感应");
    return;
  }
  manager_->setGyroUpdateInterval(timeInterval_);
  manager_->startGyroUpdatesToQueue(_queue, platform::bindWeak(this, [callback](MWGravity& self, const auto& data,
                                                                                 const auto& error) {
    // Returning here keeps `*data` below from being read on an update that brought an error.
    if (error) {
      self.manager_->stopGyroUpdates();
      platform::log("gryerror:" + error->description());
      return;
    }
    // The closure takes its own copy of the sample, because the main thread may run it after the
    // handler and its `data` argument are gone.
    self.toMain([callback, sample = *data](MWGravity& me) {
      if (!me.manager_->isGyroActive()) return;  // stopped since the sample was taken
      // Stored right before gyroUpdate reads it, so a sample goes to the callback its stream was
      // started with.
      me._completeBlockGyro = callback;
      me.gyroUpdate(sample);
    });
  }));
}

// Takes the same path as the gyro stream, but with its own active check and callback field, so an
// error here stops only the accelerometer.
void MWGravity::startAccelerometerUpdatesBlock(Callback callback) {
  if (!manager_->isAccelerometerAvailable()) {
    platform::log("设备没有加速器");
    return;
  }
  manager_->setAccelerometerUpdateInterval(timeInterval_);
  manager_->startAccelerometerUpdatesToQueue(_queue, platform::bindWeak(this, [callback](MWGravity& self, const auto& data,
                                                                                 const auto& error) {
    if (error) {
      self.manager_->stopAccelerometerUpdates();
      platform::log(error->localizedDescription);
      return;
    }
    self.toMain([callback, sample = *data](MWGravity& me) {
      if (!me.manager_->isAccelerometerActive()) return;  // stopped since the sample was taken
      me._completeBlockAccelerometer = callback;
      me.accelerometerUpdate(sample);
    });
  }));
}

void MWGravity::startDeviceMotionUpdatesBlock(Callback callback) {
  // A missing sensor ends the call without a log line here, unlike in the two other start methods.
  if (!manager_->isDeviceMotionAvailable()) return;
  manager_->setDeviceMotionUpdateInterval(timeInterval_);
  manager_->startDeviceMotionUpdatesToQueue(_queue, platform::bindWeak(this, [callback](MWGravity& self, const auto& data,
                                                                                 const auto& error) {
    if (error) {
      self.manager_->stopDeviceMotionUpdates();
      platform::log(error->localizedDescription);
      return;
    }
    self.toMain([callback, sample = *data](MWGravity& me) {
      if (!me.manager_->isDeviceMotionActive()) return;  // stopped since the sample was taken
      me._completeBlockDeviceMotion = callback;
      me.deviceMotionUpdate(sample);
    });
  }));
}

void MWGravity::stop() {
  // Stopping also makes the active checks in toMain's closures fail, so samples already posted are
  // dropped instead of arriving after stop(). The stored callbacks stay in their fields.
  manager_->stopAccelerometerUpdates();
  manager_->stopGyroUpdates();
  manager_->stopDeviceMotionUpdates();
}

namespace {

// Calling an empty std::function would throw, so a stream started without a callback runs with its
// samples ignored.
void call(const MWGravity::Callback& callback, const platform::Vector3& v) {
  if (callback) callback(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

}  // namespace

void MWGravity::gyroUpdate(const platform::GyroData& data) { call(_completeBlockGyro, data.rotationRate); }

void MWGravity::accelerometerUpdate(const platform::AccelerometerData& data) {
  call(_completeBlockAccelerometer, data.acceleration);
}

void MWGravity::deviceMotionUpdate(const platform::DeviceMotion& motion) {
  call(_completeBlockDeviceMotion, motion.rotationRate);
}

}  // namespace keltar
