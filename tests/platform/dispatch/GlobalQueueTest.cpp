#include "platform/dispatch/GlobalQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/ProcessSingleton.h"

namespace {

using platform::GlobalQueue;
using platform::RunLoop;

class GlobalQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useVirtualClock();
    RunLoop::main();
  }
  void TearDown() override { platform::resetProcessState(); }
};

// Opens once; waiters give up after a real-time cap so a fault fails instead of hanging.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST_F(GlobalQueueTest, JobRunsOffTheMainThreadAndItsPostIsSeenByRunUntilIdle) {
  // Each round: the job posts back, and runUntilIdle must already have run that post when it
  // returns, because the job's activity ends only after the job has posted.
  for (int round = 0; round < 100; ++round) {
    int delivered = 0;
    bool onMain = true;
    GlobalQueue::shared().async([&] {
      const bool main = RunLoop::main().isMainThread();
      RunLoop::main().post([&, main] {
        onMain = main;
        ++delivered;
      });
    });
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(delivered, 1) << "round " << round;
    EXPECT_FALSE(onMain);
  }
  EXPECT_EQ(platform::clock().uptime(), 0);
}

TEST_F(GlobalQueueTest, RunsJobsConcurrently) {
  // Two jobs that each wait for the other finish only on two workers.
  Gate first;
  Gate second;
  bool firstSaw = false;
  bool secondSaw = false;
  GlobalQueue::shared().async([&] {
    first.open();
    firstSaw = second.wait();
  });
  GlobalQueue::shared().async([&] {
    second.open();
    secondSaw = first.wait();
  });
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(firstSaw);
  EXPECT_TRUE(secondSaw);
}

TEST_F(GlobalQueueTest, ResetJoinsTheWorkersAndReleasesEveryJob) {
  Gate gate;
  auto captured = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = captured;
  for (int i = 0; i < 16; ++i) GlobalQueue::shared().async([&gate, captured] { gate.wait(); });
  captured.reset();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.open();
  });

  platform::resetProcessState();
  opener.join();

  EXPECT_TRUE(watch.expired());
}

}  // namespace
