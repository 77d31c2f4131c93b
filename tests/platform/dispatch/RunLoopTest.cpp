/*
 * Checks the main loop's order of work, its timers, its waiting for other threads and its reset,
 * using a virtual clock in nearly every case. pump runs what is ready and returns, fastForwardBy
 * moves time and fires timers on the way, runUntilIdle waits for activities without moving time,
 * and runUntil does both until a condition or a limit is met. The fixture's SetUp installs the
 * virtual clock and makes the test's thread the main one; TearDown resets the process state, so no
 * task or timer reaches the next test.
 */
#include "platform/dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/ProcessSingleton.h"

namespace {

using platform::RunLoop;

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useVirtualClock();
    RunLoop::main();  // this thread is the main thread
  }
  void TearDown() override { platform::resetProcessState(); }

  RunLoop& loop() { return RunLoop::main(); }
  static double uptime() { return platform::clock().uptime(); }
};

TEST_F(RunLoopTest, PostsRunInOrderAndPostsMadeWhileDrainingWaitForTheNextTurn) {
  std::vector<std::string> ran;
  loop().post([&] { ran.push_back("a"); });
  loop().post([&] {
    ran.push_back("b");
    loop().post([&] { ran.push_back("c"); });
  });

  // pump returns how many tasks it ran. The post made by "b" is not among them, which keeps a task
  // that posts itself again from holding pump forever.
  EXPECT_EQ(loop().pump(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(loop().pump(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RunLoopTest, PumpNeverBlocks) {
  // Neither a far timer nor an activity in flight makes pump wait.
  loop().postAfter(3600, [] {});
  platform::Activity inFlight = loop().beginActivity();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(loop().pump(), 0u);
  // Measured on the real clock, since a blocked pump would not show in virtual uptime.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_EQ(uptime(), 0);
}

TEST_F(RunLoopTest, TimersFireInTimeOrderAndEqualTimesInPostingOrder) {
  std::vector<std::pair<std::string, double>> fired;
  // The inner lambda copies name, because record's parameter is gone when the timer fires; fired
  // is still reached by reference.
  auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, uptime()); }; };
  loop().postAfter(2, record("late"));
  loop().postAfter(1, record("first"));
  loop().postAfter(1, record("second"));
  loop().postAt(1, record("third"));
  loop().postAfter(0, record("now"));
  // Posted at uptime 1 with no delay, so it is due at 1 as well: after "third", which was already
  // waiting, and before "late" at 2.
  loop().postAfter(1, [&] { loop().postAfter(0, record("chained")); });

  loop().fastForwardBy(2.5);

  const std::vector<std::pair<std::string, double>> expected = {
      {"now", 0}, {"first", 1}, {"second", 1}, {"third", 1}, {"chained", 1}, {"late", 2}};
  EXPECT_EQ(fired, expected);
  // The clock goes on to the end of the span, past the last timer at 2.
  EXPECT_EQ(uptime(), 2.5);
}

TEST_F(RunLoopTest, FastForwardFiresTimersDueExactlyAtItsEnd) {
  int fired = 0;
  loop().postAfter(120, [&] { ++fired; });
  // Stops one second short: 119 leaves the timer waiting, and one more second makes it due at
  // exactly 120.
  loop().fastForwardBy(119);
  EXPECT_EQ(fired, 0);
  loop().fastForwardBy(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(uptime(), 120);
}

TEST_F(RunLoopTest, TaskForAGoneTargetIsDropped) {
  auto alive = std::make_shared<int>(1);
  auto gone = std::make_shared<int>(2);
  std::vector<int> seen;
  loop().post(std::weak_ptr<int>(alive), [&](int& v) { seen.push_back(v); });
  loop().post(std::weak_ptr<int>(gone), [&](int& v) { seen.push_back(v); });
  // The target goes away after the post but before the loop runs, so the check has to happen when
  // the task's turn comes.
  gone.reset();

  loop().runUntilIdle();

  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(RunLoopTest, CancelledTimerNeverFires) {
  int fired = 0;
  // The two timers add different amounts, so the sum tells which fired: 1 for the kept one alone,
  // 11 for both.
  const platform::TimerId cancelled = loop().postAfter(1, [&] { fired += 10; });
  const platform::TimerId kept = loop().postAfter(1, [&] { fired += 1; });

  EXPECT_TRUE(loop().cancel(cancelled));
  EXPECT_FALSE(loop().cancel(cancelled));
  loop().fastForwardBy(5);

  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(loop().cancel(kept));  // already fired
  EXPECT_FALSE(loop().cancel(0));
}

TEST_F(RunLoopTest, CancelReleasesWhatTheTimerCaptured) {
  auto captured = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = captured;
  const platform::TimerId id = loop().postAfter(1, [captured] {});
  // Leaves the timer's copy as the only owner, so watch expires exactly when the loop lets go of
  // the task.
  captured.reset();
  ASSERT_FALSE(watch.expired());
  loop().cancel(id);
  EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, PostsFromOtherThreadsRunOnTheMainThread) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 250;
  // A plain int is enough, as it changes only on the main thread; offMain is written by the
  // workers and must be atomic.
  int ran = 0;
  std::atomic<int> offMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Counts a worker that is taken for the main thread, so the total must stay 0.
      if (loop().isMainThread()) ++offMain;
      for (int i = 0; i < kPosts; ++i) {
        loop().post([&] {
          if (loop().isMainThread()) ++ran;
        });
      }
    });
  }
  // The workers have ended before the loop turns, so all 4 * 250 = 1000 posts are already queued.
  for (std::thread& thread : threads) thread.join();

  EXPECT_TRUE(loop().runUntil([&] { return ran == kThreads * kPosts; }, 1));
  EXPECT_TRUE(loop().isMainThread());
  EXPECT_EQ(offMain, 0);
}

