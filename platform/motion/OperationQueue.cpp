/*
 * Runs operations in the order they were added, on the main run loop for the main queue and on the
 * shared global queue for others. The latter collect in a Serial, whose drain job is launched by
 * the first add that finds none at work.
 */
#include "platform/motion/OperationQueue.h"

#include <deque>
#include <mutex>

#include "platform/dispatch/GlobalQueue.h"

namespace platform {

// The pending operations and whether a worker is draining them; one drain job at a time keeps
// the queue serial.
struct OperationQueue::Serial : std::enable_shared_from_this<Serial> {
  std::mutex mutex;
  std::deque<Task> pending;
  bool draining = false;

  void add(Task operation) {
    {
      std::lock_guard lock(mutex);
      pending.push_back(std::move(operation));
      if (draining) return;
      draining = true;
    }
    GlobalQueue::shared().async([self = shared_from_this()] { self->drain(); });
  }

  void drain() {
    for (;;) {
      Task next;
      {
        std::lock_guard lock(mutex);
        if (pending.empty()) {
          // Cleared under the same lock as the emptiness test; otherwise an add in between could
          // rely on a drain that is about to end, leaving its operation stranded.
          draining = false;
          return;
        }
        next = std::move(pending.front());
        pending.pop_front();
      }
      // Runs unlocked, so an operation may add others to this queue.
      next();
    }
  }
};

OperationQueue::OperationQueue() : serial_(std::make_shared<Serial>()) {}
OperationQueue::OperationQueue(MainTag) : main_(true) {}
OperationQueue::~OperationQueue() = default;

std::shared_ptr<OperationQueue> OperationQueue::mainQueue() {
  static const std::shared_ptr<OperationQueue> queue(new OperationQueue(MainTag{}));
  return queue;
}

void OperationQueue::addOperation(Task operation) {
  if (!operation) return;
  if (main_) RunLoop::main().post(std::move(operation));
  else serial_->add(std::move(operation));
}

}  // namespace platform
