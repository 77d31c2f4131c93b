/*
 * Drives the SDK's public entry points against the test server and checks what the game hears
 * back. The fixture supplies the server, the login window and a host that records successes and
 * failures in order. Replies come back through the run loop, so the tests act, wait for a
 * condition and then compare whole lists, which exposes a callback that runs twice as well as one
 * that is lost. Several tests point the SDK at a port where nothing listens to tell a local answer
 * from a network failure.
 */
#include "keltar/KeltarSDK.h"

#include <gtest/gtest.h>

#include "platform/net/HttpSession.h"
#include "platform/net/ResponseCache.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

// Adds the role report to the login steps. The report needs an open session to succeed, so its
// answer also serves as a probe for whether the player is signed in.
class Facade : public LoginFixture {
 protected:
  // The role report's answers, in order.
  std::vector<std::int64_t> report(const KeltarSDK::Text& roleId, const KeltarSDK::Text& zoneName,
                                   const KeltarSDK::Text& attach = std::string("vip")) {
    // The callback shares ownership of the list, so an answer that arrives after this helper has
    // returned still has somewhere to go.
    auto answers = std::make_shared<std::vector<std::int64_t>>();
    KeltarSDK::SetUserInfoDataWithRoleId(roleId, std::string("剑客"), std::string("12"), std::string("3"), zoneName,
                                         attach, [answers](std::int64_t r) { answers->push_back(r); });
    settle(1);
    return *answers;
  }
};

TEST_F(Facade, ARoleReportWithAFieldMissingAnswers2AtOnceAndSendsNothing) {
  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:1/sdkapicoupon/");  // a send would answer 0
  for (const KeltarSDK::Text& missing : {KeltarSDK::Text{}, KeltarSDK::Text{""}}) {
    // A null and an empty text both count as missing. The one-element list also proves that the
    // answer came exactly once.
    EXPECT_EQ(report(missing, std::string("一区")), std::vector<std::int64_t>{2});
    EXPECT_EQ(report(std::string("r1"), missing), std::vector<std::int64_t>{2});
  }
}

TEST_F(Facade, ARoleReportIsStoredForASignedInPlayerAndRefusedOtherwise) {
  EXPECT_EQ(report(std::string("r1"), std::string("一区")), std::vector<std::int64_t>{0});  // no session
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  EXPECT_EQ(report(std::string("r1"), std::string("一区")), std::vector<std::int64_t>{1});
  // The last text is optional: null and empty are both accepted.
  EXPECT_EQ(report(std::string("r1"), std::string("一区"), std::nullopt), std::vector<std::int64_t>{1});
  EXPECT_EQ(report(std::string("r1"), std::string("一区"), std::string("")), std::vector<std::int64_t>{1});
}

// Logging out is exercised from two states: with no login before it, and with a player signed in
// and the helper button's timer running.
TEST_F(Facade, LoginOutStopsTheTimerReportsAndMarksThePlayerLoggedOut) {
  // Without a login: nothing to cancel, still reported.
  KeltarSDK::LoginOut();
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
  EXPECT_TRUE(waitFor([] { return shows("退出成功"); }));

  // A notice with a new id holds the login back until it is closed, and nothing here closes one,
  // so the stored id is set first.
  ShareVale::sharedInstance().setNoticeId(std::string("1"));
  openLogin();
  ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  // Keeps the timer alive beyond the logout, which drops the button's own reference; otherwise its
  // cancellation could not be checked.
  auto timer = HBXHelperBtn::shared()->timer();
  ASSERT_TRUE(timer);
  // The logout toast is looked for below, so older ones must not be on screen.
  settle(3);  // the toasts of the login are gone

  KeltarSDK::LoginOut();
  EXPECT_TRUE(HBXHelperBtn::shared()->isHidden());
  EXPECT_FALSE(HBXHelperBtn::shared()->timer());
  EXPECT_TRUE(timer->isCancelled());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
  EXPECT_TRUE(waitFor([] { return shows("退出成功"); }));
  EXPECT_EQ(ShareVale::sharedInstance().userName(), kAdult);  // kept for the next login screen
  EXPECT_EQ(report(std::string("r1"), std::string("一区")), std::vector<std::int64_t>{0});  // session closed
}

