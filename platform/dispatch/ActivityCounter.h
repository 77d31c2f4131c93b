#pragma once
// The lock and wake-up signal of the main loop, shared with its activities. One lock guards both
// the loop's queues and the count of activities in flight, so a waiting loop sees a post that was
// made before an activity ended, or the end itself, and never misses both. Activities keep it
// alive: one that ends after the loop is gone touches nothing freed.
//
// Activities are numbered as they begin. Those numbered below `heldBelow` were declared held (a
// test's fault server keeps their replies on purpose): the drivers do not wait for them.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/dispatch/RunLoop.h"

namespace platform {

struct Activity::Counter {
  std::mutex mutex;
  std::condition_variable wake;  // on every post, new timer, stop and activity end
  // Guarded by mutex.
  std::size_t awaited = 0;  // activities alive and not held
  std::uint64_t nextSerial = 0;
  std::uint64_t heldBelow = 0;
};

}  // namespace platform
