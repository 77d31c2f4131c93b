/*
 * Checks when a timer source fires, on which thread, and how long it lives. The parameterised
 * tests run once for the main queue and once for the global one, mostly through recordingSource,
 * whose handler notes a wrong thread and posts the uptime back to the main loop. A source does
 * nothing until it has a timer and resume() is called, and cancel() ends it for good. Two further
 * tests cover what only the global queue has: a firing cancelled on its way to a worker, and
 * firing on the real clock.
 */
#include "platform/dispatch/TimerSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/foundation/ProcessSingleton.h"

namespace {

using platform::DispatchQueue;
using platform::RunLoop;
using platform::TimerSource;

class TimerSourceTest : public ::testing::TestWithParam<DispatchQueue> {
 protected:
  void SetUp() override {
    platform::useVirtualClock();
    RunLoop::main();
  }
  void TearDown() override { platform::resetProcessState(); }

  // A source on the test's queue whose firings are recorded on the main loop (uptime of each),
  // handed over from the handler's queue as the SDK does.
  std::shared_ptr<TimerSource> recordingSource(double startDelay, double interval) {
    // The source is returned suspended, so the test chooses when to resume it. The handler uses
    // the fixture through this; TearDown resets the process state before the fixture is destroyed.
    auto source = TimerSource::create(GetParam());
    source->setTimer(startDelay, interval, 0);
    source->setEventHandler([this] {
      if (GetParam() == DispatchQueue::global && RunLoop::main().isMainThread()) wrongThread_ = true;
      if (GetParam() == DispatchQueue::main && !RunLoop::main().isMainThread()) wrongThread_ = true;
      // Appending on the main loop keeps firings_ on one thread, so it needs no lock; wrongThread_
      // may be set on a worker and is atomic.
      RunLoop::main().post([this] { firings_.push_back(platform::clock().uptime()); });
    });
    return source;
  }

  std::vector<double> firings_;
  std::atomic<bool> wrongThread_ = false;
};

TEST_P(TimerSourceTest, StartDelayZeroFiresAtOnceThenEveryIntervalOnItsQueue) {
  auto source = recordingSource(0, 120);
  source->resume();

  RunLoop::main().fastForwardBy(240);
  EXPECT_EQ(firings_, (std::vector<double>{0, 120, 240}));
  // Brings uptime to 359, one second short of the next firing at 360.
  RunLoop::main().fastForwardBy(119);
  EXPECT_EQ(firings_.size(), 3u);
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(firings_, (std::vector<double>{0, 120, 240, 360}));
  EXPECT_FALSE(wrongThread_);
}

TEST_P(TimerSourceTest, StepwiseFastForwardFiresEachIntervalOnce) {
  RunLoop::main().fastForwardBy(0.3);  // a start that is not a round number
  auto source = recordingSource(0, 120);
  source->resume();
  // One firing at the start and one for each of the 20 steps make 21. Adding 120 to 0.3 again and
  // again may round, and that must neither lose a firing nor double one.
  for (int step = 0; step < 20; ++step) RunLoop::main().fastForwardBy(120);
  EXPECT_EQ(firings_.size(), 21u);
}

TEST_P(TimerSourceTest, StartDelayAndOneShot) {
  auto repeating = recordingSource(5, 10);
  repeating->resume();
  RunLoop::main().fastForwardBy(25);
  EXPECT_EQ(firings_, (std::vector<double>{5, 15, 25}));

  repeating->cancel();
  firings_.clear();
  // An interval of 0 means a single firing. Uptime is 25 here, so a delay of 3 gives 28 and
  // nothing after it.
  auto once = recordingSource(3, 0);
  once->resume();
  RunLoop::main().fastForwardBy(100);
  EXPECT_EQ(firings_, (std::vector<double>{28}));
}

TEST_P(TimerSourceTest, NothingFiresBeforeResumeOrWithoutATimer) {
  auto suspended = recordingSource(0, 10);
  auto unset = TimerSource::create(GetParam());
  // Has a handler but no timer; a -1 in the list would show that it fired.
  unset->setEventHandler([this] { firings_.push_back(-1); });
  unset->resume();
  RunLoop::main().fastForwardBy(50);
  EXPECT_TRUE(firings_.empty());

  suspended->resume();
  RunLoop::main().fastForwardBy(10);
  // Firings that would have fallen in the 50 seconds before resume are not made up: the first
  // comes at 50 and the next at 60.
  EXPECT_EQ(firings_, (std::vector<double>{50, 60}));
}

TEST_P(TimerSourceTest, CancelStopsFiringsForGoodAndReleasesTheHandler) {
  auto source = recordingSource(0, 10);
  auto captured = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = captured;
  source->resume();
  RunLoop::main().fastForwardBy(10);
  source->setEventHandler([this, captured] { firings_.push_back(-1); });
  // The handler now holds the only reference, so watch shows whether cancel() drops the handler at
  // once, without a turn of the loop.
  captured.reset();

  source->cancel();
  EXPECT_TRUE(source->isCancelled());
  EXPECT_TRUE(watch.expired());
  // None of these calls revives a cancelled source. The markers -1 and -2 would tell which handler
  // had run.
  source->setTimer(0, 1, 0);
  source->setEventHandler([this] { firings_.push_back(-2); });
  source->resume();
  RunLoop::main().fastForwardBy(100);

  EXPECT_EQ(firings_, (std::vector<double>{0, 10}));
}

TEST_P(TimerSourceTest, CancelFromInsideTheHandler) {
  auto source = TimerSource::create(GetParam());
  std::atomic<int> calls = 0;
  source->setTimer(0, 10, 0);
  // A strong pointer here would make the source own a handler that owns the source, and neither
  // would be freed as long as the handler stayed set.
  source->setEventHandler([weak = std::weak_ptr<TimerSource>(source), &calls] {
    if (++calls == 2) weak.lock()->cancel();
  });
  source->resume();

  // Without the cancel this span would hold 11 firings, from 0 to 100.
  RunLoop::main().fastForwardBy(100);

  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(source->isCancelled());
}

TEST_P(TimerSourceTest, SetTimerOnARunningSourceRestartsItsSchedule) {
  auto source = recordingSource(0, 100);
  source->resume();
  RunLoop::main().fastForwardBy(50);
  // The new delay counts from this call, at uptime 50: firings at 60 and 80. The leeway is kept
  // but does not shift them on the virtual clock.
  source->setTimer(10, 20, 0.5);
  RunLoop::main().fastForwardBy(30);
  EXPECT_EQ(firings_, (std::vector<double>{0, 60, 80}));
  EXPECT_EQ(source->leeway(), 0.5);
}

// The chosen lifetime: a resumed source lives on without its owner until it is cancelled; one
// never resumed goes with its owner's last reference.
TEST_P(TimerSourceTest, ResumedSourceOutlivesItsOwnerUntilCancelled) {
  auto resumed = recordingSource(0, 10);
  auto suspended = recordingSource(0, 10);
  const std::weak_ptr<TimerSource> resumedWatch = resumed;
  const std::weak_ptr<TimerSource> suspendedWatch = suspended;
  resumed->resume();
  resumed.reset();
  suspended.reset();

  RunLoop::main().fastForwardBy(30);
  EXPECT_EQ(firings_, (std::vector<double>{0, 10, 20, 30}));
  EXPECT_TRUE(suspendedWatch.expired());
  ASSERT_FALSE(resumedWatch.expired());

  // The pointer from lock() lives only to the end of this statement, so the next line shows that
  // nothing else holds the source.
  resumedWatch.lock()->cancel();
  EXPECT_TRUE(resumedWatch.expired());
  RunLoop::main().fastForwardBy(30);
  EXPECT_EQ(firings_.size(), 4u);
}

TEST_P(TimerSourceTest, ResetStopsAndReleasesAResumedSource) {
  auto source = recordingSource(0, 10);
  const std::weak_ptr<TimerSource> watch = source;
  source->resume();
  RunLoop::main().fastForwardBy(10);
  source.reset();

  platform::resetProcessState();

  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(platform::clock().isVirtual());
}

// The returned words end the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Queues, TimerSourceTest, ::testing::Values(DispatchQueue::main, DispatchQueue::global),
                         [](const auto& info) { return info.param == DispatchQueue::main ? "main" : "global"; });

