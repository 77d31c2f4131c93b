#include "platform/dispatch/GlobalQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/ProcessSingleton.h"

namespace platform {

namespace {

struct Job {
  Task task;
  Activity activity;
};

unsigned workerCount() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }

}  // namespace

struct GlobalQueue::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;  // guarded by mutex
  bool stopping = false;
  std::vector<std::thread> workers;

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job.task();
      // What the task captured goes first, then the activity ends: whatever it posted is queued
      // before a waiting loop can see the job finished.
      job.task = nullptr;
      job.activity.end();
    }
  }
};

GlobalQueue& GlobalQueue::shared() {
  // The main loop is created first so that a reset destroys it after the workers have stopped.
  RunLoop::main();
  return processSingleton<GlobalQueue>();
}

GlobalQueue::GlobalQueue() : impl_(std::make_unique<Impl>()) {
  for (unsigned i = 0; i < workerCount(); ++i) impl_->workers.emplace_back([impl = impl_.get()] { impl->work(); });
}

GlobalQueue::~GlobalQueue() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  for (std::thread& worker : impl_->workers) worker.join();
  std::lock_guard lock(impl_->mutex);
  dropped.swap(impl_->jobs);
}

void GlobalQueue::async(Task task) {
  if (!task) return;
  Job job{std::move(task), RunLoop::main().beginActivity()};
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopping) return;
    impl_->jobs.push_back(std::move(job));
  }
  impl_->wake.notify_one();
}

}  // namespace platform
