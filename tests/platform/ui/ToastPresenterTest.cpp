/*
 * Asks for a toast from a second thread and follows it on the main run loop, from its box and
 * label in the key window to its removal. The window has to be key and the presenter installed
 * before the toast is requested.
 */
#include "platform/ui/ToastPresenter.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemToast.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

TEST(ToastPresenter, ShowsTheSystemToastOnTheKeyWindowAndRemovesIt) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->makeKeyAndVisible();
  installToastPresenter();
  std::thread other([] { SystemToast::shared().show("复制成功"); });
  // Joining first makes sure the request has been made before the main loop runs until idle.
  other.join();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(window->subviews().size(), 1u);
  auto box = window->subviews().front();
  auto label = std::dynamic_pointer_cast<Label>(box->subviews().front());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "复制成功");
  EXPECT_EQ(SystemToast::shared().shown(), (std::vector<std::string>{"复制成功"}));
  EXPECT_EQ(window->hitTest(box->center()), window);  // the toast takes no touches
  // Moves the loop's time forward; the box is gone once both the display time and the fade have
  // passed.
  RunLoop::main().fastForwardBy(kToastShownFor + kToastFade);
  EXPECT_TRUE(window->subviews().empty());
}

}  // namespace
}  // namespace platform
