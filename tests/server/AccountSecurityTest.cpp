// Limits on guessing and sessions that end: SMS codes void after five wrong tries and at most five
// an hour per phone, login cool-downs per account and per client address, and a password reset or
// the admin's revoke closing every session of the account.
#include "sdk/protocol/SDKSettings.h"
#include "sdk/protocol/Signing.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Drives the guessing limits through the SDK's own requests and checks both the status number and
// the message of each reply. A test uses up a limit, shows that the correct code or password is
// refused too, then moves time on with advance() and shows that the refusal ends. Counts and
// seconds sit right at the edges of the limits, so changing a limit in the server means changing
// the numbers here.
class AccountSecurityTest : public ServerFixture {
 protected:
  Value sendCode(const std::string& phone) { return call("login/yzm", {{"z", kAppId}, {"b", phone}, {"c", 4}}); }
  Value registerPhone(const std::string& phone, const std::string& code) {
    return call("login/phoneRegister", {{"z", phone}, {"i", code}, {"b", "secret12"}, {"c", "3"}, {"d", kGameId},
                                        {"e", kDevice}, {"f", kChannel}, {"x", kAppId}, {"h", "17"}});
  }
  // A field that holds no text becomes "", so an unexpected reply fails the comparison and prints
  // both sides.
  static std::string message(const Value& reply, const char* key) { return platform::textValue(reply[key]).value_or(""); }
  // The login endpoints and the order endpoint put their status under "z". The Sdkhome endpoints
  // use "a", so calls for those pass the key.
  static int status(const Value& reply, const char* key = "z") { return static_cast<int>(platform::intValue(reply[key])); }
};

TEST_F(AccountSecurityTest, AnSmsCodeIsVoidAfterFiveWrongTries) {
  const std::string phone = "13755550001";
  ASSERT_EQ(status(sendCode(phone)), 1);
  std::string code = smsCode(phone);
  // The wrong code has to differ from the one sent: if that happens to be 000000, 111111 is used.
  std::string wrong = code == "000000" ? "111111" : "000000";
  // The first four wrong tries get the ordinary answer. The fifth already gets the text that asks
  // for a new code.
  for (int attempt = 1; attempt <= 4; ++attempt) EXPECT_EQ(message(registerPhone(phone, wrong), "d"), "验证码错误或已过期");
  EXPECT_EQ(message(registerPhone(phone, wrong), "d"), "验证码错误次数过多，请重新获取");
  // The right code now fails as well, which shows that the code itself is void and not just that
  // wrong tries are counted.
  EXPECT_EQ(message(registerPhone(phone, code), "d"), "验证码错误次数过多，请重新获取");

  // A fresh code starts a fresh count: the same phone registers at once, without any wait.
  ASSERT_EQ(status(sendCode(phone)), 1);
  Value registered = registerPhone(phone, smsCode(phone));
  EXPECT_EQ(status(registered), 1) << registered.dump();
}

TEST_F(AccountSecurityTest, APhoneGetsAtMostFiveCodesAnHour) {
  const std::string phone = "13755550002";
  // These five use up the hour, so the next request is refused although nobody has tried a code.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(status(sendCode(phone)), 1) << i;
  Value refused = sendCode(phone);
  EXPECT_EQ(status(refused), 0);
  EXPECT_EQ(message(refused, "d"), "发送过于频繁，请稍后再试");
  Value reset = plain("Sdkhome/yzm", {{"sj", phone}, {"username", ""}, {"type", "5"}});
  EXPECT_EQ(status(reset, "a"), 0);  // no account has the phone: refused before any code
  // One second past the hour, so the earlier sends no longer count.
  advance(3601);
  EXPECT_EQ(status(sendCode(phone)), 1);
}

TEST_F(AccountSecurityTest, TenFailedLoginsCoolTheAccountDownWithDoublingPauses) {
  // All ten failures get the plain wrong-password answer; the pause shows only from the next login
  // on. An ASSERT in a lambda leaves the lambda, not the test.
  auto failTenTimes = [&] {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(message(login(kAdult, "wrong-password"), "x"), "账号或密码错误") << i;
  };
  failTenTimes();
  // The password is right here, so the refusal can come only from the cool-down.
  Value refused = login(kAdult, kAdultPassword);
  EXPECT_EQ(status(refused), 0);
  EXPECT_EQ(message(refused, "x"), "尝试次数过多，请稍后再试");
  EXPECT_EQ(status(login(kMinor, kMinorPassword)), 1) << "other accounts are not locked";
  // The first pause is one minute: after 59 seconds it still holds, and the 2 seconds added below
  // bring it to 61, past its end.
  advance(59);
  EXPECT_EQ(status(login(kAdult, kAdultPassword)), 0);
  advance(2);
  // This failure and the nine after it make the second ten, which start the longer pause.
  EXPECT_EQ(status(login(kAdult, "wrong-password")), 0);
  for (int i = 0; i < 9; ++i) login(kAdult, "wrong-password");
  // 61 seconds would have ended a first pause, but the second lasts 120. The further 60 make 121
  // and let the login through.
  advance(61);
  EXPECT_EQ(message(login(kAdult, kAdultPassword), "x"), "尝试次数过多，请稍后再试") << "the second pause is 2 minutes";
  advance(60);
  EXPECT_EQ(status(login(kAdult, kAdultPassword)), 1);
}

