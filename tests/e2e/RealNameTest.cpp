/*
 * Registers one-key accounts through the login window and checks the ways out of the real-name
 * form that follows. One test turns skipping off, goes back, relaunches and then verifies the same
 * account; the other skips while the verification is still in flight. What the game hears is read
 * from the host's recorded successes and failures, and simulated time is advanced before anything
 * is checked to be absent.
 */
#include <gtest/gtest.h>

#include "platform/ui/ProgressHUD.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

// An identity number with a valid check character, born on 7 March 1990.
std::string adultIdentityNumber() {
  const std::string base = "11010519900307123";
  const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (base[i] - '0') * weights[i];
  // The weighted sum modulo 11 picks the check character. Here the sum is 190, 190 % 11 is 3, and
  // index 3 of the table is '9', giving 110105199003071239.
  return base + "10X98765432"[sum % 11];
}

class RealName : public LoginFixture {
 protected:
  // Registers a one-key account from the login window and waits for the real-name form.
  void registerOneKeyUpToRealName() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(12)));
    auto name = find<platform::TextField>("randomLoginName");
    // The name is filled in some time after the tap, so the form is not submitted until it is
    // there.
    ASSERT_TRUE(waitFor([&] { return !name->text().empty(); }));
    ASSERT_TRUE(typeInto("randomLoginPassword", "secret66"));
    ASSERT_TRUE(tapOn("randomLoginSubmit"));
    ASSERT_TRUE(waitFor([&] { return find("postNameView") != nullptr; }));
  }
};

TEST_F(RealName, WhenItCannotBeSkippedThePlayerGoesBackOrVerifiesAndTheGameGetsTheVerifiedStatus) {
  admin("POST", "games/1001", {{"realname_skippable", false}});
  openLogin();
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(12)));
  auto name = find<platform::TextField>("randomLoginName");
  ASSERT_TRUE(waitFor([&] { return !name->text().empty(); }));
  // A copy, since it is compared again after the relaunch, with the fields of a new window.
  const std::string account = name->text();
  ASSERT_TRUE(typeInto("randomLoginPassword", "secret66"));
  ASSERT_TRUE(tapOn("randomLoginSubmit"));

  ASSERT_TRUE(waitFor([&] { return find("postNameView") != nullptr; }));
  EXPECT_TRUE(find("closeBtn")->isHidden());
  EXPECT_FALSE(find("backBtn")->isHidden());
  auto vc = loginVC();
  EXPECT_EQ(vc->realView()->frame(), (platform::Rect{0, 0, 300, 310}));
  EXPECT_EQ(vc->realView()->superview(), vc->loginView());

  // Back: the forms again, nothing undone but the login state.
  ASSERT_TRUE(tapOn("backBtn"));
  EXPECT_FALSE(find("postNameView"));
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::backedOutOfRealName);
  settle(platform::ProgressHUD::kFadeDuration);
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(vc->loginView()));
  EXPECT_EQ(ShareVale::sharedInstance().userName(), account);
  EXPECT_TRUE(host.successes.empty());
  EXPECT_TRUE(host.failures.empty());

  // The next launch does not log in by itself.
  relaunchApp();
  openLogin();
  // Time for an automatic login to happen if one were going to; without it the next two checks
  // would prove nothing.
  settle(3);
  EXPECT_FALSE(find("postNameView"));
  EXPECT_TRUE(host.successes.empty());
  EXPECT_EQ(find<platform::TextField>("pwdLoginName")->text(), account);

  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return find("postNameView") != nullptr; }));
  // The password is accepted but the account is still unverified; the status turns to "1" only
  // after the form is sent.
  EXPECT_EQ(loginVC()->loginData()->rzStatus(), "0");
  ASSERT_TRUE(typeInto("nameF", "张三"));
  ASSERT_TRUE(typeInto("codeF", adultIdentityNumber()));
  ASSERT_TRUE(tapOn("commitBtn"));
  ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
  if (find("notice")) {
    ASSERT_TRUE(tapOn("noticeClose"));
  }
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_EQ(host.successes[0].userName, account);
  EXPECT_EQ(host.successes[0].rzStatus, "1");  // from the real-name reply
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedIn);
}

TEST_F(RealName, ASkipWhileTheEntryIsSentEntersTheGameOnce) {
  openLogin();
  registerOneKeyUpToRealName();
  ASSERT_TRUE(typeInto("nameF", "张三"));
  ASSERT_TRUE(typeInto("codeF", adultIdentityNumber()));
  ASSERT_TRUE(tapOn("commitBtn"));
  ASSERT_TRUE(tapOn("closeBtn"));  // before the reply to the entry, which still succeeds
  ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
  if (find("notice")) {
    ASSERT_TRUE(tapOn("noticeClose"));
  }
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  // The late reply to the entry gets time to arrive, so a second entry into the game would show up
  // in the count.
  settle(5);
  EXPECT_EQ(host.successes.size(), 1u);
  EXPECT_FALSE(loginVC());
}

}  // namespace
}  // namespace keltar::testing
