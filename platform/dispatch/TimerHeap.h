#pragma once
// Pending timers ordered on (fire time, id); ids grow across the process, so equal fire times run
// in the order they were added and an id never names a timer of another heap. Not thread-safe:
// the owner guards it with its own lock, and destroys the tasks it takes out after unlocking.
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/RunLoop.h"

namespace platform {

// A timer counts as due this close to its fire time, so schedules computed along different
// additions of the same seconds (start + 2 * 120 against start + 120 + 120) agree.
inline constexpr Seconds kTimerSlack = 1e-6;

class TimerHeap {
 public:
  TimerId add(Seconds fireTime, Task task);
  // The task of a pending timer, taken out; empty when it already ran or was removed.
  Task remove(TimerId id);
  std::optional<Seconds> nextFireTime();
  bool hasDue(Seconds now) { return isDue(nextFireTime(), now); }
  // The tasks of the timers due at `now`, in order.
  std::vector<Task> takeDue(Seconds now);
  std::vector<Task> takeAll();

  static bool isDue(std::optional<Seconds> fireTime, Seconds now) {
    return fireTime && *fireTime <= now + kTimerSlack;
  }

 private:
  struct Entry {
    Seconds fireTime;
    TimerId id;
  };
  static bool later(const Entry& a, const Entry& b);
  void dropRemovedTop();

  std::vector<Entry> heap_;
  std::unordered_map<TimerId, Task> tasks_;
};

}  // namespace platform
