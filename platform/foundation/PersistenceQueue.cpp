/*
 * Runs file writes and actions one at a time on a worker thread. write and afterQueuedWrites put
 * entries in a deque under the mutex and wake run, which takes them from the front and performs
 * each with the mutex released, so callbacks may queue more work. busy covers the entry already
 * taken off, so idle means an empty deque and busy false. The destructor sets stopping and joins
 * the worker, which returns once the deque is drained.
 */
#include "platform/foundation/PersistenceQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

// A file write, or an action waiting for the writes before it (no path).
struct Entry {
  std::string path;
  Bytes data;
  unsigned mode = 0644;
  std::vector<PersistenceQueue::WriteDone> done;
  std::function<void()> action;
};

}  // namespace

struct PersistenceQueue::Impl {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  // Guarded by mutex.
  std::deque<Entry> entries;
  bool busy = false;  // the worker holds an entry taken off the queue
  bool stopping = false;
  BeforeRename beforeRename;
  std::thread worker;

  void run();
  void perform(Entry& entry);
};

void PersistenceQueue::Impl::run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !entries.empty(); });
    if (entries.empty()) return;  // stopping with nothing left
    Entry entry = std::move(entries.front());
    entries.pop_front();
    // Once the queue is going away it still finishes the writes, but acts on nothing more.
    const bool dropped = stopping && entry.action;
    // Set before the lock is released; otherwise isIdle could report true while the entry is still
    // being written.
    busy = true;
    lock.unlock();
    if (!dropped) perform(entry);
    entry = Entry{};  // what it captured goes outside the lock
    lock.lock();
    busy = false;
    if (entries.empty()) idle.notify_all();
  }
}

void PersistenceQueue::Impl::perform(Entry& entry) {
  if (entry.action) {
    entry.action();
    return;
  }
  BeforeRename hook;
  {
    std::lock_guard lock(mutex);
    // Copied so that the hook runs unlocked and can be replaced meanwhile.
    hook = beforeRename;
  }
  std::function<void()> beforeThisRename;
  if (hook) beforeThisRename = [&] { hook(entry.path, entry.data); };
  const bool written = writeFileAtomically(entry.path, entry.data, entry.mode, beforeThisRename);
  if (!written) log(LogLevel::error, "PersistenceQueue: cannot write " + entry.path);
  // A merged entry carries one callback slot per write call, and each set one gets the result of
  // the single write.
  for (const WriteDone& done : entry.done) {
    if (done) done(written);
  }
}

PersistenceQueue& PersistenceQueue::shared() { return processSingleton<PersistenceQueue>(); }

PersistenceQueue::PersistenceQueue() : impl_(std::make_unique<Impl>()) {
  impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

PersistenceQueue::~PersistenceQueue() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->worker.join();
}

void PersistenceQueue::write(const std::string& path, Bytes data, unsigned mode, WriteDone done) {
  std::lock_guard lock(impl_->mutex);
  std::deque<Entry>& entries = impl_->entries;
  // Only the last entry may absorb new data, which keeps the order between files. Queued A, B, A
  // stays three writes; A, A becomes one with the newer data and both callbacks. An action at the
  // end also blocks merging, so the write it waits for is not given later data.
  if (!entries.empty() && entries.back().path == path && !entries.back().action) {
    Entry& last = entries.back();
    last.data = std::move(data);
    last.mode = mode;
    last.done.push_back(std::move(done));
    return;
  }
  Entry entry;
  entry.path = path;
  entry.data = std::move(data);
  entry.mode = mode;
  entry.done.push_back(std::move(done));
  entries.push_back(std::move(entry));
  impl_->wake.notify_all();
}

void PersistenceQueue::afterQueuedWrites(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->busy || !impl_->entries.empty()) {
      Entry entry;
      entry.action = std::move(action);
      impl_->entries.push_back(std::move(entry));
      impl_->wake.notify_all();
      return;
    }
  }
  // Called after the lock is released, so the action may use the queue itself.
  action();
}

bool PersistenceQueue::isIdle() const {
  std::lock_guard lock(impl_->mutex);
  return !impl_->busy && impl_->entries.empty();
}

void PersistenceQueue::waitUntilIdleForTesting() {
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [this] { return !impl_->busy && impl_->entries.empty(); });
}

void PersistenceQueue::setBeforeRenameHookForTesting(BeforeRename hook) {
  std::lock_guard lock(impl_->mutex);
  impl_->beforeRename = std::move(hook);
}

}  // namespace platform
