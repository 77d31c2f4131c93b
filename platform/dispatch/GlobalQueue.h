#pragma once
// The global queue: a small pool of worker threads (two to four) for background work and timer
// sources. Jobs start in the order they were queued and may run at the same time. Every job
// counts as an activity of the main loop until it has run (and what it captured is released), so
// tests driving the virtual clock wait for it and see what it posted. Destroying the queue lets
// running jobs finish, joins the workers and drops the jobs that have not started.
#include "platform/dispatch/RunLoop.h"

namespace platform {

class GlobalQueue {
 public:
  static GlobalQueue& shared();
  void async(Task task);

  GlobalQueue(const GlobalQueue&) = delete;
  GlobalQueue& operator=(const GlobalQueue&) = delete;
  ~GlobalQueue();

 private:
  friend struct SingletonAccess;
  GlobalQueue();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
