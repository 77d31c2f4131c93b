#pragma once
// The lock and wake-up signal of the main loop, shared with its activities. One lock guards both
// the loop's queues and the count of activities in flight, so a waiting loop sees a post that was
// made before an activity ended, or the end itself, and never misses both. Activities keep it
// alive: one that ends after the loop is gone touches nothing freed.
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/dispatch/RunLoop.h"

namespace platform {

struct Activity::Counter {
  std::mutex mutex;
  std::condition_variable wake;  // on every post, new timer, stop and activity end
  std::size_t inFlight = 0;      // guarded by mutex
};

}  // namespace platform
