/*
 * Checks windows, view controllers, opening addresses and screen snapshots against the shared
 * application and screen. A window's visibility drives its root controller: setting the controller
 * loads its view, and showing or hiding the window sends the appear and disappear calls.
 * Presenting sets the links between two controllers at once, while completions wait for the slide
 * to end on the run loop. The snapshot test draws two windows over each other and checks single
 * pixels as well as the files written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Writes down the life cycle calls in the order they come. Layout passes are counted apart, so the
// event lists can be compared as a whole.
class Screenlet : public ViewController {
 public:
  std::vector<std::string> events;
  int layouts = 0;
  void viewWillLayoutSubviews() override { ++layouts; }
  void viewDidLoad() override { events.push_back("load"); }
  void viewWillAppear(bool) override { events.push_back("willAppear"); }
  void viewDidAppear(bool) override { events.push_back("didAppear"); }
  void viewWillDisappear(bool) override { events.push_back("willDisappear"); }
  void viewDidDisappear(bool) override { events.push_back("didDisappear"); }
};

TEST(Window, ShownWindowsAreListedBackToFrontByLevelAndKeyIsSeparate) {
  keltar::testing::TestEnvironment env;
  auto game = std::make_shared<Window>(Screen::main().bounds());
  auto login = std::make_shared<Window>(Screen::main().bounds());
  auto alert = std::make_shared<Window>(Screen::main().bounds());
  EXPECT_TRUE(game->isHidden());  // a new window is hidden and not listed
  EXPECT_TRUE(Application::shared().windows().empty());
  alert->setWindowLevel(kWindowLevelAlert);
  alert->setHidden(false);
  game->makeKeyAndVisible();
  login->setHidden(false);
  // Level comes before the order of showing: alert was shown first but is last, so frontmost. game
  // and login share a level and stay in the order they were shown.
  EXPECT_EQ(Application::shared().windows(), (std::vector<std::shared_ptr<Window>>{game, login, alert}));
  EXPECT_EQ(Application::shared().keyWindow(), game);
  // login lies in front of game, yet showing a window without making it key leaves the key window
  // alone.
  EXPECT_FALSE(login->isKeyWindow());
  login->setHidden(true);  // hidden windows stay listed; their hidden flag tells
  EXPECT_EQ(Application::shared().windows().size(), 3u);
  login.reset();  // the application does not keep windows alive
  EXPECT_EQ(Application::shared().windows().size(), 2u);
  game.reset();
  EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

TEST(Window, RootControllerLoadsOnceAndAppearsWithItsWindow) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto root = std::make_shared<Screenlet>();
  window->setRootViewController(root);
  EXPECT_EQ(root->view()->frame(), Screen::main().bounds());
  // The window is still hidden, so the view has loaded but nothing has appeared.
  EXPECT_EQ(root->events, (std::vector<std::string>{"load"}));
  window->setHidden(false);
  window->setHidden(true);
  // Showing and hiding adds the four calls in pairs, with no second load.
  EXPECT_EQ(root->events, (std::vector<std::string>{"load", "willAppear", "didAppear", "willDisappear", "didDisappear"}));
  EXPECT_EQ(root->view()->nextResponder(), root);
  root->view()->layoutIfNeeded();
  EXPECT_EQ(root->layouts, 1);
  // Visible again, because the child below should appear as soon as its view is added.
  window->setHidden(false);
  auto child = std::make_shared<Screenlet>();
  root->addChildViewController(child);
  root->view()->addSubview(child->view());  // a child's view on a visible screen appears at once
  EXPECT_EQ(child->events, (std::vector<std::string>{"load", "willAppear", "didAppear"}));
  EXPECT_EQ(root->childViewControllers().size(), 1u);
  // Taking the view out of the window is what ends the child's appearance. The link to the parent
  // controller is undone separately, in the next line.
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(child->events.back(), "didDisappear");
  EXPECT_EQ(child->parentViewController(), nullptr);
}

TEST(Window, PresentAndDismissRunTheirCompletionsAfterTheSlide) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto root = std::make_shared<Screenlet>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto center = std::make_shared<Screenlet>();
  int presented = 0, dismissed = 0;
  root->present(center, true, [&] { ++presented; });
  // The links and the place on screen are already set while the slide is still running; only the
  // completion waits.
  EXPECT_EQ(root->presentedViewController(), center);
  EXPECT_EQ(center->presentingViewController(), root);
  EXPECT_TRUE(center->isOnScreen());
  RunLoop::main().fastForwardBy(0.29);
  EXPECT_EQ(presented, 0);
  // 0.29 + 0.01 completes the 0.3 second slide.
  RunLoop::main().fastForwardBy(0.01);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(root->events.back(), "didDisappear");  // the covered screen leaves the window
  EXPECT_EQ(root->view()->superview(), nullptr);
  root->present(std::make_shared<Screenlet>(), false);  // refused while one is presented
  EXPECT_EQ(root->presentedViewController(), center);
  // The presented controller dismisses itself, and root gets its view back in the window after the
  // same 0.3 seconds.
  center->dismiss(true, [&] { ++dismissed; });
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(center->isOnScreen());
  EXPECT_EQ(root->events.back(), "didAppear");
  EXPECT_EQ(window->subviews().front(), root->view());
}

TEST(Application, OpensWebAddressesAndInstalledSchemesAndRecordsThem) {
  keltar::testing::TestEnvironment env;
  auto& app = Application::shared();
  std::vector<bool> results;
  app.openURL("https://example.com/download", [&](bool ok) { results.push_back(ok); });
  // The same address is tried twice: it fails while its scheme is not installed and succeeds once
  // it is listed.
  app.openURL("mqqapi://card/show_pslcard?uin=1", [&](bool ok) { results.push_back(ok); });
  app.setInstalledSchemes({"mqqapi"});
  app.openURL("mqqapi://card/show_pslcard?uin=1", [&](bool ok) { results.push_back(ok); });
  app.openURL("not a url");
  // The results are checked after this turn. The last call passes no callback, so three results
  // are expected from four calls.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
  // Failed attempts leave no trace: the address tried twice is recorded once, and the malformed
  // one not at all.
  EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.com/download", "mqqapi://card/show_pslcard?uin=1"}));
}

// A panel like a login screen, drawn and, with KELTAR_SNAPSHOT_DIR set, written when it appears.
class Panel : public ViewController {
 public:
  // Builds a panel centered on a 375 point wide screen, 37.5 + 300 + 37.5. The tests below depend
  // on its corner, on the free strip between title and field, and on the half transparent
  // background that dims the window behind.
  void viewDidLoad() override {
    auto panel = std::make_shared<View>(Rect{37.5, 180, 300, 270});
    panel->setBackgroundColor(Color::white(1));
    panel->layer()->mutableState().cornerRadius = 8;
    // Clips the contents to the rounded shape as well, so no subview can draw into the corners.
    panel->setClipsToBounds(true);
    auto title = std::make_shared<Label>(Rect{0, 20, 300, 30});
    title->setText("账号登录");
    title->setFont(Font::boldSystem(20));
    title->setTextAlignment(TextAlignment::center);
    auto field = std::make_shared<TextField>(Rect{20, 80, 260, 40});
    field->setPlaceholder("请输入账号");
    field->setBorderStyle(BorderStyle::roundedRect);
    auto button = std::make_shared<Button>(Rect{20, 190, 260, 44});
    button->setTitle("登录");
    button->setBackgroundColor(Color::rgb(1, 0.5, 0));
    // Half the height of 44, which makes the ends of the button round.
    button->layer()->mutableState().cornerRadius = 22;
    for (const auto& v : std::vector<std::shared_ptr<View>>{title, field, button}) panel->addSubview(v);
    view()->setBackgroundColor(Color::black().withAlpha(0.5));
    view()->addSubview(panel);
  }
};

TEST(Snapshot, DrawsTheScreenAndWritesOneForEachScreenReached) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("keltar-snapshots-" + std::to_string(::getpid()));
  ::setenv("KELTAR_SNAPSHOT_DIR", dir.c_str(), 1);
  // Created after the variable is set, so the folder is known before the first window is shown.
  keltar::testing::TestEnvironment env;
  auto game = std::make_shared<Window>(Screen::main().bounds());
  game->setBackgroundColor(Color::rgb(0.1, 0.4, 0.2));
  game->makeKeyAndVisible();
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(std::make_shared<Panel>());
  window->setHidden(false);
  RunLoop::main().runUntilIdle();
  auto image = snapshotScreen();
  ASSERT_TRUE(image);
  // 375 points at two pixels each. The pixel coordinates below are therefore twice the points in
  // Panel.
  EXPECT_EQ(image->pixelWidth(), 750);
  // Half transparent black over a green of 0.4 leaves 0.4 * 0.5 = 0.2.
  EXPECT_NEAR(image->pixel(10, 10).green, 0.2, 0.01);  // the game, dimmed by half
  EXPECT_EQ(image->pixel(75, 360).alpha, 1);
  EXPECT_EQ(image->pixel(76, 361), image->pixel(10, 10));  // the panel's rounded corner shows what is under it
  // This is point (187.5, 250), 70 below the panel's top: under the title, which ends at 50, and
  // above the field, which starts at 80, so plain panel shows.
  EXPECT_EQ(image->pixel(375, 500), Color::white(1));
  int written = 0;
  // Counts by the ending of the name, so other files in the folder do not matter.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) written += entry.path().string().ends_with("-Panel.png");
  EXPECT_EQ(written, 1);
  // Set this variable to keep the images for a look after the run.
  if (!std::getenv("KELTAR_KEEP_SNAPSHOTS")) std::filesystem::remove_all(dir);
  ::unsetenv("KELTAR_SNAPSHOT_DIR");
}

}  // namespace
}  // namespace platform
