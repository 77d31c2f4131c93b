/*
 * Checks that the shared toast object records each message in order, logs it when no presenter is
 * set, and otherwise hands it to the presenter. The record is process-wide, so the fixture resets
 * it after each test.
 */
#include "platform/ui/SystemToast.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"

namespace platform {
namespace {

class SystemToastTest : public ::testing::Test {
 protected:
  ~SystemToastTest() override { resetProcessState(); }
};

TEST_F(SystemToastTest, RecordsAndLogsEveryToastWithoutAPresenter) {
  LogCapture log;
  SystemToast::shared().show("信息已复制");
  SystemToast::shared().show("second");
  EXPECT_EQ(SystemToast::shared().shown(), (std::vector<std::string>{"信息已复制", "second"}));
  EXPECT_TRUE(log.contains("信息已复制"));
}

TEST_F(SystemToastTest, PresenterDrawsTheToastsAndMayShowAnother) {
  std::vector<std::string> presented;
  SystemToast::shared().setPresenter([&](const std::string& message) {
    presented.push_back(message);
    // Showing from inside the presenter re-enters show(). Only "first" does so, which ends the
    // recursion after one follow-up.
    if (message == "first") SystemToast::shared().show("follow-up");
  });
  SystemToast::shared().show("first");
  EXPECT_EQ(presented, (std::vector<std::string>{"first", "follow-up"}));
  EXPECT_EQ(SystemToast::shared().shown(), presented);
}

TEST_F(SystemToastTest, ResetStartsWithNoToasts) {
  SystemToast::shared().show("before");
  // The object is fetched anew after the reset rather than kept in a reference, which could
  // outlive it.
  resetProcessState();
  EXPECT_TRUE(SystemToast::shared().shown().empty());
}

TEST_F(SystemToastTest, ConcurrentShowsAreAllRecorded) {
  setLogToStderr(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) SystemToast::shared().show("toast");
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads showing 100 toasts each make 400; a lost update would leave fewer.
  EXPECT_EQ(SystemToast::shared().shown().size(), 400u);
}

}  // namespace
}  // namespace platform