// Sets no clock of its own, as one test needs the virtual clock and the other the real one.
class GlobalTimerSourceTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::resetProcessState(); }
};

// A firing already handed to the global queue when cancel() is called must not run the handler.
TEST_F(GlobalTimerSourceTest, CancelDropsAFiringOnItsWayToTheQueue) {
  platform::useVirtualClock();
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  for (int i = 0; i < 8; ++i) {  // more blockers than workers: the firing queues behind them
    platform::GlobalQueue::shared().async([&] {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
    });
  }
  auto source = TimerSource::create(DispatchQueue::global);
  std::atomic<int> calls = 0;
  source->setTimer(0, 10, 0);
  source->setEventHandler([&] { ++calls; });
  source->resume();

  // pump does not wait for the workers, so it returns while the blockers still hold them.
  RunLoop::main().pump();  // the first firing goes to the queue
  source->cancel();
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  changed.notify_all();
  // Waits until the jobs on the queue are done, so calls is final when read and no job still uses
  // the locals it captured by reference.
  RunLoop::main().runUntilIdle();

  EXPECT_EQ(calls, 0);
}

// On the real clock the timer thread drives a global source; its immediate first firing needs no
// waiting for time to pass.
TEST_F(GlobalTimerSourceTest, RealClockFiresAtOnceOnAWorker) {
  ASSERT_FALSE(platform::clock().isVirtual());
  RunLoop::main();
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  bool onMain = true;
  auto source = TimerSource::create(DispatchQueue::global);
  // An hour between firings keeps a second one out of the test, so the count can be checked for
  // exactly 1.
  source->setTimer(0, 3600, 0);
  source->setEventHandler([&] {
    std::lock_guard lock(mutex);
    ++calls;
    onMain = RunLoop::main().isMainThread();
    changed.notify_all();
  });
  source->resume();

  std::unique_lock lock(mutex);
  // The predicate also covers a firing that came before this wait began, whose notification would
  // otherwise be missed.
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(onMain);
  // The handler takes the same mutex, so it is released before cancel() is called.
  lock.unlock();
  source->cancel();
}

}  // namespace
