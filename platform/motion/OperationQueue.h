#pragma once
// A serial queue of operations: each runs after the one before has finished, in the order they
// were added. The main queue runs them on the main run loop; any other queue on the global
// queue's workers (so tests driving the virtual clock wait for them). Thread-safe; operations
// already added run even when the last reference to the queue is dropped.
#include <memory>

#include "platform/dispatch/RunLoop.h"

namespace platform {

class OperationQueue {
 public:
  // A queue on the global queue's workers.
  OperationQueue();
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // The queue of the main run loop.
  static std::shared_ptr<OperationQueue> mainQueue();
  bool isMainQueue() const { return main_; }
  void addOperation(Task operation);

 private:
  struct Serial;
  struct MainTag {};
  explicit OperationQueue(MainTag);
  bool main_ = false;
  std::shared_ptr<Serial> serial_;
};

}  // namespace platform
