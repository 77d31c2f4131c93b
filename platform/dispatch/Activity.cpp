/*
 * Counts work in flight: construction takes a serial and raises `awaited`, and the first end(),
 * called directly, by assignment or by the destructor, signals the waiting loop.
 */
#include <utility>

#include "platform/dispatch/ActivityCounter.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

Activity::Activity(std::shared_ptr<Counter> counter) : counter_(std::move(counter)) {
  std::lock_guard lock(counter_->mutex);
  serial_ = counter_->nextSerial++;
  ++counter_->awaited;
}

Activity::Activity(Activity&& other) noexcept : counter_(std::move(other.counter_)), serial_(other.serial_) {}

Activity& Activity::operator=(Activity&& other) noexcept {
  if (this != &other) {
    end();
    counter_ = std::move(other.counter_);
    serial_ = other.serial_;
  }
  return *this;
}

Activity::~Activity() { end(); }

void Activity::end() {
  const std::shared_ptr<Counter> counter = std::move(counter_);
  if (!counter) return;
  {
    std::lock_guard lock(counter->mutex);
    // Held serials already left the count when it was set to 0; lowering it again would wrap the
    // unsigned value.
    if (serial_ >= counter->heldBelow) --counter->awaited;
  }
  counter->wake.notify_all();
}

}  // namespace platform