TEST_F(Facade, ALogoutInTheUserCenterReachesTheGameAsMinus9Once) {
  ShareVale::sharedInstance().setNoticeId(std::string("1"));
  ShareVale::sharedInstance().setUserName(std::string(kAdult));
  ShareVale::sharedInstance().setPassWord(std::string(kAdultPassword));
  // With a stored name, password and this state, opening the login signs the player in without
  // typing.
  ShareVale::sharedInstance().setLoginStyle(LoginStyle::loggedIn);
  openLogin();
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  auto timer = HBXHelperBtn::shared()->timer();
  ASSERT_TRUE(timer);
  HBXHelperBtn::shared()->logoutBlock()();  // what the user center runs after its logout
  // Comparing the whole list shows that the code arrives once and that nothing else failed.
  EXPECT_EQ(host.failures, (std::vector<std::pair<std::int64_t, std::string>>{{-9, "注销"}}));
  EXPECT_TRUE(timer->isCancelled());
}

TEST_F(Facade, LaunchInstallsTheResponseCacheAndRetriesAnUnverifiedPurchase) {
  // The entry must be stored before the launch call, since that is what picks up pending
  // purchases.
  ShareVale::sharedInstance().saveUserIapOrderId(std::string("KT-unverified-1"), platform::Bytes{'r', 'c', 'p', 't'},
                                                 std::string("6"));
  KeltarSDK::didFinishLaunching();
  auto cache = platform::HttpSession::shared().cache();
  ASSERT_TRUE(cache);
  // 4 MiB in memory and 32 MiB on disk.
  EXPECT_EQ(cache->memoryCapacity(), 4194304u);
  EXPECT_EQ(cache->diskCapacity(), 33554432u);
  // The server judges the receipt (an unknown order here) and the pending entry goes.
  EXPECT_TRUE(waitFor([] {
    auto pending = ShareVale::sharedInstance().getIapOrderList();
    // No list and an empty list both mean that nothing is pending.
    return !pending || pending->empty();
  }));
}

// Three failed attempts in one login window: a wrong password gives 0, a taken name -8 and an
// unreachable server 501. The count is awaited each time, so every attempt must add its own entry
// before the next begins.
TEST_F(Facade, LoginFailuresReachTheGameAsSignedCodes) {
  openLogin();
  ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
  ASSERT_TRUE(typeInto("pwdLoginPassword", "wrong-password"));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.failures.empty(); }));
  EXPECT_EQ(host.failures.back().first, 0);

  // The button with tag 12 brings up the form with the random name, the one with tag 10 the
  // password form again.
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(12)));
  ASSERT_TRUE(typeInto("randomLoginName", kAdult));  // taken
  ASSERT_TRUE(typeInto("randomLoginPassword", "secret66"));
  ASSERT_TRUE(tapOn("randomLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return host.failures.size() == 2; }));
  EXPECT_EQ(host.failures.back().first, -8);

  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:1/sdkapicoupon/");
  ASSERT_TRUE(platform::tap(*loginVC()->btnsView()->viewWithTag(10)));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return host.failures.size() == 3; }));
  EXPECT_EQ(host.failures.back(), (std::pair<std::int64_t, std::string>{501, "无法连接服务器"}));
  EXPECT_TRUE(host.successes.empty());
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so "
// +12x" is 12. Text without a number, empty text and null give 0.
TEST_F(Facade, AFailureCodeReachesTheGameAsItsLeadingInteger) {
  struct Case {
    KeltarSDK::Text code;
    std::int64_t heard;
  } cases[] = {{std::string("abc"), 0}, {std::string("-8"), -8}, {std::string(" +12x"), 12},
               {std::string(""), 0}, {std::nullopt, 0}};
  openLogin();
  auto vc = loginVC();
  ASSERT_TRUE(vc);
  for (const auto& c : cases) {
    vc->loginFailedMessage(std::string("消息"), c.code);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was heard.
    ASSERT_FALSE(host.failures.empty());
    EXPECT_EQ(host.failures.back(), (std::pair<std::int64_t, std::string>{c.heard, "消息"})) << c.code.value_or("(none)");
  }
  EXPECT_EQ(host.failures.size(), std::size(cases));
}

}  // namespace
}  // namespace keltar::testing
