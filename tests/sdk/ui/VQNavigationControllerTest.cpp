/*
 * Drives a navigation controller in a window with simulated taps and drags, and checks its back
 * button, bar colours, edge swipe and drawn pixels. Each test builds a UserCenter, which puts a
 * root screen under the controller and drains the run loop; most then push a screen and move the
 * clock forward by the transition duration. A slide ends only when that time has passed, so checks
 * before the fast-forward see the moving state and checks after it the settled one.
 */
#include "sdk/ui/VQNavigationController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Button;
using platform::NavigationController;
using platform::RunLoop;
using platform::ViewController;

// Members are built in this order and destroyed in reverse, so the test environment exists before
// the window asks the main screen for its bounds, and it outlives the window and the controllers.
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
  // Null means either that the screen has no left bar item or that the item's custom view is not a
  // Button.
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

  // Comparing the tap's result with the button also fails the test when another view takes the
  // touch.
  EXPECT_EQ(platform::tap(*back), back);
  EXPECT_TRUE(c.nav->isTransitioning());  // the pop slides
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  EXPECT_EQ(c.nav->topViewController(), c.root);
}

TEST(VQNavigationController, PushingAScreenAlreadyOnTheStackChangesNothing) {
  UserCenter c;
  // The root is already the only screen, so the push must neither add a second entry nor give the
  // root the back button that pushed screens get.
  c.nav->pushViewController(c.root, true);
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  EXPECT_EQ(c.backButtonOf(*c.root), nullptr);
}

TEST(VQNavigationController, TheBarIsWhiteWithBlackTitlesAndALightHairlineAndTheScreenNeverRotates) {
  UserCenter c;
  auto bar = c.nav->navigationBar();
  EXPECT_EQ(bar->barTintColor(), platform::Color::white(1));
  EXPECT_EQ(bar->titleColor(), platform::Color::black());
  // The hairline is found by type among the bar's direct subviews; if there were several image
  // views, the last one would be checked.
  std::shared_ptr<platform::ImageView> hairline;
  for (const auto& v : bar->subviews()) {
    if (auto iv = std::dynamic_pointer_cast<platform::ImageView>(v)) hairline = iv;
  }
  ASSERT_TRUE(hairline && hairline->image());
  const platform::Color pixel = hairline->image()->pixel(0, 0);
  // Components run from 0 to 1, so times 255 each must lie within half a step of 0xf0, which is
  // 240.
  EXPECT_NEAR(pixel.red * 255, 0xf0, 0.5);
  EXPECT_NEAR(pixel.green * 255, 0xf0, 0.5);
  EXPECT_NEAR(pixel.blue * 255, 0xf0, 0.5);
  EXPECT_FALSE(c.nav->shouldAutorotate());
}

TEST(VQNavigationController, TheEdgeSwipeBeginsOnlyOnADeeperStackAndNotWhileSliding) {
  UserCenter c;
  // The drag starts 5 points from the left edge. With only the root on the stack there is nothing
  // to pop, so the count stays 1.
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
  c.nav->pushViewController(std::make_shared<ViewController>(), true);
  // The same drag during the push's slide must leave both screens in place. After the slide it
  // pops one, which shows that the timing made the difference and not the gesture.
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 2u);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  platform::drag(*c.window, {5, 300}, {300, 300});
  EXPECT_EQ(c.nav->viewControllers().size(), 1u);
}

TEST(VQNavigationController, SnapshotShowsTheBackArrowOnAWhiteBar) {
  UserCenter c;
  auto gifts = std::make_shared<ViewController>();
  gifts->setTitle("礼包");
  gifts->view()->setBackgroundColor(platform::Color::white(1));  // opaque, as the user center's screens are
  c.nav->pushViewController(gifts, true);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  auto image = platform::snapshotScreen();
  ASSERT_TRUE(image);
  // The picture is written only when the variable is set and not empty; the pixel checks below use
  // the image in memory and run either way.
  if (const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image->writePng(std::filesystem::path(dir) / "VQNavigationController-back.png"));
  }
  const double scale = image->scale();
  // The button's bounds are converted to the coordinates of the whole snapshot, in points. The
  // loops multiply them by the scale to get pixels: at scale 2, x = 10 is pixel column 20.
  const platform::Rect arrow = c.backButtonOf(*gifts)->convertRect(c.backButtonOf(*gifts)->bounds(), nullptr);
  int dark = 0;
  for (int y = int(arrow.minY() * scale); y < int(arrow.maxY() * scale); ++y) {
    for (int x = int(arrow.minX() * scale); x < int(arrow.maxX() * scale); ++x) {
      const platform::Color p = image->pixel(x, y);
      // The sum is 3 for white and 0 for black, so a pixel counts as dark when its components
      // average less than 0.4.
      if (p.red + p.green + p.blue < 1.2) ++dark;
    }
  }
  EXPECT_GT(dark, 30) << "the arrow's strokes are drawn";
  const platform::Rect bar = c.nav->navigationBar()->frame();
  // One and a half times the middle is three quarters of the way across a bar that starts at x =
  // 0, away from the arrow on the left and the title in the centre.
  const platform::Color empty = image->pixel(int(bar.midX() * scale * 1.5), int(arrow.midY() * scale));
  EXPECT_EQ(empty, platform::Color::white(1)) << "the bar is white beside its items";
  // maxY is the first row past the bar's frame, so the hairline is expected just outside the bar,
  // where the screen's background lies behind it.
  const platform::Color hairline = image->pixel(int(bar.midX() * scale), int(bar.maxY() * scale));
  EXPECT_NEAR(hairline.red * 255, 0xf0, 1.5) << "the hairline under the bar, over the opaque screen";
}

}  // namespace
}  // namespace keltar
