#pragma once
// The user center as a player reaches it: logged in against the emulator, the floating button on
// the game's screen tapped twice; then the player's steps inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/EventGenerator.h"
#include "platform/ui/NavigationController.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/ui/VQNavigationController.h"
#include "tests/sdk/assistant/GameScreen.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {

class UserCenterTest : public EmulatorFixture {
 protected:
  // Two taps on the parked floating button; the user center is then presented and its
  // presentation has ended. Null when it did not open.
  std::shared_ptr<VQSuUserVC> open() {
    HBXHelperBtn::shared();
    tapButton(game);
    settle();
    tapButton(game);
    settle();
    auto nav = navigation();
    userCenter = nav ? std::dynamic_pointer_cast<VQSuUserVC>(nav->viewControllers().front()) : nullptr;
    return userCenter;
  }

  // open(), then waits for the profile and the newest activities.
  std::shared_ptr<VQSuUserVC> openLoaded() {
    if (!open()) return nullptr;
    EXPECT_TRUE(waitFor([&] { return !userCenter->dic().is_null() && !userCenter->msgArr().empty(); }));
    settle();
    return userCenter;
  }

  std::shared_ptr<VQNavigationController> navigation() const {
    return std::dynamic_pointer_cast<VQNavigationController>(game.root->presentedViewController());
  }
  std::shared_ptr<platform::ViewController> top() const {
    auto nav = navigation();
    return nav ? nav->topViewController() : nullptr;
  }

  template <class T = platform::View>
  std::shared_ptr<T> find(const std::string& id) {
    return part<T>(*userCenter->view(), id);
  }

  // Scrolls the page until the part is in view, taps it and lets what it starts finish.
  void tapPart(const std::string& id) {
    auto view = find(id);
    ASSERT_TRUE(view);
    auto scroll = userCenter->scrollView();
    userCenter->view()->layoutIfNeeded();
    if (view->isDescendantOf(scroll.get())) {
      const platform::Rect inPage = view->convertRect(view->bounds(), scroll.get());
      const double y = std::clamp(inPage.origin.y - 80, 0.0, scroll->maximumOffset().y);
      scroll->setContentOffset({0, y});
    }
    platform::tap(*view);
    settle();
  }

  // Waits for the page's next profile reply to have filled it.
  bool reloaded(const std::string& nickname) {
    return waitFor([&] { return userCenter->nickL()->text() == nickname; });
  }

  GameScreen game{kPortrait};
  std::shared_ptr<VQSuUserVC> userCenter;
};

}  // namespace keltar::testing
