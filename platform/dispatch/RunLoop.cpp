/*
 * Runs posted tasks and due timers in turns, and lets tests drive the same turns. post() and
 * postAt() queue work under the mutex shared with the activities and signal whoever waits; pump()
 * takes what is ready and runs it unlocked. run() sleeps between pumps, while runUntilIdle(),
 * fastForwardBy() and runUntil() also wait for activities, the last two through Impl::drive, which
 * moves a virtual clock from timer to timer.
 */
#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/ActivityCounter.h"
#include "platform/dispatch/MainLoopProfile.h"
#include "platform/dispatch/TimerHeap.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/ProcessSingleton.h"

namespace platform {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// The test drivers give up after this much real time, whatever the virtual clock says.
constexpr std::chrono::seconds kSafetyCap{120};
// Keeps a very distant fire time from overflowing the conversion to clock ticks. Waking early is
// harmless because the loops look at the timers again: a timer 200,000 s away is waited for in
// steps of 86,400, 86,400 and 27,200 s.
constexpr Seconds kLongestWait = 86'400;

// The real moment at which the process clock reaches `uptime`, as far as one can tell now.
SteadyTime steadyAt(Seconds uptime) {
  const Seconds wait = std::clamp(uptime - clock().uptime(), Seconds{0}, kLongestWait);
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<Seconds>(wait));
}

Seconds nonNegative(Seconds d) { return d > 0 ? d : 0; }  // NaN gives 0 too

void runAll(std::vector<Task>& tasks) {
  for (Task& task : tasks) {
    task();
    task = nullptr;  // what the task captured goes before the next one runs
  }
}

}  // namespace

struct RunLoop::Impl {
  const std::shared_ptr<Activity::Counter> sync = std::make_shared<Activity::Counter>();
  // Whichever thread creates the loop counts as the main thread, so the first RunLoop::main() call
  // must come from it.
  const std::thread::id mainThread = std::this_thread::get_id();
  // Guarded by sync->mutex.
  std::vector<Task> ready;
  TimerHeap timers;
  bool stopRequested = false;
  std::shared_ptr<const std::function<void()>> wakeHandler;

  // Tells the other event loop, if one drives this loop, that work has arrived.
  void wakeDriver(std::unique_lock<std::mutex>& lock) {
    // The copy keeps the handler alive if setWakeHandler() replaces it meanwhile. It is called
    // unlocked so that it may call back into the loop, whose mutex is not recursive.
    auto handler = wakeHandler;
    lock.unlock();
    if (handler) (*handler)();
  }

  std::unique_lock<std::mutex> lock() const { return std::unique_lock(sync->mutex); }
  bool hasWork() { return !ready.empty() || timers.hasDue(clock().uptime()); }
  void waitForActivity(std::unique_lock<std::mutex>& lock, SteadyTime until) {
    sync->wake.wait_until(lock, until, [this] { return !ready.empty() || sync->awaited == 0; });
  }
  bool drive(RunLoop& loop, const std::function<bool()>& done, Seconds deadline, bool endWhenNothingLeft);
};

RunLoop& RunLoop::main() { return processSingleton<RunLoop>(); }

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop::~RunLoop() {
  std::vector<Task> ready;
  std::vector<Task> timers;
  {
    auto lock = impl_->lock();
    ready.swap(impl_->ready);
    timers = impl_->timers.takeAll();
  }
  // Pending work is dropped here, outside the lock.
}

void RunLoop::post(Task task, TaskOrigin origin) {
  if (!task) return;
  if (MainLoopProfile::isRecording()) task = MainLoopProfile::measured(std::move(task), std::move(origin));
  auto lock = impl_->lock();
  impl_->ready.push_back(std::move(task));
  impl_->sync->wake.notify_all();
  impl_->wakeDriver(lock);
}

TimerId RunLoop::postAfter(Seconds delay, Task task, TaskOrigin origin) {
  return postAt(clock().uptime() + nonNegative(delay), std::move(task), std::move(origin));
}

TimerId RunLoop::postAt(Seconds uptime, Task task, TaskOrigin origin) {
  if (!task) return 0;
  if (MainLoopProfile::isRecording()) task = MainLoopProfile::measured(std::move(task), origin.asTimer());
  // NaN compares false with everything and would have no place in the timers' order, so it becomes
  // a timer due now.
  if (std::isnan(uptime)) uptime = clock().uptime();
  auto lock = impl_->lock();
  const TimerId id = impl_->timers.add(uptime, std::move(task));
  impl_->sync->wake.notify_all();
  impl_->wakeDriver(lock);
  return id;
}

bool RunLoop::cancel(TimerId id) {
  Task task;
  {
    auto lock = impl_->lock();
    // The removed task is destroyed after the lock is released, since destructors of what it
    // captured may call the loop. An empty task means there was nothing to cancel.
    task = impl_->timers.remove(id);
  }
  return static_cast<bool>(task);
}

std::size_t RunLoop::pump() {
  std::vector<Task> batch;
  std::vector<Task> due;
  {
    auto lock = impl_->lock();
    // Work posted by the tasks below waits for the next pump, so a task that posts itself again
    // cannot keep this one from returning. Posted tasks run before due timers.
    batch.swap(impl_->ready);
    due = impl_->timers.takeDue(clock().uptime());
  }
  runAll(batch);
  runAll(due);
  return batch.size() + due.size();
}