// A worker that posts its result and then ends its activity after a short real delay: the loop
// waits for it in real time and does not jump to the far timer meanwhile.
TEST_F(RunLoopTest, RunUntilWaitsForAnActivityEndingOnAnotherThread) {
  bool far = false;
  loop().postAfter(1000, [&] { far = true; });
  bool delivered = false;
  // The activity begins here, before the thread starts, so there is no moment when the loop finds
  // nothing to wait for. The lambda is mutable because end() changes its captured activity.
  std::thread worker([this, activity = loop().beginActivity(), &delivered]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Posting comes before ending the activity. The other way round, the loop could see nothing in
    // flight and jump to the timer at 1000, which lies within the limit.
    loop().post([&] { delivered = true; });
    activity.end();
  });

  EXPECT_TRUE(loop().runUntil([&] { return delivered; }, 5000));
  worker.join();
  EXPECT_FALSE(far);
  EXPECT_EQ(uptime(), 0);
}

// Activities declared held no longer keep virtual time still: the drivers jump to the timer that
// ends them. One begun after the declaration is waited for again.
TEST_F(RunLoopTest, HeldActivitiesLetVirtualTimeJump) {
  platform::Activity held = loop().beginActivity();
  loop().holdActivitiesInFlight();
  bool timedOut = false;
  loop().postAfter(10, [&] {
    timedOut = true;
    held.end();
  });
  EXPECT_TRUE(loop().runUntil([&] { return timedOut; }, 60));
  EXPECT_EQ(uptime(), 10);
  loop().runUntilIdle();

  bool later = false;
  bool delivered = false;
  loop().postAfter(5, [&] { later = true; });
  std::thread worker([this, activity = loop().beginActivity(), &delivered]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    loop().post([&] { delivered = true; });
    activity.end();
  });
  // Either event ends the wait, and the checks below tell which came first. If the new activity
  // were not waited for, time would jump to 15 and set later.
  EXPECT_TRUE(loop().runUntil([&] { return delivered || later; }, 60));
  worker.join();
  EXPECT_TRUE(delivered);
  EXPECT_FALSE(later);
  EXPECT_EQ(uptime(), 10);
}

TEST_F(RunLoopTest, RunUntilIdleWaitsForActivitiesWithoutMovingTime) {
  constexpr int kRounds = 50;
  int delivered = 0;
  loop().postAfter(1, [] {});
  for (int round = 0; round < kRounds; ++round) {
    std::thread worker([this, activity = loop().beginActivity(), &delivered]() mutable {
      loop().post([&] { ++delivered; });
      // Nothing calls end() here: the activity ends with the local that took it over, after the
      // post is made.
      platform::Activity moved = std::move(activity);
    });
    loop().runUntilIdle();
    EXPECT_EQ(delivered, round + 1);
    worker.join();
  }
  // The timer at 1 is still pending, as runUntilIdle does not move time to reach it.
  EXPECT_EQ(uptime(), 0);
}

