#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

class Page : public ViewController {
 public:
  // The log is a plain pointer that the page does not own, so it must outlive the page.
  explicit Page(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void viewDidAppear(bool) override { log_->push_back(name_ + " appeared"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + " disappeared"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

struct NavigationStack {
  keltar::testing::TestEnvironment env;
  // Declared before the window and the controllers, so it is destroyed after them and a late
  // callback from a page still has a log to write to.
  std::vector<std::string> log;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<Page> root = std::make_shared<Page>(&log, "root");
  std::shared_ptr<NavigationController> nav = NavigationController::withRoot(root);
  NavigationStack() {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Lets the root finish appearing, so "root appeared" is already the first entry when a test
    // starts.
    RunLoop::main().runUntilIdle();
  }
};

TEST(NavigationController, PushShowsABackButtonThatPopsWithASlide) {
  NavigationStack s;
  EXPECT_EQ(s.root->navigationController(), s.nav);
  EXPECT_EQ(s.nav->navigationBar()->backButton(), nullptr);  // the root has no back button
  auto gifts = std::make_shared<Page>(&s.log, "gifts");
  gifts->setTitle("礼包");
  s.nav->pushViewController(gifts, true);
  // The new page is on top and its title is in the bar at once, although the slide has only begun.
  EXPECT_EQ(s.nav->topViewController(), gifts);
  EXPECT_EQ(s.nav->navigationBar()->titleLabel()->text(), "礼包");
  EXPECT_TRUE(s.nav->isTransitioning());
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  // The arriving page reports before the one it covers.
  EXPECT_EQ(s.log, (std::vector<std::string>{"root appeared", "gifts appeared", "root disappeared"}));
  // The page starts below the bar instead of lying under it.
  EXPECT_EQ(gifts->view()->frame().origin.y, NavigationBar::kHeight);
  auto back = s.nav->navigationBar()->backButton();
  ASSERT_TRUE(back);
  // tap returns the view that took the touch, so this also shows that nothing covers the back
  // button.
  EXPECT_EQ(tap(*back), back);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_EQ(s.nav->viewControllers().size(), 1u);
  EXPECT_EQ(gifts->navigationController(), nullptr);
  EXPECT_EQ(s.log.back(), "gifts disappeared");
  EXPECT_EQ(s.nav->popViewController(true), nullptr);  // the root stays
}

// Every screen lies below the bar, so the bar and its shadow line stay in front of an opaque one,
// pushed or popped to, animated or not.
TEST(NavigationController, ScreensLieBelowTheBar) {
  NavigationStack s;
  auto bar = s.nav->navigationBar();
  auto below = [&](const std::shared_ptr<ViewController>& screen) {
    const auto& subviews = s.nav->view()->subviews();
    auto at = [&](const View* v) { return std::find_if(subviews.begin(), subviews.end(), [v](auto& x) { return x.get() == v; }); };
    return at(screen->view().get()) < at(bar.get()) && at(bar.get()) != subviews.end();
  };
  EXPECT_TRUE(below(s.root));
  for (bool animated : {true, false}) {
    auto page = std::make_shared<ViewController>();
    page->view()->setBackgroundColor(Color::white(1));
    s.nav->pushViewController(page, animated);
    EXPECT_TRUE(below(page)) << animated;
    RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_TRUE(below(page)) << animated;
  }
  s.nav->popViewController(true);
  EXPECT_TRUE(below(s.nav->topViewController()));
  s.nav->popToRootViewController(false);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_TRUE(below(s.root));
}

// A popped screen that nobody else holds lives until its slide ends and hears that it left.
TEST(NavigationController, APoppedScreenHeldByNoOneElseStillDisappears) {
  NavigationStack s;
  s.nav->pushViewController(std::make_shared<Page>(&s.log, "gifts"), true);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  std::weak_ptr<ViewController> gifts = s.nav->topViewController();
  // The returned pointer is dropped here, so from now on only the running slide can hold the page.
  s.nav->popViewController(true);
  EXPECT_FALSE(gifts.expired()) << "the slide keeps it";
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_EQ(s.log.back(), "gifts disappeared");
  EXPECT_TRUE(gifts.expired());
}

TEST(NavigationController, ItemsAndTheBarFollowTheTopScreen) {
  NavigationStack s;
  auto titleView = std::make_shared<Label>(Rect{0, 0, 95, 30});
  s.root->navigationItem()->setTitleView(titleView);
  EXPECT_EQ(titleView->superview(), s.nav->navigationBar());
  int taps = 0;
  s.root->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>("更多", [&](Control&) { ++taps; }));
  // The new item gets its place in the bar from a layout pass, and the tap below needs that place.
  s.nav->view()->layoutIfNeeded();
  auto more = s.root->navigationItem()->rightBarButtonItem()->view();
  tap(*more);
  EXPECT_EQ(taps, 1);
  // The title is centred on the screen, not on the space left over beside the right item.
  EXPECT_NEAR(titleView->center().x, Screen::main().bounds().size.width / 2, 1e-9);
  s.nav->setNavigationBarHidden(true);
  s.nav->view()->layoutIfNeeded();
  EXPECT_TRUE(s.nav->navigationBar()->isHidden());
  // With the bar hidden the root takes the full screen, including the strip the bar used.
  EXPECT_EQ(s.root->view()->frame(), Screen::main().bounds());
}

TEST(NavigationController, ASwipeFromTheLeftEdgePopsOnlyADeeperStack) {
  NavigationStack s;
  drag(*s.window, {5, 300}, {300, 300});  // the root alone: nothing to pop
  EXPECT_EQ(s.nav->viewControllers().size(), 1u);
  s.nav->pushViewController(std::make_shared<Page>(&s.log, "second"), true);
  // A swipe during a running transition is ignored, so the stack keeps both pages.
  drag(*s.window, {5, 300}, {300, 300});  // still sliding in
  EXPECT_EQ(s.nav->viewControllers().size(), 2u);
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  // Starts 60 points in and so is no edge swipe. The next one does start at the edge but covers
  // just 55 points.
  drag(*s.window, {60, 300}, {300, 300});  // not from the edge
  drag(*s.window, {5, 300}, {60, 300});    // not far enough
  EXPECT_EQ(s.nav->viewControllers().size(), 2u);
  drag(*s.window, {5, 300}, {300, 300});
  EXPECT_EQ(s.nav->viewControllers().size(), 1u);
}

TEST(NavigationController, AScreenInAPresentedStackDismissesTheStack) {
  NavigationStack s;
  auto center = std::make_shared<Page>(&s.log, "center");
  auto presented = NavigationController::withRoot(center);
  s.nav->present(presented, true);
  RunLoop::main().fastForwardBy(0.3);
  bool done = false;
  // Dismissing is asked of the page inside the presented stack, yet the whole stack has to go,
  // since it is the stack that was presented.
  center->dismiss(true, [&] { done = true; });
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_TRUE(done);
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  // Guards the iterator arithmetic below, which needs at least two entries.
  ASSERT_GE(s.log.size(), 2u);
  EXPECT_EQ((std::vector<std::string>(s.log.end() - 2, s.log.end())),
            (std::vector<std::string>{"center disappeared", "root appeared"}));  // as the slide ends
}

}  // namespace
}  // namespace platform
