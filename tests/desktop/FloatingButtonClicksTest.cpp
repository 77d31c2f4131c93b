// The demo game as the desktop window plays it: mouse clicks at screen points go through the
// window's touch routing, as they do in the window, to the SDK's floating button and user center.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/overlay/TouchRouter.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "tests/support/LoginSteps.h"
#include "tests/host/DemoLaunch.h"

namespace keltar::testing {
namespace {

class FloatingButtonClicks : public LoginFixture {
 protected:
  FloatingButtonClicks() {
    game.reset();  // the demo brings its own window
    if (auto running = launchDemo(env)) app_ = *running;
  }

  // A click in the middle of the part of the view inside the screen, the mouse still between
  // press and release.
  void click(const platform::View& view) {
    const platform::Rect frame = view.convertRect(view.bounds(), nullptr);
    const platform::Point at = frame.intersection(platform::Screen::main().bounds()).center();
    router.press(at);
    router.release(at);
    settle(1);
  }

  bool clickOn(const std::string& id) {
    auto view = find(id);
    if (!view) return false;
    click(*view);
    return true;
  }

  void logIn() {
    ASSERT_TRUE(clickOn("loginBtn"));
    settle(VQLoginVC::kEntranceDuration);
    ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
    ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
    ASSERT_TRUE(clickOn("pwdLoginSubmit"));
    ASSERT_TRUE(waitFor([&] { return find("notice") || app_.game->userName(); }));
    if (find("notice")) {
      ASSERT_TRUE(clickOn("noticeClose"));
    }
    ASSERT_TRUE(waitFor([&] { return app_.game->userName().has_value(); }));
    settle(VQLoginVC::kWindowFadeOut);
  }

  bool userCenterShown() { return app_.game->navigationController()->presentedViewController() != nullptr; }

  demo::RunningApplication app_;
  platform::TouchRouter router;
};

// Parked at the edge, the button slides in at the first click and opens the user center at the
// second; closed and clicked again, it opens it again.
TEST_F(FloatingButtonClicks, OpenTheUserCenterAgainAfterItWasClosed) {
  logIn();
  const auto button = HBXHelperBtn::shared();
  ASSERT_FALSE(button->isHidden());
  click(*button);
  click(*button);
  ASSERT_TRUE(userCenterShown());
  ASSERT_TRUE(waitFor([&] { return find("closeBtn") != nullptr; }));
  ASSERT_TRUE(clickOn("closeBtn"));
  ASSERT_FALSE(userCenterShown());
  ASSERT_FALSE(button->isHidden());
  click(*button);
  EXPECT_TRUE(userCenterShown());
  EXPECT_TRUE(button->isHidden());
}

}  // namespace
}  // namespace keltar::testing
