/*
 * Exercises the base screen inside a real presented stack: when its title label and arrow exist,
 * how the arrow leaves the screen, and how text editing ends. LoginWindow presents a navigation
 * controller over a plain game controller and lets the main run loop settle, so views are loaded
 * before a test reads them. Tests then act through simulated taps and typing or call the screen
 * directly. Transitions end only as the run loop's clock is moved forward, so checks on the stack
 * after an animated leave come after a fast-forward.
 */
#include "sdk/ui/VQBaseVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::RunLoop;

// A screen with a text field whose delegate it is, as the login controller's forms are.
class FormVC : public VQBaseVC {
 public:
  std::shared_ptr<platform::TextField> field;
  // The field's delegate is the screen itself, so the return key and touch handling tested below
  // is what VQBaseVC supplies. The class adds no handling of its own.
  void viewDidLoad() override {
    VQBaseVC::viewDidLoad();
    field = std::make_shared<platform::TextField>(platform::Rect{20, 100, 200, 40});
    field->setDelegate(std::static_pointer_cast<VQBaseVC>(sharedController()));
    view()->addSubview(field);
  }
};

// Members are built in declaration order and destroyed in reverse, so the environment exists
// before the window and controllers and outlives them. For the same reason first must stand before
// nav, whose initializer uses it.
struct LoginWindow {
  testing::TestEnvironment env;
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  std::shared_ptr<platform::ViewController> game = std::make_shared<platform::ViewController>();
  std::shared_ptr<FormVC> first = std::make_shared<FormVC>();
  std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::withRoot(first);
  LoginWindow() {
    window->setRootViewController(game);
    window->makeKeyAndVisible();
    game->present(nav, false);
    RunLoop::main().runUntilIdle();
  }
  // Gives null unless the container holds exactly one subview and that subview is a Button. The
  // container stays in the bar when the arrow is hidden, so null also means hidden. The screen
  // must already have a left bar item.
  static std::shared_ptr<platform::Button> arrowOf(VQBaseVC& screen) {
    auto container = screen.navigationItem()->leftBarButtonItem()->customView();
    if (!container || container->subviews().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<platform::Button>(container->subviews()[0]);
  }
};

TEST(VQBaseVC, TheTitleLabelIsMadeOnEachAppearanceAndATitleBeforeItIsDropped) {
  testing::TestEnvironment env;
  auto screen = std::make_shared<VQBaseVC>();
  screen->setTitle("登录");
  EXPECT_EQ(screen->titlelable(), nullptr);
  EXPECT_EQ(screen->navigationItem()->titleView(), nullptr);

  LoginWindow w;
  auto label = w.first->titlelable();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frame(), (platform::Rect{0, 0, 95, 30}));
  EXPECT_EQ(label->font(), platform::Font::boldSystem(20));
  EXPECT_EQ(label->textColor(), platform::Color::black());
  EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
  w.first->setTitle("账号登录");
  EXPECT_EQ(label->text(), "账号登录");
  EXPECT_EQ(w.first->navigationItem()->titleView(), label);

  // Pushing and popping makes the first screen appear a second time. The local label pointer keeps
  // the old label alive, so a new one cannot reuse its address and the comparison is sound.
  w.nav->pushViewController(std::make_shared<VQBaseVC>(), false);
  w.nav->popViewController(false);
  RunLoop::main().runUntilIdle();
  EXPECT_NE(w.first->titlelable(), label);
}

TEST(VQBaseVC, TheArrowPopsADeeperScreenAndDismissesAOneScreenStack) {
  LoginWindow w;
  auto second = std::make_shared<VQBaseVC>();
  w.nav->pushViewController(second, false);
  // Layout has to run first, because both the frame checks and the simulated tap depend on where
  // the arrow lies.
  w.nav->view()->layoutIfNeeded();
  auto arrow = LoginWindow::arrowOf(*second);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->frame(), (platform::Rect{0, 2, 30, 25}));
  EXPECT_EQ(second->navigationItem()->leftBarButtonItem()->customView()->frame().size, (platform::Size{70, 30}));
  EXPECT_EQ(platform::tap(*arrow), arrow);
  RunLoop::main().fastForwardBy(platform::NavigationController::kTransitionDuration);
  EXPECT_EQ(w.nav->viewControllers().size(), 1u);
  EXPECT_EQ(LoginWindow::arrowOf(*second), nullptr);  // hidden before leaving
  EXPECT_EQ(w.game->presentedViewController(), w.nav);

  // With one screen left there is nothing to pop to, so the same action dismisses the whole
  // navigation controller. The arrow is gone at once, while the presentation ends only after the
  // clock has moved.
  w.first->popAction();
  EXPECT_TRUE(w.first->navigationItem()->leftBarButtonItem()->customView()->subviews().empty());
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(w.game->presentedViewController(), nullptr);
  EXPECT_FALSE(w.first->isOnScreen());
}

TEST(VQBaseVC, HiddenNavBarHidesAndShowsTheBar) {
  LoginWindow w;
  // Hiding comes first so that the second pass has a hidden bar to bring back.
  for (bool hidden : {true, false}) {
    w.first->hiddenNavBar(hidden);
    EXPECT_EQ(w.nav->isNavigationBarHidden(), hidden);
  }
}

TEST(VQBaseVC, ReturnClosesTheKeyboardAndInsertsNothingWhileLongTextIsAccepted) {
  LoginWindow w;
  auto& field = *w.first->field;
  EXPECT_TRUE(platform::type(field, "abc"));
  // A refused newline is what keeps the text at "abc", and the same keystroke ends editing.
  EXPECT_FALSE(platform::type(field, "\n"));
  EXPECT_FALSE(field.isEditing());
  EXPECT_EQ(field.text(), "abc");

  const std::string pasted(500, 'x');
  // The newline closed the keyboard, so the field is tapped again before 500 characters go in at
  // once. All 503 must be kept.
  platform::tap(field);
  EXPECT_TRUE(field.insertText(pasted));
  EXPECT_EQ(field.text(), "abc" + pasted);
  EXPECT_TRUE(platform::pressReturn(field));
  EXPECT_FALSE(field.isEditing());
}

// A field whose delegate wants to keep editing.
class Stubborn : public platform::TextFieldDelegate {
 public:
  bool textFieldShouldEndEditing(platform::TextField&) override { return false; }
};

TEST(VQBaseVC, ATouchOnTheViewEndsEditingEvenWhenTheFieldWantsToKeepIt) {
  LoginWindow w;
  auto stubborn = std::make_shared<Stubborn>();
  // Replaces the screen as delegate with one that refuses to end editing. The local pointer keeps
  // it alive until the test is over.
  w.first->field->setDelegate(stubborn);
  platform::tap(*w.first->field);
  ASSERT_TRUE(w.first->field->isEditing());
  // The field spans y 100 to 140, so a touch at y 400 misses it and lands on the screen's view.
  // Editing must then end by force, without the delegate's consent.
  platform::tapAt(*w.window, {200, 400});
  EXPECT_FALSE(w.first->field->isEditing());
}

}  // namespace
}  // namespace keltar
