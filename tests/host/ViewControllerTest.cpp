/*
 * Plays the demo game through its own buttons and text fields and checks what the player sees and
 * what the game reports. The fixture's constructor launches the demo into app_ and lets its
 * listener append each line to heard, which the tests compare with button titles, alerts and the
 * shared login state. Screens and logins take time to arrive, so steps use settle or waitFor
 * before they go on. The order number test needs no launched game.
 */
#include "host/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"
#include "tests/host/DemoLaunch.h"

namespace keltar::testing {
namespace {

// The demo game launched as keltar-demo launches it, on the test's bundle and emulator.
class DemoGame : public LoginFixture {
 protected:
  DemoGame() {
    game.reset();  // the fixture's stand-in; the demo brings its own window
    auto running = launchDemo(env);
    // After a failed launch app_ stays as it was built and no listener is set. screen()
    // dereferences app_.game, so it may be used only after a launch that worked.
    if (!running) return;
    app_ = *running;
    app_.game->setListener([this](const std::string& line) { heard.push_back(line); });
  }

  demo::ViewController& screen() { return *app_.game; }
  std::string loginTitle() { return screen().loginBtn()->titleForState(platform::ControlStates::normal).value_or(""); }

  std::shared_ptr<platform::AlertController> alert() {
    // Null both when nothing is presented and when the presented controller is not an alert.
    return std::dynamic_pointer_cast<platform::AlertController>(screen().presentedViewController());
  }

  void logInAsAdult() {
    // A failed ASSERT in this helper ends the helper only; the calling test goes on.
    ASSERT_TRUE(tapOn("loginBtn"));
    settle(VQLoginVC::kEntranceDuration);
    ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
    ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
    ASSERT_TRUE(tapOn("pwdLoginSubmit"));
    // A notice may come before the user name is set, so either one ends this wait; the notice is
    // closed if there is one, and then the name is awaited.
    ASSERT_TRUE(waitFor([&] { return find("notice") || screen().userName(); }));
    if (find("notice")) {
      ASSERT_TRUE(tapOn("noticeClose"));
    }
    ASSERT_TRUE(waitFor([&] { return screen().userName().has_value(); }));
    settle(VQLoginVC::kWindowFadeOut);
  }

  demo::RunningApplication app_;
  std::vector<std::string> heard;
};

TEST_F(DemoGame, WhileNobodyIsLoggedInPayRoleAndLogoutOnlyWarn) {
  for (const char* button : {"payBtn", "roleBtn", "closeBtn"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(tapOn(button));
    settle(0.5);
    auto shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->alertTitle(), "提示");
    EXPECT_EQ(shown->message(), "请先登录");
    ASSERT_EQ(shown->actions().size(), 1u);
    EXPECT_EQ(shown->actions()[0].title, "OK");
    // Closes the alert, so that the one found in the next round belongs to the next button.
    ASSERT_TRUE(platform::tap(*shown->buttonForAction(0)));
    settle(0.5);
    EXPECT_FALSE(alert());
  }
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::backedOutOfRealName);  // LoginOut was not called
}

TEST_F(DemoGame, ALoginTitlesTheButtonWithTheNameAndASecondTapOpensNothing) {
  EXPECT_EQ(loginTitle(), "登录");
  logInAsAdult();
  EXPECT_EQ(screen().userName(), kAdult);
  EXPECT_EQ(loginTitle(), kAdult);
  EXPECT_EQ(screen().loginBtn()->titleLabel()->font(), platform::Font::system(18));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("login success: user keltar_adult, real-name status 1"), std::string::npos);

  ASSERT_TRUE(tapOn("loginBtn"));
  // Gives a login window time to appear, so that its absence means something.
  settle(1);
  EXPECT_FALSE(loginVC());
}

TEST_F(DemoGame, ARefusedLoginLeavesTheGameLoggedOut) {
  ASSERT_TRUE(tapOn("loginBtn"));
  settle(VQLoginVC::kEntranceDuration);
  ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
  ASSERT_TRUE(typeInto("pwdLoginPassword", "wrong-password"));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
  // A result of 0 from rfind with position 0 means the line starts with this text; the code after
  // it is left open.
  EXPECT_EQ(heard[0].rfind("login failure: code ", 0), 0u) << heard[0];
  EXPECT_FALSE(screen().userName());
  EXPECT_EQ(loginTitle(), "登录");
  EXPECT_TRUE(loginVC());  // the window stays for another try
}

TEST_F(DemoGame, LoggingOutEndsTheSessionEitherFromTheGameOrFromTheUserCenter) {
  logInAsAdult();
  ASSERT_TRUE(tapOn("closeBtn"));
  EXPECT_FALSE(screen().userName());
  EXPECT_EQ(loginTitle(), "登录");
  EXPECT_EQ(screen().loginBtn()->titleLabel()->font(), platform::Font::boldSystem(20));
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());

  logInAsAdult();
  // The first call fetches the stored block and the second pair of parentheses runs it.
  HBXHelperBtn::shared()->logoutBlock()();  // the player logs out in the user center
  EXPECT_FALSE(screen().userName());
  EXPECT_EQ(loginTitle(), "登录");
  // Looks at the last line, because the earlier logins have already added theirs.
  EXPECT_NE(heard.back().find("login failure: code -9, 注销"), std::string::npos);
}

TEST(DemoOrderNumber, IsTheTimeInMillisecondsFollowedByFourDigitsAtMost) {
  const std::string number = demo::ViewController::getOrderNumber();
  // Milliseconds since 1970 currently take 13 digits, so one to four more give 14 to 17.
  ASSERT_GE(number.size(), 14u);
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_LE(number.size(), 17u);
}

}  // namespace
}  // namespace keltar::testing