TEST_F(RunLoopTest, RunUntilStopsAtItsLimitOrWhenNothingIsLeft) {
  struct Case {
    const char* name;
    double timerAt;  // < 0: no timer
    double limit;
    bool reached;
    double timeAfter;
  };
  // With a timer beyond the limit the clock still moves up to the limit; with nothing scheduled
  // there is nothing to move towards, and it stays at 0.
  const Case cases[] = {
      {"timer within the limit", 5, 10, true, 5},
      {"timer exactly at the limit", 10, 10, true, 10},
      {"timer beyond the limit", 15, 10, false, 10},
      {"nothing scheduled", -1, 10, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case an uptime of 0 and no timer left from the case before. The reset also brings
    // back the real clock, so the virtual one is installed again.
    platform::resetProcessState();
    platform::useVirtualClock();
    bool fired = false;
    if (c.timerAt >= 0) loop().postAfter(c.timerAt, [&] { fired = true; });
    EXPECT_EQ(loop().runUntil([&] { return fired; }, c.limit), c.reached);
    EXPECT_EQ(uptime(), c.timeAfter);
  }
}

TEST_F(RunLoopTest, RunUntilReturnsAtOnceWhenAlreadyDone) {
  int ran = 0;
  loop().post([&] { ++ran; });
  // The condition is tested before any work is done, so the waiting post is not run.
  EXPECT_TRUE(loop().runUntil([] { return true; }, 10));
  EXPECT_EQ(ran, 0);
}

TEST_F(RunLoopTest, RunEndsOnStopFromAnotherThread) {
  std::atomic<bool> sawTask = false;
  // stop() may come before run() has begun, and run() has to return even then.
  std::thread other([&] {
    loop().post([&] { sawTask = true; });
    loop().stop();
  });
  loop().run();
  other.join();
  // run() may end with the post still queued; this turn picks it up.
  loop().pump();
  EXPECT_TRUE(sawTask);
}

TEST_F(RunLoopTest, RunEndsWhenATaskStopsIt) {
  int turns = 0;
  loop().post([&] {
    ++turns;
    loop().post([&] {
      ++turns;
      loop().stop();
    });
  });
  loop().run();
  EXPECT_EQ(turns, 2);
}

TEST_F(RunLoopTest, ResetPutsTheRealClockBackAndDropsPendingWork) {
  auto captured = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = captured;
  // The post and the timer each hold a copy, so watch expires only if both are dropped.
  loop().post([captured] {});
  loop().postAfter(10, [captured] {});
  captured.reset();
  ASSERT_TRUE(platform::clock().isVirtual());

  platform::resetProcessState();

  EXPECT_FALSE(platform::clock().isVirtual());
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(loop().pump(), 0u);
}

TEST_F(RunLoopTest, WithTheRealClockRunUntilEndsWhenNothingIsLeft) {
  platform::resetProcessState();
  ASSERT_FALSE(platform::clock().isVirtual());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(loop().runUntil([] { return false; }, 60));
  // Far below the limit of 60, which shows that an idle loop does not wait the limit out.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(VirtualClockTest, MovesOnlyForwardAndKeepsWallTimeInStep) {
  platform::VirtualClock clock(1000);
  EXPECT_EQ(clock.uptime(), 0);
  EXPECT_EQ(clock.now(), 1000);
  clock.advanceTo(30);
  // A step back is ignored: uptime stays 30, and the wall time is 1000 + 30 = 1030.
  clock.advanceTo(10);
  EXPECT_EQ(clock.uptime(), 30);
  EXPECT_EQ(clock.now(), 1030);
}

}  // namespace

// Another event loop that drives this one learns of posts from any thread and of the next timer.
TEST_F(RunLoopTest, WakeHandlerHearsPostsFromAnyThreadAndTheNextTimerIsKnown) {
  std::atomic<int> wakes{0};
  loop().setWakeHandler([&] { ++wakes; });
  EXPECT_FALSE(loop().hasReadyWork());
  EXPECT_FALSE(loop().nextTimerUptime());

  // join() makes sure the post and its wake are done before the counter is read.
  std::thread([&] { loop().post([] {}); }).join();
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_TRUE(loop().hasReadyWork());
  loop().pump();

  loop().postAfter(5, [] {});
  loop().postAfter(2, [] {});
  // Setting a timer wakes the handler too: one post and two timers make 3. A timer not yet due is
  // no ready work.
  EXPECT_EQ(wakes.load(), 3);
  EXPECT_FALSE(loop().hasReadyWork());
  ASSERT_TRUE(loop().nextTimerUptime());
  // The earliest timer counts, not the first one set. After two seconds the one set for 5 is next,
  // 3 away.
  EXPECT_DOUBLE_EQ(*loop().nextTimerUptime(), uptime() + 2);
  loop().fastForwardBy(2);
  EXPECT_DOUBLE_EQ(*loop().nextTimerUptime(), uptime() + 3);

  // An empty handler turns the notices off, so the post below leaves the count at 3.
  loop().setWakeHandler({});
  loop().post([] {});
  EXPECT_EQ(wakes.load(), 3);
}
