#pragma once
// A user-center-like stack for the web page screen's tests: a window with a navigation
// controller whose root is a plain screen, and the web page screen made from its storyboard scene
// and pushed as every caller does. Build it after the test's environment.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/VQNavigationController.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar::testing {

struct WebScreenStack {
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
  std::shared_ptr<VQNavigationController> nav = VQNavigationController::withRoot(root);

  WebScreenStack() {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    platform::RunLoop::main().runUntilIdle();
  }

  static std::shared_ptr<VQSuWebVC> make(const std::string& url, bool showMore = false) {
    std::string error;
    auto screen = std::dynamic_pointer_cast<VQSuWebVC>(
        platform::instantiateScene(getBundlePath(), "VQSuTabBarVC", "VQSuWebVC", &error));
    EXPECT_TRUE(screen) << error;
    if (!screen) return nullptr;
    screen->setName("客服中心");
    screen->setUrl(url);
    screen->setIsShowSuperVc(true);
    screen->setIsShowMore(showMore);
    return screen;
  }

  // Pushes the screen for `url` and waits until its first page has loaded.
  std::shared_ptr<VQSuWebVC> open(const std::string& url, bool showMore = false) {
    auto screen = make(url, showMore);
    if (!screen) return nullptr;
    nav->pushViewController(screen, true);
    EXPECT_TRUE(waitForPage(*screen));
    platform::RunLoop::main().fastForwardBy(platform::NavigationController::kTransitionDuration);
    return screen;
  }

  static bool waitForPage(VQSuWebVC& screen) {
    return platform::RunLoop::main().runUntil(
        [&] {
          auto web = screen.webView();
          return web && !web->isLoading() && !web->url().empty();
        },
        60);
  }

  // A link followed as a tap on it would, and the page it leads to loaded.
  static bool follow(VQSuWebVC& screen, const std::string& link) {
    auto web = screen.webView();
    if (!web || !web->followLink(link)) return false;
    platform::RunLoop::main().runUntilIdle();
    return waitForPage(screen);
  }

  static bool showsText(const platform::View& view, const std::string& text) {
    auto label = dynamic_cast<const platform::Label*>(&view);
    if (label && label->text() == text && !label->isHidden()) return true;
    for (const auto& sub : view.subviews()) {
      if (showsText(*sub, text)) return true;
    }
    return false;
  }
};

}  // namespace keltar::testing
