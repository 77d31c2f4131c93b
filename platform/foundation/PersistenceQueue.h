#pragma once
// The serial queue on which the platform's stores write behind: user defaults and the key store
// keep their contents in memory (reads see the newest value at once) and hand each new state of
// their file to this queue, whose own thread replaces the file atomically and durably.
//
// Writes happen in the order they were queued. A new state of the file that is queued last and
// not yet begun replaces that write's data instead of adding one (coalescing), so a crash leaves
// every file in a state it had, and the files together in a state they had at some moment.
//
// What must be durable before something acts on it waits with afterQueuedWrites: the action runs
// once every write queued before it is in place. Destroying the queue finishes every write and
// drops the actions still waiting (the process is ending: nothing more is sent or reported).
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"

namespace platform {

class PersistenceQueue {
 public:
  using WriteDone = std::function<void(bool written)>;

  static PersistenceQueue& shared();

  // Queues the atomic replace of `path` with `data` (permission bits `mode`). `done`, when set,
  // runs on the queue's thread once this data (or newer data coalesced into it) is in place, or
  // with false when the write failed (logged).
  void write(const std::string& path, Bytes data, unsigned mode = 0644, WriteDone done = nullptr);
  // Runs `action` once every write queued before it is done: on the queue's thread, or at once on
  // the caller's when nothing is queued or being written.
  void afterQueuedWrites(std::function<void()> action);
  // True when nothing is queued or being written.
  bool isIdle() const;
  // Blocks the caller until nothing is queued or being written. For tests that read the files
  // themselves; the SDK never calls it.
  void waitUntilIdleForTesting();

  // Tests: called on the queue's thread with the path and data of each write after its temporary
  // file is filled and synced and before the rename.
  using BeforeRename = std::function<void(const std::string& path, const Bytes& data)>;
  void setBeforeRenameHookForTesting(BeforeRename hook);

  ~PersistenceQueue();
  PersistenceQueue(const PersistenceQueue&) = delete;
  PersistenceQueue& operator=(const PersistenceQueue&) = delete;

 private:
  friend struct SingletonAccess;
  PersistenceQueue();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
