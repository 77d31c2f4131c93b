// The user center reached from the floating button, closed, switched and logged out of, as a
// player does it, against the operator emulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Snapshot.h"
#include "sdk/core/ShareVale.h"
#include "sdk/web/VQSuWebVC.h"
#include "tests/sdk/assistant/VQSuUserVCSteps.h"

namespace keltar::testing {
namespace {

using platform::Button;
using platform::Label;

std::shared_ptr<HBXHelperBtn> floatingButton() { return HBXHelperBtn::shared(); }

class VQSuUserVCFlowTest : public UserCenterTest {
 protected:
  void SetUp() override { ASSERT_TRUE(logIn(kAdult, kAdultPassword)); }

  // Taps one of the buttons of the alert the user center shows.
  void answerAlert(const std::string& title) {
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(userCenter->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "温馨提示");
    EXPECT_EQ(alert->message(), "确定关闭悬浮窗？关闭后需要重新启动游戏才能显示悬浮窗");
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
      if (alert->actions()[i].title == title) platform::tap(*alert->buttonForAction(i));
    }
    settle();
    EXPECT_FALSE(userCenter->presentedViewController());
  }
};

// Two taps on the parked button open the user center full screen, filled from the profile;
// the close button takes it away and brings the floating button back.
TEST_F(VQSuUserVCFlowTest, TwoTapsOpenItFullScreenAndClosingShowsTheButtonAgain) {
  HBXHelperBtn::shared();
  tapButton(game);
  settle();
  EXPECT_FALSE(navigation());
  ASSERT_TRUE(openLoaded());
  auto nav = navigation();
  EXPECT_EQ(nav->modalPresentationStyle(), platform::ModalPresentationStyle::fullScreen);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(floatingButton()->isHidden());
  EXPECT_EQ(userCenter->nickL()->text(), "成年测试员");
  EXPECT_EQ(userCenter->nameL()->text(), "平台币：100");
  EXPECT_EQ(userCenter->rzL()->text(), "已认证");
  EXPECT_EQ(userCenter->versionL()->text(), "V1.0");
  EXPECT_EQ(userCenter->msgArr().size(), 3u);
  EXPECT_TRUE(userCenter->autoLoginBtn()->isSelected());
  EXPECT_TRUE(userCenter->suspendStatusBtn()->isSelected());
  EXPECT_EQ(userCenter->view()->frame(), game.window->bounds());
  if (const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR"); dir && *dir) {  // the settings at the end of the page
    auto scroll = userCenter->scrollView();
    scroll->setContentOffset(scroll->maximumOffset());
    EXPECT_TRUE(platform::writeScreenSnapshot(std::filesystem::path(dir) / "VQSuUserVC-settings.png"));
  }
  tapPart("closeBtn");
  EXPECT_FALSE(navigation());
  EXPECT_FALSE(floatingButton()->isHidden());
  EXPECT_EQ(floatingButton()->superview(), game.window);
}

// A pushed screen shows the bar with the back arrow; coming back hides the bar and loads the
// profile again.
TEST_F(VQSuUserVCFlowTest, PushedScreensHaveTheBackArrowAndComingBackReloads) {
  ASSERT_TRUE(openLoaded());
  tapPart("userRow");
  auto web = std::dynamic_pointer_cast<VQSuWebVC>(top());
  ASSERT_TRUE(web);
  EXPECT_FALSE(navigation()->isNavigationBarHidden());
  auto back = web->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(back && back->customView());
  ASSERT_TRUE(admin("POST", std::string("accounts/") + kAdult, {{"nickname", "改过的昵称"}})["ok"]);
  platform::tap(*back->customView());
  settle();
  EXPECT_EQ(top(), userCenter);
  EXPECT_TRUE(navigation()->isNavigationBarHidden());
  EXPECT_TRUE(reloaded("改过的昵称"));
}

// Logging out tells the game once with -9 "注销", stops play-time reporting and closes the
// user center without the floating button.
TEST_F(VQSuUserVCFlowTest, LogoutReachesTheGameOnceAndStopsTheTimer) {
  std::vector<std::pair<CallText, CallText>> failures;
  floatingButton()->setFailedBlock([&](const CallText& message, const CallText& code) {
    failures.emplace_back(message, code);
  });
  floatingButton()->startTimer();
  const auto timer = floatingButton()->timer();
  ASSERT_TRUE(openLoaded());
  tapPart("logoutBtn");
  EXPECT_EQ(failures, (std::vector<std::pair<CallText, CallText>>{{"注销", "-9"}}));
  EXPECT_FALSE(floatingButton()->timer());
  EXPECT_TRUE(timer->isCancelled());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
  EXPECT_FALSE(navigation());
  platform::RunLoop::main().fastForwardBy(600);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(floatingButton()->isHidden());
  EXPECT_EQ(platform::intValue(admin("GET", "stats")["counts"]["play_reports"]), 0);
}

// Switching the floating button off asks first ("取消" keeps it); switched on again in the same
// visit it stays hidden until the next launch.
TEST_F(VQSuUserVCFlowTest, TheSwitchTurnedOffAndOnLeavesTheButtonHidden) {
  ASSERT_TRUE(openLoaded());
  auto& session = ShareVale::sharedInstance();
  auto switchBtn = userCenter->suspendStatusBtn();
  tapPart("suspendBtn");
  answerAlert("取消");
  EXPECT_TRUE(switchBtn->isSelected());
  EXPECT_FALSE(session.isHideSuspend());
  tapPart("suspendBtn");
  answerAlert("确定");
  EXPECT_FALSE(switchBtn->isSelected());
  EXPECT_TRUE(session.isHideSuspend());
  tapPart("suspendBtn");
  EXPECT_FALSE(userCenter->presentedViewController());
  EXPECT_TRUE(switchBtn->isSelected());
  EXPECT_TRUE(session.isHideSuspend());
  tapPart("closeBtn");
  EXPECT_FALSE(navigation());
  EXPECT_TRUE(floatingButton()->isHidden());
}

}  // namespace
}  // namespace keltar::testing
