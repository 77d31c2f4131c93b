#pragma once
// The store's own thread: runs its jobs one after another in the order they were queued. Every
// job is an activity of the main loop until it has run (and what it captured is released), so
// tests driving the virtual clock wait for it and see what it caused.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dispatch/RunLoop.h"

namespace platform {

class StoreThread {
 public:
  StoreThread();
  ~StoreThread();
  StoreThread(const StoreThread&) = delete;
  StoreThread& operator=(const StoreThread&) = delete;

  // Queues `task`. Any thread; dropped once stop() has begun.
  void async(Task task);
  // Lets the running job finish, drops the jobs not started and joins the thread. Never from a
  // job of this thread.
  void stop();

 private:
  struct Job {
    Task task;
    Activity activity;
  };
  void work();

  RunLoop& loop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;   // guarded by mutex_
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace platform
