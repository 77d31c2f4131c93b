#pragma once
// The global queue: a small pool of worker threads for background work and timer sources.
// Every job counts as an activity of the main loop until it has run, so tests driving the
// virtual clock wait for it.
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
