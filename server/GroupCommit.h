#pragma once
// Group commit for the hottest writes (play-time reports): callers queue jobs and wait; a writer
// thread of its own runs every queued job inside one transaction (each job in a savepoint, so a
// failing job undoes only itself), commits once for all of them and then answers exactly their
// callers. A caller gets its answer only after its rows are committed, so nothing answered is
// lost, and one commit serves every report that arrived while the previous batch was written.
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Database.h"

namespace keltar::devserver {

class GroupCommit {
 public:
  // `lockDatabase` guards the connection for everything else too; a batch holds it while it runs.
  GroupCommit(Database& db, std::mutex& lockDatabase);
  ~GroupCommit();  // runs what is queued, then stops the writer
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs job(db) inside a batch transaction and returns once that transaction has committed.
  // An exception thrown by the job is rethrown here.
  void run(const std::function<void(Database&)>& job);

 private:
  struct Job {
    const std::function<void(Database&)>* work;
    std::promise<void> committed;
  };
  void write();
  void runBatch(std::vector<Job>& batch);

  Database& db_;
  std::mutex& dbMutex_;
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::vector<Job> queue_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace keltar::devserver
