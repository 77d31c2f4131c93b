#include "sdk/facade/VQLoginVC.h"

#include <gtest/gtest.h>

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "sdk/login/VQPhoneLoginView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQRandomLoginView.h"
#include "sdk/ui/ViewFrame.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

using platform::AnimationLog;
using platform::Transform;

class LoginWindow : public LoginFixture {
 protected:
  // A saved adult account whose notice has been seen, as after an earlier login.
  void saveAdult(std::uint64_t loginStyle) {
    auto& session = ShareVale::sharedInstance();
    session.setUserName(std::string(kAdult));
    session.setPassWord(std::string(kAdultPassword));
    session.setLoginStyle(static_cast<LoginStyle>(loginStyle));
    session.setNoticeId(std::string("1"));
  }

  // Login windows on screen.
  static std::size_t openLoginWindows() {
    std::size_t open = 0;
    for (const auto& window : platform::Application::shared().windows()) {
      auto nav = std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
      // Hidden windows and those of the game are passed over: a window counts when its root is a
      // navigation controller whose first controller is the login one. The emptiness test has to
      // come before front().
      if (!window->isHidden() && nav && !nav->viewControllers().empty() &&
          std::dynamic_pointer_cast<VQLoginVC>(nav->viewControllers().front())) {
        ++open;
      }
    }
    return open;
  }

  static std::optional<platform::RecordedAnimation> lastAnimation(const platform::View& view, const std::string& key) {
    // The last record is the one of interest, as a view can animate the same key more than once,
    // for instance the panel's transform on entering and on leaving.
    auto records = AnimationLog::shared().recordsFor(view, key);
    if (records.empty()) return std::nullopt;
    return records.back();
  }
};

TEST_F(LoginWindow, OpensItsOwnWindowAndSlidesThePanelIn) {
  // The button is shown first so that finding it hidden afterwards proves that opening the window
  // hid it.
  HBXHelperBtn::show();
  openLogin();
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  auto vc = loginVC();
  ASSERT_TRUE(vc);
  auto window = vc->keyWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->frame(), platform::Screen::main().bounds());
  EXPECT_FALSE(window->isHidden());
  EXPECT_TRUE(game->isKeyWindow());  // the login window is not made key
  EXPECT_FALSE(vc->shouldAutorotate());
  EXPECT_TRUE(vc->navigationController()->isNavigationBarHidden());
  EXPECT_EQ(vc->view()->backgroundColor(), platform::Color::clear());

  auto fade = lastAnimation(*window, "backgroundColor");
  ASSERT_TRUE(fade);
  EXPECT_EQ(std::get<platform::Color>(fade->from), platform::Color::rgb(0, 0, 0, 0));
  EXPECT_EQ(std::get<platform::Color>(fade->to), platform::Color::rgb(0, 0, 0, 0.5));
  EXPECT_EQ(fade->duration, 0.5);

  auto panel = vc->loginView();
  auto entrance = lastAnimation(*panel, "transform");
  ASSERT_TRUE(entrance);
  // The panel starts 600 above its resting place and ends without any offset.
  EXPECT_EQ(std::get<Transform>(entrance->from), Transform::translation(0, -600));
  EXPECT_EQ(std::get<Transform>(entrance->to), Transform::identity());
  EXPECT_EQ(entrance->duration, 0.5);
  EXPECT_EQ(entrance->delay, 0);
  EXPECT_EQ(entrance->spring, (platform::Spring{0.6, 0.8}));
  EXPECT_EQ(entrance->options, platform::AnimationOption::none);
  EXPECT_EQ(panel->layer()->state().cornerRadius, 8);
  EXPECT_TRUE(panel->clipsToBounds());

  auto pages = vc->scrollView();
  // Three pages of 300 side by side make 900. The height of 0 leaves nothing to scroll vertically.
  EXPECT_EQ(pages->contentSize(), (platform::Size{900, 0}));
  EXPECT_TRUE(pages->isPagingEnabled());
  EXPECT_FALSE(pages->bounces());
  EXPECT_EQ(width(*pages), 300);
  EXPECT_EQ(vc->pwdView()->frame(), (platform::Rect{0, 0, 300, 270}));
  EXPECT_EQ(vc->phoneView()->frame(), (platform::Rect{300, 0, 300, 270}));
  EXPECT_EQ(vc->randomView()->frame(), (platform::Rect{600, 0, 300, 270}));
  for (const auto& page : {std::shared_ptr<platform::View>(vc->pwdView()), std::shared_ptr<platform::View>(vc->phoneView()),
                           std::shared_ptr<platform::View>(vc->randomView())}) {
    EXPECT_EQ(page->superview(), pages);
  }
  EXPECT_EQ(vc->nowBtn(), vc->oneBtn());
  EXPECT_EQ(vc->oneBtn()->tag(), 10);
  EXPECT_EQ(centerX(*vc->indicator()), centerX(*vc->oneBtn()));
}

