// The play-time timer of the floating button against the operator emulator.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/EventGenerator.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/login/VQGameOverView.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/assistant/GameScreen.h"
#include "tests/sdk/assistant/UserCenterStandIn.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace {

class HBXHelperBtnTimerTest : public EmulatorFixture {
 protected:
  std::int64_t playReports() {
    platform::RunLoop::main().runUntilIdle();
    return platform::intValue(admin("GET", "stats")["counts"]["play_reports"]);
  }
  static void advance(platform::Seconds seconds) { platform::RunLoop::main().fastForwardBy(seconds); }
  static std::shared_ptr<HBXHelperBtn> button() { return HBXHelperBtn::shared(); }

  GameScreen game{kLandscape};
};

TEST_F(HBXHelperBtnTimerTest, ReportsEvery120SecondsAfterASilentStart) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  button()->startTimer();
  ASSERT_TRUE(button()->timer());
  EXPECT_EQ(playReports(), 0);
  advance(119);
  EXPECT_EQ(playReports(), 0);
  advance(1);
  EXPECT_EQ(playReports(), 1);
  advance(240);
  EXPECT_EQ(playReports(), 3);
}

// A second start without a logout in between replaces the running timer instead of adding one.
TEST_F(HBXHelperBtnTimerTest, ASecondStartReplacesTheRunningTimer) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  button()->startTimer();
  const auto first = button()->timer();
  advance(60);
  button()->startTimer();
  EXPECT_TRUE(first->isCancelled());
  EXPECT_NE(button()->timer(), first);
  advance(60);
  EXPECT_EQ(playReports(), 0);  // the first timer's report would have been due now
  advance(60);
  EXPECT_EQ(playReports(), 1);
  advance(120);
  EXPECT_EQ(playReports(), 2);
}

// With an allowance of 360 s the third report answers -2: reporting stops and the lockout covers
// the screen, above the floating button.
TEST_F(HBXHelperBtnTimerTest, AMinorIsLockedOutAfterTheAllowance) {
  ASSERT_TRUE(admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 360}})["ok"]);
  ASSERT_TRUE(logIn(kMinor, kMinorPassword));
  button()->startTimer();
  advance(240);
  EXPECT_EQ(playReports(), 2);
  EXPECT_EQ(game.window->subviews().back(), button());
  advance(120);
  EXPECT_EQ(playReports(), 3);
  const auto lockout = std::dynamic_pointer_cast<VQGameOverView>(game.window->subviews().back());
  ASSERT_TRUE(lockout);
  EXPECT_EQ(lockout->frame(), platform::Screen::main().bounds());
  ASSERT_TRUE(button()->timer());  // kept until the next logout
  EXPECT_TRUE(button()->timer()->isCancelled());
  EXPECT_EQ(platform::tapAt(*game.window, {650, 60}), lockout);
  advance(600);
  EXPECT_EQ(playReports(), 3);
}

// A minor logs out while the report that uses up the allowance is on its way: its verdict belongs
// to the session that ended, and locking the screen now would shut out whoever plays next.
TEST_F(HBXHelperBtnTimerTest, AVerdictArrivingAfterTheLogoutLocksNothing) {
  FaultServer holding(Fault::hold);
  holding.setReleasedReply(DecodeGzipBase64::encodeReply({{"z", -2}, {"b", "您今日的游戏时间已用完，请明天再来"}},
                                                         SDKSettings::shared().values()->bodyKeyTable)
                               .value_or(""));
  SDKSettings::shared().setApiBaseURL(holding.apiBaseURL());
  button()->startTimer();
  const auto subviews = game.window->subviews().size();
  std::thread player([&] {
    if (!holding.waitForRequests(1)) return;
    platform::postToMain([&] {
      button()->logoutBlock()();
      holding.release();
    });
  });
  advance(120);
  player.join();
  advance(1);
  EXPECT_EQ(holding.requestCount(), 1);
  EXPECT_FALSE(button()->timer());
  EXPECT_EQ(game.window->subviews().size(), subviews);
  EXPECT_FALSE(std::dynamic_pointer_cast<VQGameOverView>(game.window->subviews().back()));
}

// The user center runs the callback it was given after the player logs out there: the game hears
// "注销" / "-9" once and reporting stops.
TEST_F(HBXHelperBtnTimerTest, LogoutInTheUserCenterTellsTheGameAndStopsReporting) {
  useBundleCopy(env, true);
  std::vector<std::pair<CallText, CallText>> failures;
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  button()->setFailedBlock([&](const CallText& message, const CallText& code) { failures.emplace_back(message, code); });
  button()->startTimer();
  advance(120);
  EXPECT_EQ(playReports(), 1);
  tapButton(game);
  settle();
  tapButton(game);
  const auto userCenter = presentedUserCenter(game);
  ASSERT_TRUE(userCenter && userCenter->logoutBlock);
  const auto source = button()->timer();
  userCenter->logoutBlock();
  EXPECT_EQ(failures, (std::vector<std::pair<CallText, CallText>>{{"注销", "-9"}}));
  EXPECT_FALSE(button()->timer());
  EXPECT_TRUE(source->isCancelled());
  advance(600);
  EXPECT_EQ(playReports(), 1);
}

}  // namespace
}  // namespace keltar::testing
