/*
 * Plays one first launch as the player sees it: a one-key account is registered, the real-name
 * form is skipped and the notice is closed, and the test waits for each screen before it touches
 * it. The game's callbacks land in host, which must still be empty of successes while the notice
 * is up and must hold exactly one once it is closed.
 */
#include <gtest/gtest.h>

#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "tests/e2e/LoginSteps.h"

namespace keltar::testing {
namespace {

using FirstLaunch = LoginFixture;

TEST_F(FirstLaunch, OneKeyRegistrationSkipsRealNameReadsTheNoticeAndEntersTheGame) {
  openLogin();
  ASSERT_TRUE(loginVC());
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(12)));
  auto name = find<platform::TextField>("randomLoginName");
  ASSERT_TRUE(name);
  ASSERT_TRUE(waitFor([&] { return !name->text().empty(); }));  // the server's proposal
  const std::string proposed = name->text();
  ASSERT_TRUE(typeInto("randomLoginPassword", "secret66"));
  ASSERT_TRUE(tapOn("randomLoginSubmit"));

  // Registered and logged in: after the pause the real-name form asks, and may be skipped.
  ASSERT_TRUE(waitFor([&] { return find("postNameView") != nullptr; }));
  EXPECT_FALSE(find("closeBtn")->isHidden());
  ASSERT_TRUE(tapOn("closeBtn"));

  // The seed's notice has not been shown on this device yet.
  ASSERT_TRUE(waitFor([&] { return find("notice") != nullptr; }));
  EXPECT_NE(find<platform::TextView>("noticeText")->text().find("欢迎来到 Keltar 演示服"), std::string::npos);
  EXPECT_TRUE(host.successes.empty());
  ASSERT_TRUE(tapOn("noticeClose"));

  // Held weakly so that the test does not keep the controller alive itself; after the fade-out the
  // pointer must have expired, which shows that the window and controller have let go of each
  // other.
  std::weak_ptr<VQLoginVC> controller = loginVC();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_TRUE(shows("登录成功"));
  ASSERT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(host.successes[0].userName, proposed);
  EXPECT_EQ(host.successes[0].rzStatus, "0");
  EXPECT_FALSE(host.successes[0].sign.empty());
  EXPECT_TRUE(host.failures.empty());
  EXPECT_FALSE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(HBXHelperBtn::shared()->timer());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), 1u);
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_TRUE(controller.expired());
  EXPECT_FALSE(loginVC());
}

}  // namespace
}  // namespace keltar::testing
