#pragma once
// The main run loop. Everything of the SDK runs on it; any thread may post to it.
//
// A turn swaps the ready queue out before draining it, so work posted while draining runs on the
// next turn. Timers are kept in a min-heap on (fire time, sequence). The host drives the loop:
// the demo calls run(); a game engine calls pump() once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/TaskOrigin.h"

namespace platform {

using Task = std::function<void()>;
using TimerId = std::uint64_t;

// Marks work in flight outside the loop (a network request, a job on the global queue) that will
// post back to it. While one lives, runUntil and runUntilIdle wait for it instead of jumping
// virtual time. Movable; ends when destroyed or end() is called.
class Activity {
 public:
  Activity() = default;
  Activity(Activity&&) noexcept;
  Activity& operator=(Activity&&) noexcept;
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;
  ~Activity();
  void end();

 private:
  friend class RunLoop;
  struct Counter;
  explicit Activity(std::shared_ptr<Counter> counter);
  std::shared_ptr<Counter> counter_;
  std::uint64_t serial_ = 0;
};

class RunLoop {
 public:
  // The main loop. Its thread (the main thread) is the one that first called main().
  static RunLoop& main();

  // Runs `task` on a later turn. Any thread. `origin` (the posting site by default) names the task
  // in the main loop's profile.
  void post(Task task, TaskOrigin origin = {});
  // Runs `fn(target)` on a later turn unless the target is gone by then. T comes from the target.
  template <class T>
  void post(const std::weak_ptr<T>& target, std::function<void(std::type_identity_t<T>&)> fn,
            TaskOrigin origin = {}) {
    post(
        [target, fn = std::move(fn)] {
          if (auto strong = target.lock()) fn(*strong);
        },
        std::move(origin));
  }
  // Runs `task` once `delay` seconds have passed on the process clock. Any thread.
  TimerId postAfter(Seconds delay, Task task, TaskOrigin origin = {});
  // Runs `task` once the process clock's uptime reaches `uptime`. Any thread.
  TimerId postAt(Seconds uptime, Task task, TaskOrigin origin = {});
  // Cancels a timer that has not fired; false when it already fired or was cancelled.
  bool cancel(TimerId id);

  // One turn: runs the tasks that are ready and the timers that are due, then returns at once.
  // Returns the number of tasks and timers run.
  std::size_t pump();
  // Turns until stop(), sleeping until work arrives or the next timer is due.
  void run();
  // Ends run() after its current turn; called while no run() is in progress, it ends the next
  // run() after its first turn. Any thread.
  void stop();

  bool isMainThread() const;

  Activity beginActivity();

  // --- Driving the loop from another event loop (the desktop's) ------------------------------
  // True when tasks are ready or a timer is due now.
  bool hasReadyWork() const;
  // The uptime at which the earliest timer is due, or nothing when no timer is set.
  std::optional<Seconds> nextTimerUptime() const;
  // Called after each post and each timer added, on the posting thread and outside the loop's
  // lock, so that the other loop wakes and pumps this one. Set it before other threads post.
  void setWakeHandler(std::function<void()> handler);

  // --- Driving the loop from tests ----------------------------------------------------------
  // Declares the activities in flight now held: they will not end by themselves (a fault server
  // keeps their replies on purpose), so the drivers below stop waiting for them and may jump
  // virtual time to the timers that end them, such as a request's time-out. Activities begun
  // later are waited for as usual. Without this, virtual time never jumps while a request is in
  // flight, however slow its reply: a slow reply is never timed out by a jump.
  void holdActivitiesInFlight();
  // Turns until nothing is ready and no activity is in flight (waiting for the activities in real
  // time; held ones do not count). Time does not move.
  void runUntilIdle();
  // runUntilIdle, then moves virtual time forward by `d`, stopping at each due timer in order to
  // run it and everything it causes. Ends with time advanced by exactly `d`.
  void fastForwardBy(Seconds d);
  // Turns until `done()` is true. When nothing is ready and no activity is in flight, jumps
  // virtual time to the next timer. Gives false when `limit` seconds of (virtual) time pass, when
  // nothing at all is left to happen, or after a real-time safety cap of two minutes. With the real
  // clock these drivers wait in real time instead of jumping (and cannot see the timer thread of
  // global-queue timer sources).
  bool runUntil(const std::function<bool()>& done, Seconds limit);

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

 private:
  friend struct SingletonAccess;
  RunLoop();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Shorthands for the main loop.
inline void postToMain(Task task, TaskOrigin origin = {}) { RunLoop::main().post(std::move(task), std::move(origin)); }
inline TimerId postToMainAfter(Seconds delay, Task task, TaskOrigin origin = {}) {
  return RunLoop::main().postAfter(delay, std::move(task), std::move(origin));
}
// Runs `task` on the main loop once every write queued on the persistence queue so far is durable
// (at once when nothing is queued and the caller is the main thread): for what may act only on a
// stored record. Nobody waits for the disk meanwhile; the wait is an activity of the main loop,
// so the test drivers see it.
void afterQueuedWrites(Task task, TaskOrigin origin = {});

}  // namespace platform