// The operator's clock moves the cool-downs as it moves every other time.
TEST_F(AccountSecurityTest, MovingTheOperatorsClockEndsACoolDown) {
  for (int i = 0; i < 10; ++i) login(kAdult, "wrong-password");
  ASSERT_EQ(message(login(kAdult, kAdultPassword), "x"), "尝试次数过多，请稍后再试");
  int httpStatus = 0;
  // Real time is not advanced here. Only the offset moves, by one second more than the first
  // pause.
  admin("POST", "clock", {{"offset_seconds", 61}}, &httpStatus);
  ASSERT_EQ(httpStatus, 200);
  EXPECT_EQ(status(login(kAdult, kAdultPassword)), 1);
}

// Names no account has do not lock anything, but count for the client address; loopback is exempt
// from that unless the limits are strict.
TEST_F(AccountSecurityTest, TheLimitPerAddressAppliesToLoopbackOnlyWhenStrict) {
  // Each name fails just once, so no single name reaches ten. Only a count per client address
  // could add these up.
  for (int i = 0; i < 10; ++i) login("nobody_" + std::to_string(i), "whatever1");
  EXPECT_EQ(status(login(kAdult, kAdultPassword)), 1);

  // strictLimits is passed in the start options, so the server has to be stopped and started again
  // with them.
  stopServer();
  DevServerOptions options;
  options.strictLimits = true;
  startServer(options);
  for (int i = 0; i < 10; ++i) login("nobody_" + std::to_string(i), "whatever1");
  // The adult account has no failed login of its own in this test, so this refusal comes from the
  // address's count.
  EXPECT_EQ(message(login(kAdult, kAdultPassword), "x"), "尝试次数过多，请稍后再试");
  advance(61);
  EXPECT_EQ(status(login(kAdult, kAdultPassword)), 1);
}

// Adds two probes for a live session: the signed settings page, which answers 403 once its session
// is closed, and an order, which gets status 0. Each test first shows that the session works, then
// ends it and probes again.
class SessionEndTest : public AccountSecurityTest {
 protected:
  static std::string signKey() { return SettingsValues::fromFile(SDKSettings::defaultSettingsFile())->webSignKey; }
  // The signed query of the settings page for the session of a login reply.
  static std::string settingsPage(const Value& loggedIn) {
    std::string time = message(loggedIn, "e");
    std::string name = message(loggedIn, "b");
    // The digest covers username, key and logintime in exactly this order, and the query must
    // carry the same username and logintime that went into it.
    return std::string("/appview/User/sdkuser?gid=") + kGameId + "&gameid=" + kGameId + "&sid=" + message(loggedIn, "sid") +
           "&username=" + name + "&logintime=" + time +
           "&sign=" + md5String("username=" + name + "&appkey=" + signKey() + "&logintime=" + time) + "&device=ios";
  }
  // The request names the account but carries no sid, so it succeeds or fails by whether the
  // account has a session. Only the order id varies between calls.
  Value order(const std::string& orderId) {
    return call("Appstore/index", {{"z", "iap"}, {"b", 6}, {"c", kAdult}, {"d", "test001"}, {"e", "888"},
                                   {"f", kGameId}, {"os", "ios"}, {"x", orderId}, {"h", kDevice}, {"j", kAppId},
                                   {"k", kChannel}, {"l", "6元宝"}, {"y", ""}, {"n", ""}});
  }
  // 0 means that no HTTP answer came at all, which no expected status can match.
  int pageStatus(const std::string& target) {
    httplib::Result page = client()->Get(target.c_str());
    return page ? page->status : 0;
  }
};

TEST_F(SessionEndTest, APasswordResetClosesEverySessionOfTheAccount) {
  Value first = login(kAdult, kAdultPassword);
  ASSERT_EQ(status(first), 1);
  // The address is built once and used again after the reset, so a change from 200 to 403 is due
  // to the session and not to a different query.
  std::string page = settingsPage(first);
  ASSERT_EQ(pageStatus(page), 200);
  ASSERT_EQ(status(order("before-reset")), 1);
  // This is the adult account's phone. The code has to be requested first, because smsCode() below
  // picks up the one just sent.
  ASSERT_EQ(status(plain("Sdkhome/yzm", {{"sj", "13800138000"}, {"username", ""}, {"type", "5"}}), "a"), 1);
  Value reset = call("Sdkhome/forgetpassword", {{"phone", "13800138000"}, {"yzm", smsCode("13800138000")},
                                                {"password", "newpass99"}, {"username", kAdult}});
  ASSERT_EQ(status(reset, "a"), 1) << reset.dump();
  EXPECT_EQ(pageStatus(page), 403);
  EXPECT_EQ(status(order("after-reset")), 0) << "no session of the account is left to order with";
}

TEST_F(SessionEndTest, TheAdminsRevokeClosesEverySessionToo) {
  Value first = login(kAdult, kAdultPassword);
  std::string page = settingsPage(first);
  ASSERT_EQ(pageStatus(page), 200);
  int httpStatus = 0;
  admin("POST", std::string("accounts/") + kAdult + "/revoke-credentials", Value::object(), &httpStatus);
  ASSERT_EQ(httpStatus, 200);
  EXPECT_EQ(pageStatus(page), 403);
  // Field "c" of the first login reply is sent in place of a password. After the revoke it no
  // longer logs the account in.
  EXPECT_EQ(status(login(kAdult, message(first, "c"))), 0);
}

}  // namespace
}  // namespace keltar::devserver::testing
