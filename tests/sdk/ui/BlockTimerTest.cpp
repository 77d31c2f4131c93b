/*
 * Drives BlockTimer by moving the main run loop forward in set steps and counting callbacks. The
 * fixture's schedule() makes a timer whose callback bumps a counter, and advance() lets the due
 * firings happen before the count is read. Two tests pass their own callbacks instead, using a
 * shared token and a counted capture to see when the timer lets go of what its callback holds.
 */
#include "sdk/ui/BlockTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::RunLoop;

class BlockTimerTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  int fired = 0;
  BlockTimer* lastTimer = nullptr;
  std::shared_ptr<BlockTimer> schedule(double interval, bool repeats) {
    return BlockTimer::kd_scheduledTimerWithTimeInterval(interval, repeats, [this](BlockTimer& timer) {
      ++fired;
      lastTimer = &timer;
    });
  }
  void advance(double seconds) { RunLoop::main().fastForwardBy(seconds); }
};

TEST_F(BlockTimerTest, RepeatsEveryIntervalWithItselfAsArgument) {
  auto timer = schedule(2, true);
  advance(1.9);
  EXPECT_EQ(fired, 0);
  advance(5);  // at 2, 4 and 6
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(lastTimer, timer.get());
  EXPECT_TRUE(timer->isValid());
  // Runs the firing step directly with no time passing, so the count goes from 3 to 4.
  BlockTimer::timeFired(*timer);
  EXPECT_EQ(fired, 4);
  timer->invalidate();
  advance(10);
  EXPECT_EQ(fired, 4);
}

TEST_F(BlockTimerTest, WithoutRepeatsFiresOnceAndEnds) {
  auto timer = schedule(1, false);
  advance(5);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
  timer->resume();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fired, 1);
}

TEST_F(BlockTimerTest, PauseHoldsItAndResumeFiresNowOrAfterTheGivenTime) {
  auto timer = schedule(2, true);
  advance(2.5);
  ASSERT_EQ(fired, 1);
  timer->pause();
  EXPECT_TRUE(std::isinf(timer->fireDate()));
  advance(100);
  EXPECT_EQ(fired, 1);
  timer->resume();
  // The count is read only once the loop has drained, so the firing may be queued by resume()
  // rather than run inside it.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fired, 2);
  advance(2);  // the interval runs on from the resumed firing
  EXPECT_EQ(fired, 3);
  timer->pause();
  // The 5 seconds stand in for the 2-second interval until the next firing: nothing at 4.9, one by
  // 5.1.
  timer->resumeWithTimeInterval(5);
  advance(4.9);
  EXPECT_EQ(fired, 3);
  advance(0.2);
  EXPECT_EQ(fired, 4);
}

TEST_F(BlockTimerTest, AnInvalidTimerIgnoresPauseAndResume) {
  auto timer = schedule(3, true);
  const double fireDate = timer->fireDate();
  timer->invalidate();
  timer->pause();
  EXPECT_EQ(timer->fireDate(), fireDate);
  timer->resume();
  timer->resumeWithTimeInterval(1);
  advance(10);
  EXPECT_EQ(fired, 0);
}

TEST_F(BlockTimerTest, KeepsNoOwnerAliveAndLetsGoOfTheCallbackWhenInvalidated) {
  struct Owner {
    std::shared_ptr<BlockTimer> timer;
    int ticks = 0;
  };
  auto owner = std::make_shared<Owner>();
  auto token = std::make_shared<int>(0);
  // The owner holds the timer and the timer holds the callback, so a strong capture would close a
  // cycle.
  std::weak_ptr<Owner> weakOwner = owner;
  owner->timer = BlockTimer::kd_scheduledTimerWithTimeInterval(1, true, [weakOwner, token](BlockTimer& timer) {
    auto self = weakOwner.lock();
    if (!self) return timer.invalidate();
    if (++self->ticks == 2) timer.invalidate();
  });
  advance(5);
  EXPECT_EQ(owner->ticks, 2);  // invalidated from inside its own callback
  EXPECT_EQ(token.use_count(), 1);

  owner->timer = BlockTimer::kd_scheduledTimerWithTimeInterval(1, true, [weakOwner](BlockTimer&) {
    if (auto self = weakOwner.lock()) ++self->ticks;
  });
  owner.reset();
  EXPECT_TRUE(weakOwner.expired());
  advance(3);  // the timer runs on without its owner and does nothing
}

// Counts the live copies of a callback's capture.
int liveCaptures = 0;
// Declaring the copy constructor suppresses the implicit move, so moving the lambda copies this
// too and every destructor call has a counted construction to undo.
struct CountedCapture {
  CountedCapture() { ++liveCaptures; }
  CountedCapture(const CountedCapture&) { ++liveCaptures; }
  ~CountedCapture() { --liveCaptures; }
};

TEST_F(BlockTimerTest, ACallbackThatInvalidatesItsTimerKeepsItsCapturesUntilItReturns) {
  for (bool repeats : {true, false}) {
    bool capturesAliveAfterInvalidate = false;
    auto timer = BlockTimer::kd_scheduledTimerWithTimeInterval(
        1, repeats, [capture = CountedCapture(), &capturesAliveAfterInvalidate](BlockTimer& timer) {
          timer.invalidate();
          // This writes through a reference stored in the callback itself, so the callback must
          // outlive the invalidate() call.
          capturesAliveAfterInvalidate = liveCaptures > 0;
        });
    advance(1);
    EXPECT_TRUE(capturesAliveAfterInvalidate) << "repeats " << repeats;
    EXPECT_EQ(liveCaptures, 0) << "the callback is let go once it has returned";
  }
}

TEST_F(BlockTimerTest, ATinyRepeatingIntervalStillLetsTimeMove) {
  auto timer = schedule(0, true);
  // Ten firings in 1.05 ms fit a step of 0.1 ms: the tenth falls at 1.0 ms and the eleventh would
  // come at 1.1 ms.
  advance(0.00105);
  EXPECT_EQ(fired, 10);
  timer->invalidate();
}

}  // namespace
}  // namespace keltar
