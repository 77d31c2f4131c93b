/*
 * Checks that a process singleton is made once however many threads ask, and that a reset destroys
 * singletons newest first, even one that a destructor brings back; then that log lines reach
 * nested captures and the sink.
 */
#include "platform/foundation/ProcessSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"

namespace platform {
namespace {

std::vector<std::string> destroyed;
int createdNewer = 0;

struct Newer {
  Newer() { ++createdNewer; }
  ~Newer() { destroyed.push_back("Newer"); }
};

struct Older {
  ~Older() {
    destroyed.push_back("Older");
    processSingleton<Newer>();  // a destructor that brings back a singleton already destroyed
  }
};

TEST(ProcessSingletonTest, CreatedOnceAndResetNewestFirstRepeatedly) {
  std::vector<std::thread> threads;
  std::vector<Older*> seen(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &processSingleton<Older>(); });
  for (auto& t : threads) t.join();
  for (Older* p : seen) EXPECT_EQ(p, seen[0]);
  processSingleton<Newer>();
  EXPECT_EQ(&processSingleton<Newer>(), &processSingleton<Newer>());
  EXPECT_EQ(createdNewer, 1);

  resetProcessState();
  // Newer was created last, so it goes first; Older's destructor then makes a second one, which
  // the same reset also destroys.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Newer", "Older", "Newer"}));
  resetProcessState();
  EXPECT_EQ(destroyed.size(), 3u);
  processSingleton<Newer>();
  // One from the test, one from Older's destructor and this one.
  EXPECT_EQ(createdNewer, 3);
  resetProcessState();
  EXPECT_EQ(destroyed.size(), 4u);
}

TEST(ProcessSingletonTest, LogReachesEveryLiveCaptureAndTheSink) {
  setLogToStderr(false);
  std::vector<std::string> sunk;
  setLogSink([&](const std::string& line) { sunk.push_back(line); });
  LogCapture outer;
  {
    LogCapture inner;
    log("both");
    EXPECT_TRUE(inner.contains("bo"));
  }
  log("outer only");
  // Removing the sink leaves the captures working, so outer gets the last line but sunk does not.
  setLogSink(nullptr);
  log("no sink");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"both", "outer only", "no sink"}));
  EXPECT_EQ(sunk, (std::vector<std::string>{"both", "outer only"}));
  EXPECT_FALSE(outer.contains("absent"));
}

}  // namespace
}  // namespace platform
