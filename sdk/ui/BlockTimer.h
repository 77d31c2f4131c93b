#pragma once
// A run-loop timer that calls a callback instead of a target. The timer keeps only the callback,
// so whatever the callback captures weakly is never kept alive by the timer. While a firing is
// due, the run loop holds the timer; it lets go when the timer is paused, invalidated or (without
// repeats) has fired. Fire dates are on the process clock's uptime. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"

namespace keltar {

class BlockTimer : public std::enable_shared_from_this<BlockTimer> {
 public:
  using Block = std::function<void(BlockTimer& timer)>;

  // A timer on the main run loop that calls `block` with itself every `interval` seconds (once
  // without `repeats`). A repeating interval below 0.1 ms counts as 0.1 ms.
  static std::shared_ptr<BlockTimer> kd_scheduledTimerWithTimeInterval(platform::Seconds interval, bool repeats,
                                                                       Block block);
  // Calls the timer's callback, if any, with the timer.
  static void timeFired(BlockTimer& timer);

  // Postpones the next firing without end (while valid).
  void pause();
  // Fires on the next turn of the run loop, then keeps the interval from there (while valid).
  void resume();
  // Fires `interval` seconds from now (while valid).
  void resumeWithTimeInterval(platform::Seconds interval);
  // Stops the timer for good and lets go of the callback.
  void invalidate();

  bool isValid() const { return valid_; }
  platform::Seconds timeInterval() const { return interval_; }
  // The uptime of the next firing; infinity while paused.
  platform::Seconds fireDate() const { return fireDate_; }

  BlockTimer(platform::Seconds interval, bool repeats, Block block);
  BlockTimer(const BlockTimer&) = delete;
  BlockTimer& operator=(const BlockTimer&) = delete;

 private:
  void setFireDate(platform::Seconds uptime);
  void schedule();
  void unschedule();
  void fire();

  platform::Seconds interval_;
  bool repeats_;
  // Shared so that a firing keeps the callback alive while it runs, even if it invalidates the timer.
  std::shared_ptr<const Block> userInfo_;
  bool valid_ = true;
  platform::Seconds fireDate_ = 0;
  std::uint64_t pending_ = 0;
};

}  // namespace keltar
