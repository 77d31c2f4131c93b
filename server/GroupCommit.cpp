/*
 * Gathers database jobs from many threads into shared transactions. run() queues a job and blocks
 * on its future; the writer thread takes the whole queue, runs it as one batch and settles the
 * promises.
 */
#include "server/GroupCommit.h"

namespace keltar::devserver {

GroupCommit::GroupCommit(Database& db, std::mutex& lockDatabase)
    : db_(db), dbMutex_(lockDatabase), writer_([this] { write(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  writer_.join();
}

// Call it neither from inside a job nor while holding the database mutex: the writer could then
// never finish the batch being waited for. The queue keeps only a pointer to `job`, which stays
// valid because this call blocks until the answer.
void GroupCommit::run(const std::function<void(Database&)>& job) {
  std::future<void> committed;
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({&job, std::promise<void>()});
    committed = queue_.back().committed.get_future();
  }
  queued_.notify_one();
  committed.get();
}

void GroupCommit::write() {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping ends the loop only once the queue is empty, so jobs queued before the destructor
      // still run.
      if (queue_.empty()) return;
      batch.swap(queue_);
    }
    runBatch(batch);
    batch.clear();
  }
}

// Each job's promise is kept when the batch has committed: with its failure, or with the
// commit's when the batch as a whole could not be committed.
void GroupCommit::runBatch(std::vector<Job>& batch) {
  std::vector<std::exception_ptr> failures(batch.size());
  {
    std::lock_guard dbLock(dbMutex_);
    try {
      Transaction transaction(db_);
      for (std::size_t i = 0; i < batch.size(); ++i) {
        db_.run("SAVEPOINT job");
        try {
          (*batch[i].work)(db_);
          db_.run("RELEASE job");
        } catch (...) {
          failures[i] = std::current_exception();
          db_.run("ROLLBACK TO job");
          db_.run("RELEASE job");
        }
      }
      transaction.commit();
    } catch (...) {
      // A job that failed by itself keeps its own exception; the others get this one, as their
      // work was not committed either.
      for (std::exception_ptr& failure : failures) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (failures[i]) {
      batch[i].committed.set_exception(failures[i]);
    } else {
      batch[i].committed.set_value();
    }
  }
}

}  // namespace keltar::devserver
