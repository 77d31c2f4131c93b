/*
 * Runs tasks at set uptimes on one thread that sleeps until the earliest is near. scheduleAt and
 * cancel change the shared heap under the mutex, and scheduleAt also wakes the thread to recompute
 * its wait. work takes due tasks out under the lock and runs them without it.
 */
#include "platform/dispatch/TimerThread.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/foundation/ProcessSingleton.h"

namespace platform {

TimerThread& TimerThread::shared() {
  // Its tasks use the global queue, so that is created first and a reset destroys it later.
  GlobalQueue::shared();
  return processSingleton<TimerThread>();
}

// thread_ is declared last, so the mutex, heap and flag exist before work uses them.
TimerThread::TimerThread() : thread_([this] { work(); }) {}

TimerThread::~TimerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Declared before the lock and so destroyed after it: what the dropped tasks hold is released
  // with the mutex free.
  std::vector<Task> dropped;
  std::lock_guard lock(mutex_);
  dropped = timers_.takeAll();
}

TimerId TimerThread::scheduleAt(Seconds uptime, Task task) {
  if (!task) return 0;
  TimerId id = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return 0;
    id = timers_.add(uptime, std::move(task));
  }
  wake_.notify_all();
  return id;
}

bool TimerThread::cancel(TimerId id) {
  Task task;
  {
    std::lock_guard lock(mutex_);
    task = timers_.remove(id);
  }
  return static_cast<bool>(task);
}

void TimerThread::work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto next = timers_.nextFireTime();
    if (!next) {
      wake_.wait(lock);
      continue;
    }
    const Seconds wait = *next - clock().uptime();
    if (wait > kTimerSlack) {
      const Seconds capped = std::min(wait, Seconds{86'400});
      // The cap splits long waits: 200000 s become 86400, 86400 and 27200, measured anew each
      // time.
      wake_.wait_for(lock, std::chrono::duration<Seconds>(capped));
      continue;
    }
    std::vector<Task> due = timers_.takeDue(clock().uptime());
    // A task may call scheduleAt or cancel, which lock this same mutex.
    lock.unlock();
    for (Task& task : due) {
      task();
      task = nullptr;
    }
    lock.lock();
  }
}

}  // namespace platform
