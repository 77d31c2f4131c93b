/*
 * Checks that the navigation controller passes rotation questions on to its top screen, and that
 * its bar has the right colours. The first test uses controllers with fixed answers and compares
 * them with what the navigation controller says. The second puts it into a visible window and
 * reads the colours from the bar and its buttons.
 */
#include "sdk/ui/VQBaseNav.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::InterfaceOrientation;
using platform::InterfaceOrientationMask;
namespace Orientations = platform::InterfaceOrientations;

// Answers the three rotation questions with the values it was built with, so a test can recognise
// whose answer came back.
class Rotating : public platform::ViewController {
 public:
  Rotating(bool autorotates, InterfaceOrientationMask mask, InterfaceOrientation preferred)
      : autorotates_(autorotates), mask_(mask), preferred_(preferred) {}
  bool shouldAutorotate() const override { return autorotates_; }
  InterfaceOrientationMask supportedInterfaceOrientations() const override { return mask_; }
  InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred_; }

 private:
  bool autorotates_;
  InterfaceOrientationMask mask_;
  InterfaceOrientation preferred_;
};

TEST(VQBaseNav, RotationIsWhatTheTopScreenAnswers) {
  testing::TestEnvironment env;
  auto login = std::make_shared<Rotating>(false, Orientations::landscape, InterfaceOrientation::landscapeRight);
  auto nav = VQBaseNav::withRoot(login);
  // The first round asks with the root on top, the second after a push. The two screens differ in
  // all three answers, so a controller that kept using the root's would fail in the second round.
  for (const auto& top : {login, std::make_shared<Rotating>(true, Orientations::portrait, InterfaceOrientation::portrait)}) {
    if (top != login) nav->pushViewController(top, false);
    EXPECT_EQ(nav->shouldAutorotate(), top->shouldAutorotate());
    EXPECT_EQ(nav->supportedInterfaceOrientations(), top->supportedInterfaceOrientations());
    EXPECT_EQ(nav->preferredInterfaceOrientationForPresentation(), top->preferredInterfaceOrientationForPresentation());
  }
  // With no screen to ask, the controller must still answer, and it allows rotation.
  auto empty = std::make_shared<VQBaseNav>();
  EXPECT_TRUE(empty->shouldAutorotate());
}

TEST(VQBaseNav, TheBarIsWhiteAndBarButtonTitlesAreBlack) {
  testing::TestEnvironment env;
  auto root = std::make_shared<platform::ViewController>();
  root->navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>("更多", nullptr));
  auto nav = VQBaseNav::withRoot(root);
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  EXPECT_EQ(nav->navigationBar()->barTintColor(), platform::Color::white(1));
  // The title colour is read from the item's real button, so the cast has to succeed before it can
  // be checked.
  auto more = std::dynamic_pointer_cast<platform::Button>(root->navigationItem()->rightBarButtonItem()->view());
  ASSERT_TRUE(more);
  EXPECT_EQ(more->currentTitleColor(), platform::Color::black());
  // The root has nothing to go back to; a second screen is pushed so that the bar gets a back
  // button, whose title must be black as well.
  nav->pushViewController(std::make_shared<platform::ViewController>(), false);
  auto back = nav->navigationBar()->backButton();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->currentTitleColor(), platform::Color::black());
}

}  // namespace
}  // namespace keltar
