/*
 * Checks which appearance callbacks view controllers get, in what order and at which end of a
 * transition. Logging controllers write their callbacks into one shared log, and a stage puts them
 * in a visible window under a navigation controller. A test starts a transition, takes the log,
 * steps the run loop's clock through the slide and takes the log again. Since taking empties the
 * log, a comparison sees only what happened since the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Logs "<name> <callback>[ animated]".
class Screen_ : public ViewController {
 public:
  Screen_(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  void viewWillAppear(bool a) override { add("willAppear", a); }
  void viewDidAppear(bool a) override { add("didAppear", a); }
  void viewWillDisappear(bool a) override { add("willDisappear", a); }
  void viewDidDisappear(bool a) override { add("didDisappear", a); }

 private:
  // The suffix makes the animated flag part of the compared text: "gifts didAppear animated" and
  // "gifts didAppear" are different entries.
  void add(const std::string& what, bool animated) { log_->push_back(name_ + " " + what + (animated ? " animated" : "")); }
  Log* log_;
  std::string name_;
};

// Members are destroyed in reverse order, so the environment outlasts the window and the
// controllers, and the log outlasts the stage's own pointer to the root, which writes into it
// through a raw pointer.
struct Stage {
  keltar::testing::TestEnvironment env;
  Log log;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<Screen_> root = std::make_shared<Screen_>(&log, "root");
  std::shared_ptr<NavigationController> nav = NavigationController::withRoot(root);
  Stage() {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Lets the root's first appearance play out and drops its entries, so that tests start from an
    // empty log.
    RunLoop::main().runUntilIdle();
    log.clear();
  }
  // The log so far, emptied.
  Log take() { return std::exchange(log, {}); }
};

TEST(AppearanceTransition, APushOrPopSlideAppearsAtItsStartAndEnd) {
  Stage s;
  auto gifts = std::make_shared<Screen_>(&s.log, "gifts");
  s.nav->pushViewController(gifts, true);
  EXPECT_EQ(s.take(), (Log{"gifts willAppear animated", "root willDisappear animated"}));
  // The on-screen state switches at the start of the slide, before either controller has had its
  // "did" callback.
  EXPECT_TRUE(gifts->isOnScreen());
  EXPECT_FALSE(s.root->isOnScreen());
  // Stops 0.01 s short of the end to prove that nothing is logged midway; the next 0.01 s
  // completes the slide and brings both "did" callbacks.
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration - 0.01);
  EXPECT_TRUE(s.take().empty());
  RunLoop::main().fastForwardBy(0.01);
  EXPECT_EQ(s.take(), (Log{"gifts didAppear animated", "root didDisappear animated"}));

  s.nav->popViewController(true);
  EXPECT_EQ(s.take(), (Log{"root willAppear animated", "gifts willDisappear animated"}));
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_EQ(s.take(), (Log{"root didAppear animated", "gifts didDisappear animated"}));
  EXPECT_FALSE(gifts->isOnScreen());
}

TEST(AppearanceTransition, WithoutAnimationOrOffScreenBothCallbacksComeAtOnce) {
  Stage s;
  auto gifts = std::make_shared<Screen_>(&s.log, "gifts");
  s.nav->pushViewController(gifts, false);
  // Without a slide the callbacks are grouped by controller, the new one's pair and then the old
  // one's, rather than by phase as in the animated case.
  EXPECT_EQ(s.take(), (Log{"gifts willAppear", "gifts didAppear", "root willDisappear", "root didDisappear"}));
  s.window->setHidden(true);
  // Discards whatever hiding the window logged, so the last check covers the pop alone.
  s.take();
  s.nav->popViewController(true);  // nothing is on screen: nothing appears
  RunLoop::main().fastForwardBy(NavigationController::kTransitionDuration);
  EXPECT_TRUE(s.take().empty());
}

TEST(AppearanceTransition, APresentOrDismissSlideAppearsAtItsStartAndEnd) {
  Stage s;
  auto center = std::make_shared<Screen_>(&s.log, "center");
  s.root->present(center, true);
  EXPECT_EQ(s.take(), (Log{"center willAppear animated", "root willDisappear animated"}));
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(s.take(), (Log{"center didAppear animated", "root didDisappear animated"}));
  center->dismiss(true);
  // On dismissal the leaving controller comes first, while in a navigation pop the one that
  // appears comes first.
  EXPECT_EQ(s.take(), (Log{"center willDisappear animated", "root willAppear animated"}));
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(s.take(), (Log{"center didDisappear animated", "root didAppear animated"}));
  EXPECT_TRUE(s.root->isOnScreen());
  EXPECT_FALSE(center->isOnScreen());
}

TEST(AppearanceTransition, AnOverFullScreenPresentationLeavesTheScreenBelowOnScreen) {
  Stage s;
  auto sheet = std::make_shared<Screen_>(&s.log, "sheet");
  sheet->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
  s.root->present(sheet, true);
  RunLoop::main().fastForwardBy(0.3);
  // The exact match also proves that the root got no disappearance callbacks: it is still visible
  // under the sheet.
  EXPECT_EQ(s.take(), (Log{"sheet willAppear animated", "sheet didAppear animated"}));
  EXPECT_TRUE(s.root->isOnScreen());
}

}  // namespace
}  // namespace platform
