#include "sdk/ui/VQNavigationController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Button;
using platform::NavigationController;
using platform::RunLoop;
using platform::ViewController;

struct UserCenter {
  testing::TestEnvironment env;
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
  std::shared_ptr<VQNavigationController> nav = VQNavigationController::withRoot(root);
  UserCenter() {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  std::shared_ptr<Button> backButtonOf(ViewController& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    return item ? std::dynamic_pointer_cast<Button>(item->customView()) : nullptr;
  }
};

TEST(VQNavigationController, TheRootHasNoBackButtonAndAPushedScreenGetsTheArrowThatPops) {
  UserCenter c;
  EXPECT_EQ(c.backButtonOf(*c.root), nullptr);
  EXPECT_EQ(c.nav->navigationBar()->backButton(), nullptr);
  auto gifts = std::make_shared<ViewController>();
  c.nav->pushViewController(gifts, false);
  EXPECT_TRUE(c.nav->isTransitioning());  // a push always slides
  EXPECT_TRUE(gifts->hidesBottomBarWhenPushed());
  EXPECT_FALSE(c.root->hidesBottomBarWhenPushed());
  auto back = c.backButtonOf(*gifts);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frame().size, (platform::Size{25, 25}));
  EXPECT_EQ(back->buttonType(), platform::ButtonType::custom);
  EXPECT_EQ(back->superview(), c.nav->navigationBar());
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_FALSE(c.nav->isTransitioning());

  EXPECT_EQ(platform::tap(*back), back);
  EXPECT_TRUE(c.nav->isTransitioning());  // the pop slides
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  EXPECT_EQ(c.nav->topViewController(), c.root);
}

TEST(VQNavigationController, PushingAScreenAlreadyOnTheStackChangesNothing) {
  UserCenter c;
  c.nav->pushViewController(c.root, true);
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  EXPECT_EQ(c.backButtonOf(*c.root), nullptr);
}

TEST(VQNavigationController, TheBarIsWhiteWithBlackTitlesAndALightHairlineAndTheScreenNeverRotates) {
  UserCenter c;
  auto bar = c.nav->navigationBar();
  EXPECT_EQ(bar->barTintColor(), platform::Color::white(1));
  EXPECT_EQ(bar->titleColor(), platform::Color::black());
  std::shared_ptr<platform::ImageView> hairline;
  for (const auto& v : bar->subviews()) {
    if (auto iv = std::dynamic_pointer_cast<platform::ImageView>(v)) hairline = iv;
  }
  ASSERT_TRUE(hairline && hairline->image());
  const platform::Color pixel = hairline->image()->pixel(0, 0);
  EXPECT_NEAR(pixel.red * 255, 0xf0, 0.5);
  EXPECT_NEAR(pixel.green * 255, 0xf0, 0.5);
  EXPECT_NEAR(pixel.blue * 255, 0xf0, 0.5);
  EXPECT_FALSE(c.nav->shouldAutorotate());
}

TEST(VQNavigationController, TheEdgeSwipeBeginsOnlyOnADeeperStackAndNotWhileSliding) {
  UserCenter c;
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  c.nav->pushViewController(std::make_shared<ViewController>(), true);
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 2u);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace keltar
