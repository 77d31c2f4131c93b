// Creation, taps, visibility and the user center the floating button opens.
#include "sdk/assistant/HBXHelperBtn.h"

#include <gtest/gtest.h>

#include "platform/ui/ViewAnimation.h"
#include "tests/sdk/assistant/GameScreen.h"
#include "tests/sdk/assistant/UserCenterStandIn.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Point;
using testing::GameScreen;
using testing::floatingButton;
using testing::kLandscape;
using testing::kPortrait;
using testing::presentedUserCenter;
using testing::tapButton;
using testing::useBundleCopy;

TEST(HBXHelperBtn, StartsHalfOutsideTheRightEdgeOfTheTopWindow) {
  for (const platform::Size screen : {kLandscape, kPortrait}) {
    testing::TestEnvironment env;
    GameScreen game(screen);
    const auto btn = floatingButton();
    EXPECT_EQ(btn->frame(), (platform::Rect{screen.width - 30, 30, 60, 60}));
    EXPECT_EQ(btn->center(), (Point{screen.width, 60}));
    EXPECT_EQ(btn->superview(), game.window);
    EXPECT_FALSE(btn->isHidden());
    EXPECT_EQ(btn->status(), HBXHelperBtn::kParked);
    EXPECT_EQ(btn->screenFlag(), screen.height > screen.width ? 1 : 0);
    ASSERT_TRUE(btn->currentBackgroundImage());
    EXPECT_EQ(btn->currentBackgroundImage()->size(), (platform::Size{60, 60}));
    EXPECT_EQ(HBXHelperBtn::shared(), btn);
  }
}

// The first tap slides the parked button 50 points in at 600 points per second; only the second
// opens the user center, with the button hidden and the logout callback handed over.
TEST(HBXHelperBtn, TwoTapsOpenTheUserCenterFromAParkedButton) {
  testing::TestEnvironment env;
  useBundleCopy(env, true);
  GameScreen game(kLandscape);
  tapButton(game);
  EXPECT_EQ(floatingButton()->status(), HBXHelperBtn::kActive);
  EXPECT_EQ(floatingButton()->center(), (Point{617, 60}));
  const auto slide = platform::AnimationLog::shared().recordsFor(*floatingButton(), "position").back();
  EXPECT_EQ(std::get<Point>(slide.to), (Point{617, 60}));
  EXPECT_EQ(slide.duration, 50.0 / 600);
  EXPECT_FALSE(game.root->presentedViewController());
  testing::settle();
  tapButton(game);
  const auto userCenter = presentedUserCenter(game);
  ASSERT_TRUE(userCenter);
  EXPECT_TRUE(userCenter->logoutBlock);
  EXPECT_TRUE(floatingButton()->isHidden());
  EXPECT_EQ(floatingButton()->status(), HBXHelperBtn::kActive);
}

TEST(HBXHelperBtn, OneTapOpensTheUserCenterFromMidScreen) {
  testing::TestEnvironment env;
  useBundleCopy(env, true);
  GameScreen game(kLandscape);
  testing::dragFreshButtonTo(game, {300, 200});
  testing::settle();
  tapButton(game);
  EXPECT_TRUE(presentedUserCenter(game));
}

// Until the user center can be loaded, a tap on the active button logs why and leaves it usable.
TEST(HBXHelperBtn, AUserCenterThatDoesNotLoadLeavesTheButtonUsable) {
  testing::TestEnvironment env;
  useBundleCopy(env, false);
  GameScreen game(kLandscape);
  tapButton(game);
  testing::settle();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tapButton(game), floatingButton());
    EXPECT_FALSE(floatingButton()->isHidden());
    EXPECT_FALSE(game.root->presentedViewController());
  }
  EXPECT_TRUE(env.log().contains("HBXHelperBtn: cannot open the user center"));
  testing::dragFreshButtonTo(game, {300, 200});
  EXPECT_EQ(floatingButton()->center(), (Point{300, 200}));
}

// A parked center on a corner comes back on both axes: x first, then y.
TEST(HBXHelperBtn, AParkedCornerComesBackOnBothAxes) {
  testing::TestEnvironment env;
  GameScreen game(kLandscape);
  floatingButton()->setCenter({0, 0});
  platform::tapAt(*game.window, {10, 10});
  EXPECT_EQ(floatingButton()->center(), (Point{50, 50}));
  const auto moves = platform::AnimationLog::shared().recordsFor(*floatingButton(), "position");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(std::get<Point>(moves[0].to), (Point{50, 0}));
  EXPECT_EQ(std::get<Point>(moves[1].to), (Point{50, 50}));
  EXPECT_EQ(moves[1].duration, 50.0 / 600);
}

// Width and height are the window's at creation: a rotation later changes none of the geometry.
TEST(HBXHelperBtn, KeepsTheWindowSizeOfItsCreation) {
  testing::TestEnvironment env;
  GameScreen game(kPortrait);
  const auto btn = floatingButton();
  platform::Screen::main().setBounds({{0, 0}, kLandscape});
  game.window->setFrame({{0, 0}, kLandscape});
  tapButton(game);
  EXPECT_EQ(btn->keyWindowWidth(), kPortrait.width);
  EXPECT_EQ(btn->keyWindowHeight(), kPortrait.height);
  EXPECT_EQ(btn->screenFlag(), 1);
  EXPECT_EQ(btn->center(), (Point{kPortrait.width - 50, 60}));
  testing::settle();
  testing::dragFreshButtonTo(game, {200, 30});  // the top edge, under the portrait rule
  EXPECT_EQ(btn->center(), (Point{200, 50}));
  EXPECT_EQ(btn->status(), HBXHelperBtn::kActive);
}

// hide() as the first call creates the button hidden in the window; a hidden button takes no
// touches; show() brings the same button back.
TEST(HBXHelperBtn, HideAndShow) {
  testing::TestEnvironment env;
  GameScreen game(kLandscape);
  HBXHelperBtn::hide();
  const auto btn = floatingButton();
  EXPECT_EQ(btn->superview(), game.window);
  EXPECT_TRUE(btn->isHidden());
  EXPECT_NE(platform::tapAt(*game.window, {650, 60}), btn);
  EXPECT_EQ(btn->status(), HBXHelperBtn::kParked);
  HBXHelperBtn::show();
  EXPECT_EQ(floatingButton(), btn);
  EXPECT_FALSE(btn->isHidden());
  EXPECT_EQ(platform::tapAt(*game.window, {650, 60}), btn);
  EXPECT_EQ(btn->status(), HBXHelperBtn::kActive);
}

}  // namespace
}  // namespace keltar
