/*
 * Runs tasks that keep the main thread busy for a known time and checks what the profile says of
 * them, as a summary and as printed text. The fixture starts the profile once the main loop exists
 * and stops it before the process state is reset. Timers follow the virtual clock while the busy
 * work takes real time, so a one-second timer costs no wait but its 12 ms of work is measured.
 */
#include "platform/dispatch/MainLoopProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/PropertyList.h"

namespace {

using platform::MainLoopProfile;
using platform::RunLoop;

// Keeps the thread busy (no sleep) for at least `ms` milliseconds of real time.
void busyFor(int ms) {
  // steady_clock runs on in real time even while the platform clock is virtual.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
  }
}

std::string here(int line) { return "tests/platform/dispatch/MainLoopProfileTest.cpp:" + std::to_string(line); }

class MainLoopProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useVirtualClock();
    RunLoop::main();
    MainLoopProfile::start();
  }
  void TearDown() override {
    MainLoopProfile::stop();
    platform::resetProcessState();
  }
};

// Posted tasks and timers are named by the line that posted them; events outside the queue by
// their name; a task run inside another counts as part of it.
TEST_F(MainLoopProfileTest, NamesTheLongestTaskAndCountsTheLongOnes) {
  RunLoop::main().post([] {});
  // Names the line right below, so the two must stay next to each other; a line put between them
  // breaks the expected name. The other __LINE__ + 1 constants work the same way.
  const int postedLine = __LINE__ + 1;
  RunLoop::main().post([] { busyFor(3); });
  const int timerLine = __LINE__ + 1;
  RunLoop::main().postAfter(1, [] {
    RunLoop::main().post([] { busyFor(12); });
    RunLoop::main().pump();  // what it runs is part of the timer
  });
  const int touchLine = __LINE__ + 1;
  const auto touch = platform::TaskOrigin::named("touch ended", platform::TaskOrigin::Kind::event);
  {
    platform::ProfiledEvent event(touch);
    busyFor(2);
  }
  RunLoop::main().fastForwardBy(1);

  const MainLoopProfile::Summary summary = MainLoopProfile::summary();
  // The empty post, the 3 ms post, the timer and the touch. The 12 ms post is not a fifth, as it
  // ran inside the timer.
  EXPECT_EQ(summary.tasks, 4u);
  EXPECT_EQ(summary.longestWhat, "timer set at " + here(timerLine));
  // The summary counts in seconds, so 12 ms is 0.012.
  EXPECT_GE(summary.longest, 0.012);
  // A lower bound, since on a slow machine even the empty task may go over the limit.
  EXPECT_GE(summary.overLimit, 3u);
  std::vector<std::string> long_;
  for (const auto& entry : summary.long_) long_.push_back(entry.what);
  EXPECT_NE(std::find(long_.begin(), long_.end(), "posted at " + here(postedLine)), long_.end());
  EXPECT_NE(std::find(long_.begin(), long_.end(), "touch ended (" + here(touchLine) + ")"), long_.end());
}

TEST_F(MainLoopProfileTest, PrintsTheLongestTaskAndTheMainThreadsFileSyncs) {
  const std::string file = (std::filesystem::temp_directory_path() / "main-loop-profile-test").string();
  const int postedLine = __LINE__ + 1;
  RunLoop::main().post([&] {
    busyFor(2);
    ASSERT_TRUE(platform::writeFileAtomically(file, "x"));  // the file's sync and the directory's
  });
  RunLoop::main().runUntilIdle();
  std::filesystem::remove(file);

  std::ostringstream out;
  MainLoopProfile::print(out);
  const std::string printed = out.str();
  // The measured time differs from run to run, so only its form with two decimals is checked.
  EXPECT_TRUE(std::regex_search(printed, std::regex("^longest main-loop task: [0-9]+\\.[0-9]{2} ms \\(posted at " +
                                                    here(postedLine) + "\\)\n")))
      << printed;
  EXPECT_NE(printed.find("main-loop tasks over 1 ms: 1 of 1\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("file syncs on the main thread: 2 (of 2 in all)\n"), std::string::npos) << printed;
}

}  // namespace
