/*
 * Presents an alert with one action, taps its button and steps the run loop's clock by hand to
 * check that the handler runs once the closing animation is over, and that the alert is then
 * detached from both its presenter and its window.
 */
#include "platform/ui/AlertController.h"

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

TEST(AlertController, FadesInAndRunsTheChosenHandlerAfterClosing) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  std::vector<std::string> chosen;
  auto alert = std::make_shared<AlertController>("提示", "网络不可用");
  alert->addAction({"OK", AlertActionStyle::standard, [&](const AlertAction& a) { chosen.push_back(a.title); }});
  root->present(alert, true);
  // Alpha already reads as its final value while the fade is still to run, so only the animation
  // log can show that there is a fade.
  EXPECT_EQ(alert->view()->alpha(), 1);
  EXPECT_EQ(AnimationLog::shared().recordsFor(*alert->view(), "opacity").size(), 1u);
  RunLoop::main().fastForwardBy(0.3);
  auto ok = alert->buttonForAction(0);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->currentTitle(), "OK");
  EXPECT_EQ(tap(*ok), ok);
  EXPECT_TRUE(chosen.empty());  // the handler waits for the alert to close
  // The handler, the presenter's link and the view's place in the window are all checked after
  // this one step, which lets the closing run out.
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(chosen, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(alert->view()->superview(), nullptr);
}

}  // namespace
}  // namespace platform
