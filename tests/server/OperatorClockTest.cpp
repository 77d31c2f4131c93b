// The operator's clock: real time plus an offset the operator moves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "server/OperatorClock.h"

namespace keltar::devserver {
namespace {

TEST(OperatorClockTest, TheOffsetMovesNowAndRealTimeRunsOn) {
  std::atomic<std::int64_t> real{1773115200};
  OperatorClock clock([&] { return real.load(); });
  EXPECT_EQ(clock.now(), 1773115200);

  clock.setOffsetSeconds(86400);
  EXPECT_EQ(clock.now(), 1773115200 + 86400);
  EXPECT_EQ(clock.realNow(), 1773115200);
  real += 30;
  EXPECT_EQ(clock.now(), 1773115230 + 86400);

  clock.moveTo(1773158400);
  EXPECT_EQ(clock.now(), 1773158400);
  EXPECT_EQ(clock.offsetSeconds(), 1773158400 - 1773115230);
  real += 5;
  EXPECT_EQ(clock.now(), 1773158405);

  clock.setOffsetSeconds(0);
  EXPECT_EQ(clock.now(), real.load());
}

TEST(OperatorClockTest, TheOffsetCanGoBackInTime) {
  OperatorClock clock([] { return std::int64_t{1773115200}; });
  clock.moveTo(0);
  EXPECT_EQ(clock.now(), 0);
  EXPECT_EQ(clock.offsetSeconds(), -1773115200);
}

}  // namespace
}  // namespace keltar::devserver
