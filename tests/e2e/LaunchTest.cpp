#include <gtest/gtest.h>

#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

class Launch : public LoginFixture {
 protected:
  // The player logs in with the password form and reads the notice when it comes.
  void logInWithPasswordForm(const std::string& name, const std::string& password) {
    ASSERT_TRUE(typeInto("pwdLoginName", name));
    ASSERT_TRUE(typeInto("pwdLoginPassword", password));
    ASSERT_TRUE(tapOn("pwdLoginSubmit"));
    // Either outcome ends the wait, because a notice already seen on this device may not come up
    // again and the login then goes straight to success. A failed ASSERT leaves only this helper,
    // not the test that called it.
    ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
    if (find("notice")) {
      ASSERT_TRUE(tapOn("noticeClose"));
    }
    ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  }
};

TEST_F(Launch, FirstLaunchRegistersOneKeySkipsRealNameReadsTheNoticeAndEntersTheGame) {
  openLogin();
  ASSERT_TRUE(loginVC());
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(12)));
  auto name = find<platform::TextField>("randomLoginName");
  ASSERT_TRUE(name);
  ASSERT_TRUE(waitFor([&] { return !name->text().empty(); }));  // the server's proposal
  const std::string proposed = name->text();
  ASSERT_TRUE(typeInto("randomLoginPassword", "secret66"));
  ASSERT_TRUE(tapOn("randomLoginSubmit"));

  // Registered and logged in with the new account: after the pause real name is asked for.
  ASSERT_TRUE(waitFor([&] { return find("postNameView") != nullptr; }));
  EXPECT_EQ(loginVC()->pwdView()->nameF()->text(), proposed);
  EXPECT_FALSE(find("closeBtn")->isHidden());
  ASSERT_TRUE(tapOn("closeBtn"));

  // The seed's notice has not been shown on this device yet.
  ASSERT_TRUE(waitFor([&] { return find("notice") != nullptr; }));
  EXPECT_NE(find<platform::TextView>("noticeText")->text().find("欢迎来到 Keltar 演示服"), std::string::npos);
  EXPECT_TRUE(host.successes.empty());
  ASSERT_TRUE(tapOn("noticeClose"));

  std::weak_ptr<VQLoginVC> controller = loginVC();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_TRUE(shows("登录成功"));
  ASSERT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(host.successes[0].userName, proposed);
  EXPECT_EQ(host.successes[0].rzStatus, "0");
  EXPECT_FALSE(host.successes[0].sign.empty());
  EXPECT_FALSE(host.successes[0].loginTime.empty());
  EXPECT_TRUE(host.failures.empty());
  auto button = HBXHelperBtn::shared();
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(button->superview(), game);
  EXPECT_TRUE(button->timer());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedIn);
  settle(VQLoginVC::kWindowFadeOut);
  EXPECT_TRUE(controller.expired());
  EXPECT_FALSE(loginVC());
}

TEST_F(Launch, APhoneRegistrationLogsInAtOnceWithTheNewAccountWhichThePasswordFormThenShows) {
  const std::string phone = "13700137011";
  openLogin();
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(11)));
  ASSERT_TRUE(typeInto("phoneLoginPhone", phone));
  ASSERT_TRUE(tapOn("phoneLoginGetCode"));
  // The code exists only once the server has handled the request, so the test polls for it before
  // typing it.
  ASSERT_TRUE(waitFor([&] { return !smsCode(phone).empty(); }));
  ASSERT_TRUE(typeInto("phoneLoginCode", smsCode(phone)));
  ASSERT_TRUE(typeInto("phoneLoginPassword", "secret66"));
  ASSERT_TRUE(tapOn("phoneLoginSubmit"));

  ASSERT_TRUE(waitFor([&] { return loginVC()->loginData() != nullptr; }));
  // A missing name becomes an empty string here, so the next check fails instead of the access
  // throwing.
  const std::string account = loginVC()->loginData()->userName().value_or("");
  EXPECT_FALSE(account.empty());
  EXPECT_EQ(ShareVale::sharedInstance().userName(), account);
  EXPECT_EQ(loginVC()->pwdView()->nameF()->text(), account);
  EXPECT_EQ(loginVC()->pwdView()->pwdF()->text(), ShareVale::sharedInstance().passWord().value_or(""));
  // Real name and notice are both optional on this path. Each wait therefore also accepts a
  // success, and each screen is closed only if it is there, in the order in which they come up.
  ASSERT_TRUE(waitFor([&] { return find("postNameView") || find("notice") || !host.successes.empty(); }));
  if (find("postNameView")) {
    ASSERT_TRUE(tapOn("closeBtn"));
  }
  ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
  if (find("notice")) {
    ASSERT_TRUE(tapOn("noticeClose"));
  }
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  ASSERT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(host.successes[0].userName, account);
  EXPECT_TRUE(host.failures.empty());
}

