/*
 * Samples the simulated device on a timer and passes the results to the client's handler on the
 * client's queue. A tick collects the pending error and the current state, then queues a deliver
 * operation that calls the handler. Starting and stopping change generation_, and both steps give
 * up when the number they carry is no longer current. The handler runs without the mutex held, so
 * it may stop or restart the stream itself.
 */
#include "platform/motion/MotionStream.h"

#include <cmath>

#include "platform/dispatch/TimerSource.h"

namespace platform {

MotionStream::~MotionStream() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

Seconds MotionStream::effective(Seconds interval) {
  return std::isfinite(interval) && interval > kMinimumInterval ? interval : kMinimumInterval;
}

Seconds MotionStream::interval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

void MotionStream::setInterval(Seconds interval) {
  std::lock_guard lock(mutex_);
  // Kept as given: an interval of 0 reads back as 0 while the timer is set to 0.01.
  interval_ = interval;
  if (timer_) timer_->setTimer(effective(interval), effective(interval), 0);
}

bool MotionStream::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

void MotionStream::start(std::shared_ptr<OperationQueue> queue, Handler handler) {
  if (!queue || !handler || !MotionSimulation::shared().isAvailable(sensor_)) return;
  std::lock_guard lock(mutex_);
  stopLocked();
  queue_ = std::move(queue);
  handler_ = std::move(handler);
  active_ = true;
  // On a fresh stream this gives 2, since stopLocked above has counted too.
  const std::uint64_t generation = ++generation_;
  timer_ = TimerSource::create(DispatchQueue::global);
  timer_->setTimer(effective(interval_), effective(interval_), 0);
  // A shared reference here would let the stream's own timer keep it alive.
  std::weak_ptr<MotionStream> weak = shared_from_this();
  timer_->setEventHandler([weak, generation] {
    if (auto self = weak.lock()) self->tick(generation);
  });
  timer_->resume();
}

void MotionStream::stop() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

void MotionStream::stopLocked() {
  if (timer_) timer_->cancel();
  timer_.reset();
  queue_.reset();
  handler_ = nullptr;
  active_ = false;
  ++generation_;
}

void MotionStream::tick(std::uint64_t generation) {
  std::shared_ptr<OperationQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    queue = queue_;
  }
  MotionSimulation& device = MotionSimulation::shared();
  auto error = device.takeFailure(sensor_);
  // Sampled now rather than in deliver, so a busy queue delays the handler but not the moment the
  // sample describes.
  const MotionState state = device.stateNow();
  const Seconds timestamp = clock().uptime();
  queue->addOperation([self = shared_from_this(), generation, state, timestamp, error] {
    self->deliver(generation, state, timestamp, error);
  });
}

void MotionStream::deliver(std::uint64_t generation, const MotionState& state, Seconds timestamp,
                           const std::optional<MotionError>& error) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    // Copied because a stop may clear handler_ once the lock is released.
    handler = handler_;
  }
  if (error) handler(nullptr, timestamp, &*error);
  else handler(&state, timestamp, nullptr);
}

}  // namespace platform
