#include "platform/store/StoreThread.h"

#include <utility>

namespace platform {

StoreThread::StoreThread() : loop_(RunLoop::main()), thread_([this] { work(); }) {}

StoreThread::~StoreThread() { stop(); }

void StoreThread::async(Task task) {
  if (!task) return;
  Job job{std::move(task), loop_.beginActivity()};
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void StoreThread::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  dropped.swap(jobs_);
}

void StoreThread::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.task();
    // What the job captured goes first, then its activity ends: whatever it queued or posted is
    // in place before a waiting loop can see the job finished.
    job.task = nullptr;
    job.activity.end();
  }
}

}  // namespace platform