TEST_F(Launch, SecondLaunchLogsInAutomaticallyAndTheSameNoticeIsNotShownAgain) {
  openLogin();
  logInWithPasswordForm(kAdult, kAdultPassword);

  relaunchApp();
  openLogin();  // no taps from here on
  // Waiting for the notice as well lets an unwanted one fail the next check directly, instead of
  // holding back the success until the wait runs out.
  ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
  EXPECT_FALSE(find("notice"));
  ASSERT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(host.successes[0].userName, kAdult);
  EXPECT_EQ(host.successes[0].rzStatus, "1");  // a verified adult
  EXPECT_FALSE(HBXHelperBtn::shared()->isHidden());
}

TEST_F(Launch, WithAutoLoginSwitchedOffTheNextLaunchWaitsForThePlayer) {
  openLogin();
  logInWithPasswordForm(kAdult, kAdultPassword);
  ShareVale::sharedInstance().setIsNotAutoLogin(true);  // the player's switch in the user center

  relaunchApp();
  openLogin();
  // Gives an automatic login time to happen, so that the empty callbacks below mean something.
  settle(5);
  EXPECT_TRUE(host.successes.empty());
  EXPECT_TRUE(host.failures.empty());
  EXPECT_EQ(find<platform::TextField>("pwdLoginName")->text(), kAdult);
  EXPECT_FALSE(find<platform::TextField>("pwdLoginPassword")->text().empty());

  ASSERT_TRUE(tapOn("pwdLoginSubmit"));  // the saved credentials are enough
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_EQ(host.successes[0].userName, kAdult);
}

TEST_F(Launch, LogoutFromTheGameEndsTheSessionAndTheNextLoginScreenOffersTheAccount) {
  openLogin();
  logInWithPasswordForm(kAdult, kAdultPassword);
  // Kept from before the logout for two checks: the logout must cancel this timer, and the next
  // login must start a different one.
  auto timer = HBXHelperBtn::shared()->timer();
  settle(3);

  KeltarSDK::LoginOut();
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(timer->isCancelled());
  EXPECT_TRUE(waitFor([] { return shows("退出成功"); }));
  // A role report serves as a probe of the session: its result is 0 once the server no longer
  // accepts the player.
  std::vector<std::int64_t> role;
  KeltarSDK::SetUserInfoDataWithRoleId(std::string("r1"), std::string("剑客"), std::string("1"), std::string("1"),
                                       std::string("一区"), std::nullopt, [&](std::int64_t r) { role.push_back(r); });
  ASSERT_TRUE(waitFor([&] { return !role.empty(); }));
  EXPECT_EQ(role[0], 0);  // the server closed the session

  // There is no relaunch here to clear the record, and the first login's success would satisfy the
  // checks and waits that follow.
  host = {};
  openLogin();
  settle(3);
  EXPECT_TRUE(host.successes.empty());  // no automatic login after a logout
  EXPECT_EQ(find<platform::TextField>("pwdLoginName")->text(), kAdult);
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  EXPECT_FALSE(HBXHelperBtn::shared()->isHidden());
  EXPECT_TRUE(HBXHelperBtn::shared()->timer());
  EXPECT_NE(HBXHelperBtn::shared()->timer(), timer);
}

}  // namespace
}  // namespace keltar::testing
