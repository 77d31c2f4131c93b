#pragma once
// The thread that drives global-queue timer sources on the real clock: it runs each task at its
// fire time (uptime of the process clock). Tasks must be short; they hand real work to a queue.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/dispatch/TimerHeap.h"

namespace platform {

class TimerThread {
 public:
  static TimerThread& shared();
  TimerId scheduleAt(Seconds uptime, Task task);
  // False when the task already ran or was cancelled.
  bool cancel(TimerId id);

  TimerThread(const TimerThread&) = delete;
  TimerThread& operator=(const TimerThread&) = delete;
  ~TimerThread();

 private:
  friend struct SingletonAccess;
  TimerThread();
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  TimerHeap timers_;  // guarded by mutex_
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