TEST_F(LoginWindow, ThePanelComesToRestInTheMiddleOfAnyScreen) {
  for (platform::Size screen : {platform::Size{375, 667}, platform::Size{414, 896}, platform::Size{812, 375}}) {
    SCOPED_TRACE(::testing::Message() << screen.width << " x " << screen.height);
    relaunchApp();
    // The screen size has to be set after the relaunch and before the window opens, since the
    // panel is laid out for the screen it finds.
    platform::Screen::main().setBounds({0, 0, screen.width, screen.height});
    openLogin();
    settle(1);
    auto panel = loginVC()->loginView();
    platform::Rect onScreen = panel->convertRect(panel->bounds(), nullptr);
    EXPECT_EQ(onScreen.size, (platform::Size{300, 320}));
    // Adds half of the 300 by 320 panel to its origin to get the centre. On a 375 by 667 screen
    // the origin is (37.5, 173.5) and the centre (187.5, 333.5).
    EXPECT_DOUBLE_EQ(onScreen.origin.x + 150, screen.width / 2);
    EXPECT_DOUBLE_EQ(onScreen.origin.y + 160, screen.height / 2);
    // The tap must land on the tab itself, which shows that the panel receives touches where it is
    // drawn and that nothing covers the button.
    EXPECT_EQ(platform::tap(*loginVC()->btnsView()->viewWithTag(11)), loginVC()->btnsView()->viewWithTag(11));
  }
}

TEST_F(LoginWindow, TabsJumpToTheirPageAndASwipeSelectsTheTabOfItsPage) {
  openLogin();
  auto vc = loginVC();
  auto pages = vc->scrollView();
  auto tab = [&](int tag) { return std::dynamic_pointer_cast<platform::Button>(vc->btnsView()->viewWithTag(tag)); };

  platform::tap(*tab(12));
  EXPECT_EQ(pages->contentOffset().x, 600);  // at once, without a slide
  EXPECT_EQ(vc->nowBtn(), tab(12));
  EXPECT_EQ(centerX(*vc->indicator()), centerX(*tab(12)));

  // An offset between two pages makes a second jump visible: had the tap been acted on, the offset
  // would be back at 600.
  pages->setContentOffset({450, 0});
  platform::tap(*tab(12));  // the selected tab: nothing happens
  EXPECT_EQ(pages->contentOffset().x, 450);

  pages->setContentOffset({300, 0});
  // Called by hand in place of a real swipe coming to rest. Offset 300 on pages 300 wide is page
  // 1, which belongs to tag 11.
  vc->scrollViewDidEndDecelerating(*pages);
  EXPECT_EQ(vc->nowBtn(), tab(11));
  EXPECT_EQ(centerX(*vc->indicator()), centerX(*tab(11)));
}

TEST_F(LoginWindow, LogsInAtOnceOnlyWhenTheLastLoginSucceededAndAutoLoginIsOn) {
  struct Case {
    std::uint64_t loginStyle;
    bool autoLoginOff;
    bool logsIn;
  } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}, {2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loginStyle " << c.loginStyle << ", auto-login off " << c.autoLoginOff);
    relaunchApp();
    saveAdult(c.loginStyle);
    ShareVale::sharedInstance().setIsNotAutoLogin(c.autoLoginOff);
    openLogin();
    auto vc = loginVC();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->pwdView()->nameF()->text(), kAdult);
    EXPECT_FALSE(vc->pwdView()->pwdF()->text().empty());
    // The progress display is checked right after opening, before any reply, so it tells whether a
    // login was started.
    EXPECT_EQ(platform::ProgressHUD::HUDForView(vc->loginView()) != nullptr, c.logsIn);
    if (c.logsIn) {
      EXPECT_TRUE(waitFor([&] { return !host.successes.empty(); }));
      EXPECT_EQ(host.successes[0].userName, kAdult);
    } else {
      // Gives a login that should not happen time to show itself before its absence is checked.
      settle(5);
      EXPECT_TRUE(host.successes.empty());
      EXPECT_TRUE(host.failures.empty());
      EXPECT_TRUE(loginVC());
    }
  }
}

