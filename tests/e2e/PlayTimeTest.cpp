#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "sdk/login/VQGameOverView.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

using PlayTime = LoginFixture;

TEST_F(PlayTime, AMinorIsLockedOutOnceTheDailyAllowanceIsUsedUp) {
  admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 240}});
  ShareVale::sharedInstance().setNoticeId(std::string("1"));
  auto gameButton = std::make_shared<platform::Button>(platform::Rect{100, 400, 120, 44});
  int gameTaps = 0;
  gameButton->addAction([&](platform::Control&) { ++gameTaps; }, platform::ControlEvent::touchUpInside);
  game->addSubview(gameButton);

  openLogin();
  ASSERT_TRUE(typeInto("pwdLoginName", kMinor));
  ASSERT_TRUE(typeInto("pwdLoginPassword", kMinorPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_EQ(host.successes[0].rzStatus, "2");  // a verified minor

  settle(239);  // the first report (120 s) leaves 120 s of the allowance
  EXPECT_FALSE(shows("防沉迷提示"));
  platform::tap(*gameButton);
  EXPECT_EQ(gameTaps, 1);

  settle(2);  // the second report uses it up
  ASSERT_TRUE(waitFor([] { return shows("防沉迷提示"); }));
  std::shared_ptr<VQGameOverView> lockout;
  for (const auto& view : game->subviews()) {
    if (auto found = std::dynamic_pointer_cast<VQGameOverView>(view)) lockout = found;
  }
  ASSERT_TRUE(lockout);
  EXPECT_EQ(lockout->frame(), platform::Screen::main().bounds());
  platform::tap(*gameButton);
  EXPECT_EQ(gameTaps, 1);  // the game beneath hears nothing
  settle(600);
  EXPECT_TRUE(lockout->superview());  // and there is no way out
}

}  // namespace
}  // namespace keltar::testing