void RunLoop::run() {
  for (;;) {
    pump();
    auto lock = impl_->lock();
    // Clearing the request lets run() be called again. A stop() made before run() still allows one
    // pump.
    if (std::exchange(impl_->stopRequested, false)) return;
    // Checked under the lock that the waits below release, so a post cannot slip in unnoticed
    // between check and sleep. A spurious wake-up only costs an empty turn.
    if (impl_->hasWork()) continue;
    if (const auto next = impl_->timers.nextFireTime()) {
      impl_->sync->wake.wait_until(lock, steadyAt(*next));
    } else {
      impl_->sync->wake.wait(lock);
    }
  }
}

void RunLoop::stop() {
  auto lock = impl_->lock();
  impl_->stopRequested = true;
  impl_->sync->wake.notify_all();
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

Activity RunLoop::beginActivity() { return Activity(impl_->sync); }

bool RunLoop::hasReadyWork() const {
  auto lock = impl_->lock();
  return impl_->hasWork();
}

std::optional<Seconds> RunLoop::nextTimerUptime() const {
  auto lock = impl_->lock();
  return impl_->timers.nextFireTime();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  auto shared = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
  auto lock = impl_->lock();
  impl_->wakeHandler = std::move(shared);
}

void RunLoop::holdActivitiesInFlight() {
  auto lock = impl_->lock();
  // With serials 0 to 4 handed out, heldBelow becomes 5: those five no longer count when they end,
  // while the next activity, serial 5, is awaited as usual.
  impl_->sync->heldBelow = impl_->sync->nextSerial;
  impl_->sync->awaited = 0;
  impl_->sync->wake.notify_all();
}

void RunLoop::runUntilIdle() {
  const SteadyTime cap = std::chrono::steady_clock::now() + kSafetyCap;
  for (;;) {
    pump();
    auto lock = impl_->lock();
    // Only timers already due count as work, so later ones stay pending and virtual time does not
    // move.
    if (impl_->hasWork()) {
      if (std::chrono::steady_clock::now() >= cap) return;
      continue;
    }
    if (impl_->sync->awaited == 0 || std::chrono::steady_clock::now() >= cap) return;
    impl_->waitForActivity(lock, cap);
  }
}

void RunLoop::fastForwardBy(Seconds d) {
  // With a condition that is never true and no early end, time advances the full distance even
  // when no timer is pending.
  impl_->drive(*this, [] { return false; }, clock().uptime() + nonNegative(d), false);
}

bool RunLoop::runUntil(const std::function<bool()>& done, Seconds limit) {
  if (done()) return true;
  return impl_->drive(*this, done, clock().uptime() + nonNegative(limit), true);
}

// Turns until `done()` or the deadline (uptime). Whenever a turn leaves nothing ready, it waits for
// the activities in flight; once none is left it jumps virtual time to the next timer, or with the
// real clock waits for it.
bool RunLoop::Impl::drive(RunLoop& loop, const std::function<bool()>& done, Seconds deadline,
                          bool endWhenNothingLeft) {
  const SteadyTime cap = std::chrono::steady_clock::now() + kSafetyCap;
  for (;;) {
    loop.pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= cap) return false;
    auto lock = this->lock();
    if (hasWork()) continue;
    auto* virt = dynamic_cast<VirtualClock*>(&clock());
    if (!virt && clock().uptime() >= deadline) return false;
    const auto next = timers.nextFireTime();
    if (sync->awaited > 0) {
      // While an activity runs, virtual time stands still, as its job may yet post work for the
      // present moment. Real time passes anyway, so there the wait also ends at the next timer or
      // the deadline.
      waitForActivity(lock, virt ? cap : std::min(cap, steadyAt(std::min(deadline, next.value_or(deadline)))));
      continue;
    }
    if (!next && endWhenNothingLeft) return false;
    if (virt) {
      // Released first because done() is the caller's code and may use the loop.
      lock.unlock();
      // From uptime 10 with deadline 15, a timer at 12 moves the clock to 12 and the next turn can
      // run it; a timer at 20 stays pending, and the clock stops at 15. A timer within kTimerSlack
      // past the deadline does not end the drive, but the clock still goes no further than the
      // deadline.
      if (!next || *next > deadline + kTimerSlack) {
        virt->advanceTo(deadline);
        return done();
      }
      virt->advanceTo(std::min(*next, deadline));
      continue;
    }
    sync->wake.wait_until(lock, std::min(cap, steadyAt(std::min(deadline, next.value_or(deadline)))));
  }
}

void afterQueuedWrites(Task task, TaskOrigin origin) {
  RunLoop& loop = RunLoop::main();
  // Here the task runs before this call returns; otherwise it runs in a later turn of the loop, so
  // callers must cope with both orders.
  if (loop.isMainThread() && PersistenceQueue::shared().isIdle()) {
    task();
    return;
  }
  // Begun before the hand-over so that the drivers see no idle gap between the writes finishing
  // and the post. It is shared because Activity can only be moved, while std::function needs a
  // copyable closure.
  auto activity = std::make_shared<Activity>(loop.beginActivity());
  PersistenceQueue::shared().afterQueuedWrites(
      [&loop, activity, task = std::move(task), origin = std::move(origin)]() mutable {
        loop.post(
            [activity, task = std::move(task)] {
              task();
              // Ends the activity for every holder of the shared pointer, even if the queue's
              // closure still exists.
              activity->end();
            },
            std::move(origin));
      });
}

}  // namespace platform
