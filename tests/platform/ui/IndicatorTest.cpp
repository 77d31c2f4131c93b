/*
 * Steps the run loop's clock through a countdown button's seconds and through the fades of a
 * progress indicator. The countdown's callbacks write the title, so the title tells which of them
 * ran last. For the indicator, taps at a fixed point show whether it or the panel below takes
 * touches.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

TEST(CountdownButton, ReportsEverySecondLeftThenTheEnd) {
  keltar::testing::TestEnvironment env;
  auto button = std::make_shared<CountdownButton>(Rect{0, 0, 100, 40});
  button->setTitle("获取验证码");
  button->setOnChange([](CountdownButton& b, int left) {
    // Large enough for any int: in UTF-8 the fixed text takes 9 bytes, the number at most 11 and
    // the terminator one, 21 in all.
    char title[32];
    std::snprintf(title, sizeof title, "剩余%d秒", left);
    b.setTitle(std::string(title));
  });
  button->setOnFinish([](CountdownButton& b) {
    b.setEnabled(true);
    b.setTitle(std::string("重新获取"));
  });
  button->setEnabled(false);
  button->startCountdown(30);
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(button->currentTitle(), "剩余29秒");
  // 1 + 28 = 29 of the 30 seconds are over, so one is left and the finish callback has not run
  // yet.
  RunLoop::main().fastForwardBy(28);
  EXPECT_EQ(button->currentTitle(), "剩余1秒");
  EXPECT_FALSE(button->isEnabled());
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(button->currentTitle(), "重新获取");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->isCounting());
  button->startCountdown(5);
  button->startCountdown(3);  // a restart replaces the running count
  // Had the count of 5 gone on, it would still have 2 seconds left here and would have written its
  // own title.
  RunLoop::main().fastForwardBy(3);
  EXPECT_EQ(button->currentTitle(), "重新获取");
  button->startCountdown(5);
  std::weak_ptr<CountdownButton> weak = button;
  button.reset();  // a button that goes away stops counting
  RunLoop::main().fastForwardBy(5);
  // Also shows that a running countdown does not keep its button alive.
  EXPECT_TRUE(weak.expired());
}

TEST(ProgressHUD, CoversTheViewUntilHiddenAndFadesBothWays) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto panel = std::make_shared<View>(Rect{37, 180, 300, 270});
  window->addSubview(panel);
  window->makeKeyAndVisible();
  auto hud = ProgressHUD::showHUDAddedTo(panel, true);
  EXPECT_EQ(ProgressHUD::HUDForView(panel), hud);
  EXPECT_EQ(hud->frame(), panel->bounds());
  RunLoop::main().fastForwardBy(ProgressHUD::kFadeDuration);
  // In the window's coordinates the panel spans x 37 to 337 and y 180 to 450, so the point lies
  // inside it.
  EXPECT_EQ(tapAt(*window, {100, 300}), hud);  // touches stop at the indicator
  EXPECT_TRUE(ProgressHUD::hideHUDForView(panel, true));
  EXPECT_FALSE(ProgressHUD::hideHUDForView(panel, true));  // it is already going
  // Touches reach the panel as soon as hiding begins, before the fade has been played; the view
  // itself is gone once the fade is over.
  EXPECT_EQ(tapAt(*window, {100, 300}), panel);
  RunLoop::main().fastForwardBy(ProgressHUD::kFadeDuration);
  EXPECT_TRUE(panel->subviews().empty());
}

}  // namespace
}  // namespace platform