TEST_F(LoginWindow, HandsOverInOrderThenFadesAndReleasesItsWindow) {
  saveAdult(1);
  // A leftover value makes it visible whether the new one is stored before the game is called.
  ShareVale::sharedInstance().setIsRz(std::string("stale"));
  // These flags are filled inside the success callback, because the order of the steps can only be
  // seen while the game is being called. The checks follow outside it.
  bool toastFirst = false, rzFirst = false, buttonLater = false, fromReply = false;
  KeltarSDK::loadLoginViewResultSuccess(
      [&](const std::string& time, const std::string& name, const std::string& sign, const std::string& rz) {
        auto reply = loginVC()->loginData();
        // The values must come from the reply and be filled in. Requiring time and sign to differ
        // keeps two equal strings from hiding a swap of the arguments.
        fromReply = time == reply->sinceTime() && name == reply->userName() && sign == reply->sign() &&
                    rz == reply->rzStatus() && !time.empty() && !sign.empty() && time != sign;
        toastFirst = shows("登录成功");
        rzFirst = ShareVale::sharedInstance().isRz() == rz;
        buttonLater = HBXHelperBtn::shared()->isHidden() && !HBXHelperBtn::shared()->timer();
        host.successes.push_back({});
      },
      [&](std::int64_t, const std::string&) { ADD_FAILURE(); });
  // Held weakly so that the test itself does not keep the controller alive and spoil the release
  // check at the end.
  std::weak_ptr<VQLoginVC> vc = loginVC();
  auto window = vc.lock()->keyWindow();
  auto panel = vc.lock()->loginView();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_TRUE(fromReply);
  EXPECT_TRUE(toastFirst);
  EXPECT_TRUE(rzFirst);
  EXPECT_TRUE(buttonLater);
  // During the callback the button was still hidden and had no timer; both appear once the game's
  // code has returned.
  EXPECT_FALSE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(HBXHelperBtn::shared()->timer());

  auto exit = lastAnimation(*panel, "transform");
  ASSERT_TRUE(exit);
  // The panel leaves downwards by 600, the opposite side from where it came in.
  EXPECT_EQ(std::get<Transform>(exit->to), Transform::translation(0, 600));
  EXPECT_EQ(exit->duration, 0.3);
  EXPECT_EQ(exit->delay, 0);
  EXPECT_EQ(exit->spring, (platform::Spring{0.75, 0}));
  EXPECT_EQ(exit->curve, platform::TimingCurve::easeIn);

  auto fade = lastAnimation(*window, "backgroundColor");
  ASSERT_TRUE(fade);
  EXPECT_EQ(std::get<platform::Color>(fade->to), platform::Color::clear());
  EXPECT_EQ(fade->duration, 0.3);
  // The window stays visible while it fades and goes away only after the 0.3 seconds have passed.
  EXPECT_FALSE(window->isHidden());
  std::weak_ptr<platform::Window> weakWindow = window;
  // The strong references were needed to look up the animations. They are dropped before the wait,
  // or the window could not be released.
  window.reset();
  panel.reset();
  settle(0.3);
  EXPECT_TRUE(vc.expired());
  EXPECT_TRUE(weakWindow.expired());
}

TEST_F(LoginWindow, AGameThatLogsOutInsideItsSuccessCallbackGetsNoButtonAndNoReports) {
  saveAdult(1);
  KeltarSDK::loadLoginViewResultSuccess(
      [&](auto&&...) {
        host.successes.push_back({});
        KeltarSDK::LoginOut();  // the game turns the account away at once
      },
      [&](std::int64_t, const std::string&) { ADD_FAILURE(); });
  std::weak_ptr<VQLoginVC> vc = loginVC();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_FALSE(HBXHelperBtn::shared()->timer());
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_TRUE(vc.expired());
  EXPECT_EQ(host.successes.size(), 1u);
}

TEST_F(LoginWindow, AWindowOpenedAgainInsideTheSuccessCallbackStopsTheOldHandOver) {
  saveAdult(2);  // the password form: each window waits for the player
  HostLogin again;
  KeltarSDK::loadLoginViewResultSuccess(
      [&](auto&&...) {
        host.successes.push_back({});
        // The game asks for the login window again without logging out.
        KeltarSDK::loadLoginViewResultSuccess([&](auto&&...) { again.successes.push_back({}); },
                                              [&](std::int64_t code, const std::string& m) { again.failures.emplace_back(code, m); });
      },
      [&](std::int64_t, const std::string&) { ADD_FAILURE(); });
  settle(VQLoginVC::kEntranceDuration);
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  // The new window opens with the old one's answer still running: the old hand-over stops.
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden()) << "no floating button while the new window is open";
  EXPECT_FALSE(HBXHelperBtn::shared()->timer()) << "no play-time reports while the new window is open";
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_EQ(openLoginWindows(), 1u) << "the old window faded out, the new one is open";
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_FALSE(HBXHelperBtn::shared()->timer());

  // The new window logs the saved account in by itself: its own hand-over shows the button.
  ASSERT_TRUE(waitFor([&] { return !again.successes.empty(); }));
  EXPECT_FALSE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(HBXHelperBtn::shared()->timer());
  EXPECT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(again.successes.size(), 1u);
}

TEST_F(LoginWindow, ASecondRequestWhileTheWindowIsOpenKeepsOnePanelAndAnswersTheNewestCallbacks) {
  // Style 2 keeps the window open and waiting, so the second request arrives while the first is
  // still unanswered.
  saveAdult(2);
  openLogin();
  auto first = loginVC();
  HostLogin second;
  KeltarSDK::loadLoginViewResultSuccess(
      [&](const std::string& t, const std::string& n, const std::string& s, const std::string& rz) {
        second.successes.push_back({t, n, s, rz});
      },
      [&](std::int64_t code, const std::string& message) { second.failures.emplace_back(code, message); });
  EXPECT_EQ(openLoginWindows(), 1u);
  // The same controller answers both requests; only the callbacks are exchanged.
  EXPECT_EQ(loginVC(), first);

  ASSERT_TRUE(typeInto("pwdLoginPassword", "wrong-password"));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !second.failures.empty(); }));
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !second.successes.empty(); }));
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_EQ(openLoginWindows(), 0u);
  EXPECT_EQ(second.successes.size(), 1u);
  EXPECT_EQ(second.failures.size(), 1u);
  // The first pair of callbacks hears nothing, neither the failure nor the success that followed
  // it.
  EXPECT_TRUE(host.successes.empty());
  EXPECT_TRUE(host.failures.empty());
}

TEST_F(LoginWindow, AGameThatAsksForTheWindowAgainOnEachFailureStillSeesOnePanel) {
  saveAdult(2);
  // A named std::function is needed because the failure callback calls it again. It is captured by
  // reference and lives until the end of the test, which outlasts the callbacks used here.
  std::function<void()> open = [&] {
    KeltarSDK::loadLoginViewResultSuccess([&](auto&&...) { host.successes.push_back({}); },
                                          [&](std::int64_t code, const std::string& message) {
                                            host.failures.emplace_back(code, message);
                                            open();
                                          });
  };
  open();
  settle(VQLoginVC::kEntranceDuration);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    ASSERT_TRUE(typeInto("pwdLoginPassword", "wrong-password"));
    ASSERT_TRUE(tapOn("pwdLoginSubmit"));
    ASSERT_TRUE(waitFor([&] { return host.failures.size() == std::size_t(attempt); }));
    // The request made from inside the failure callback has already run by now, so a second panel
    // would be counted here.
    EXPECT_EQ(openLoginWindows(), 1u);
  }
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_EQ(openLoginWindows(), 0u);
  EXPECT_EQ(host.successes.size(), 1u);
}

TEST_F(LoginWindow, TheNoticeStepBeginsOneSecondAfterTheLoginReply) {
  saveAdult(1);
  KeltarSDK::loadLoginViewResultSuccess([&](auto&&...) { host.successes.push_back({}); },
                                        [&](std::int64_t, const std::string&) { ADD_FAILURE(); });
  auto vc = loginVC();
  // The controller is held in vc so that its login data can be polled. The wait ends with the
  // reply, which is the moment the one second starts from.
  ASSERT_TRUE(waitFor([&] { return vc->loginData() != nullptr; }));  // time stands still meanwhile
  // The two waits bracket the second: at 0.99 the panel and its progress display are still up, at
  // 1.01 the panel has made way for the notice step.
  settle(0.99);
  EXPECT_FALSE(vc->loginView()->isHidden());
  EXPECT_TRUE(platform::ProgressHUD::HUDForView(vc->loginView()));
  settle(0.02);
  EXPECT_TRUE(vc->loginView()->isHidden());
  EXPECT_TRUE(waitFor([&] { return !host.successes.empty(); }));
}

TEST_F(LoginWindow, OpeningTheWindowAgainStopsThePlayTimeReportsOfTheSessionLeft) {
  saveAdult(2);
  openLogin();
  // Style 2 does not log in by itself, so the login is started directly with the account's name
  // and password.
  loginVC()->pwdLoginWithName(std::string(kAdult), std::string(kAdultPassword));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  ASSERT_TRUE(HBXHelperBtn::shared()->timer());
  // Lets the first window finish closing, so the next request opens a new one instead of reusing
  // it.
  settle(VQLoginVC::kWindowFadeOut);

  openLogin();  // the game switches accounts without logging out first
  EXPECT_EQ(openLoginWindows(), 1u);
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_FALSE(HBXHelperBtn::shared()->timer());
}

TEST_F(LoginWindow, AHiddenFloatingButtonStaysHiddenButItsTimerStarts) {
  saveAdult(1);
  // The setting affects the button's visibility and nothing else here: the play time reports still
  // depend on the timer, so it has to run behind the hidden button.
  ShareVale::sharedInstance().setIsHideSuspend(true);
  openLogin();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(HBXHelperBtn::shared()->timer());
}

}  // namespace
}  // namespace keltar::testing
