// The web pages: the signed query of the SDK's pages, the settings and forgot-password forms,
// the static and content pages, and escaping of everything shown.
#include <limits>

#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/protocol/Signing.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// The virtual clock's wall time at the start of a test (TestEnvironment).
constexpr std::int64_t kSdkWallTime = 1767225600;

// Drives the HTML pages as a browser would, with GET requests and form posts, and looks for
// expected text in the replies. SetUp logs the demo adult in and keeps the session id, which query
// combines with a signed name and time to open the user's pages. Results of form posts are
// confirmed through another route, such as a login or the profile request, and SMS codes come from
// the emulator's console.
class WebPagesTest : public ServerFixture {
 protected:
  // The clock is set before the server starts and the login happens. The SDK stamps its query with
  // its own virtual time, and the fixture's default kNoon is about 68 days later, far outside the
  // half hour that the pages allow.
  void SetUp() override {
    setTime(kSdkWallTime);
    ServerFixture::SetUp();
    Value reply = login(kAdult, kAdultPassword);
    sid = platform::textValue(reply["sid"]).value_or("");
  }
  static std::string signKey() { return SettingsValues::fromFile(SDKSettings::defaultSettingsFile())->webSignKey; }
  // The sign covers the name, the key and the time but not the session id. A wrong withSid
  // therefore leaves a correct sign, which lets the tests check the session separately.
  std::string query(const std::string& name, std::int64_t time, const std::string& withSid) {
    std::string t = std::to_string(time);
    return std::string("?gid=") + kGameId + "&gameid=" + kGameId + "&sid=" + withSid + "&username=" + name +
           "&logintime=" + t + "&sign=" + md5String("username=" + name + "&appkey=" + signKey() + "&logintime=" + t) +
           "&device=ios";
  }
  httplib::Result get(const std::string& target) { return client()->Get(target.c_str()); }
  // The fields travel in the body while target keeps the signed query, so a post is checked like a
  // page view.
  httplib::Result postForm(const std::string& target, const httplib::Params& fields) {
    return client()->Post(target.c_str(), fields);
  }
  std::string sid;
};

TEST_F(WebPagesTest, SignedPagesAcceptTheQueryTheSdkBuilds) {
  // The session is a singleton shared by the whole process, and getWebViewURLArgument takes no
  // parameters, so the user, session and game have to be set first.
  ShareVale& session = ShareVale::sharedInstance();
  session.setUserName(kAdult);
  session.setSid(sid);
  session.setGameID(kGameId);
  std::string argument = getWebViewURLArgument();
  for (const char* page : {"/appview/User/sdkuser", "/sdkapicoupon/Servicesdk/index"}) {
    httplib::Result result = get(page + argument);
    ASSERT_TRUE(result) << page;
    EXPECT_EQ(result->status, 200) << page << argument;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(result->body.find(kAdult), std::string::npos) << page;
  }
}

TEST_F(WebPagesTest, BadOrStaleSignsAreRefused) {
  std::string good = query(kAdult, kSdkWallTime, sid);
  ASSERT_EQ(get("/appview/User/sdkuser" + good)->status, 200);
  std::string encoded = good;
  encoded.replace(encoded.find("keltar_adult"), 12, "keltar%5Fadult");  // the raw value is signed
  EXPECT_EQ(get("/appview/User/sdkuser" + encoded)->status, 200);

  // The offsets found in good fit the fresh queries because the same arguments build the same
  // text; 9 and 10 skip "username=" and "logintime=". The old and early times are 1801 seconds
  // off, one more than half an hour. For the smallest 64-bit time, the distance from now does not
  // fit in 64 bits.
  struct Case {
    const char* what;
    std::string query;
  } cases[] = {
      {"another user's name under the sign", query(kAdult, kSdkWallTime, sid).replace(good.find("username=") + 9, 12, "keltar_minor")},
      {"a changed time", query(kAdult, kSdkWallTime, sid).replace(good.find("logintime=") + 10, 10, std::to_string(kSdkWallTime + 1))},
      {"half an hour old", query(kAdult, kSdkWallTime - 1801, sid)},
      {"half an hour ahead", query(kAdult, kSdkWallTime + 1801, sid)},
      {"the earliest time there is", query(kAdult, std::numeric_limits<std::int64_t>::min(), sid)},
      {"an unknown session", query(kAdult, kSdkWallTime, "0123456789abcdef0123456789abcdef")},
      {"another account's session", query(kMinor, kSdkWallTime, sid)},
      {"no query", ""},
  };
  for (const Case& c : cases) {
    for (const char* page : {"/appview/User/sdkuser", "/sdkapicoupon/Servicesdk/index"}) {
      EXPECT_EQ(get(page + c.query)->status, 403) << c.what << " " << page;
    }
  }
  call("login/logout", {{"z", kAdult}, {"b", "3"}, {"c", kGameId}, {"e", kChannel}, {"f", kAppId}, {"h", "17"}, {"d", kDevice}});
  // This query gave 200 above, and the test's clock has not moved since. Only the ended session
  // can account for the refusal.
  EXPECT_EQ(get("/appview/User/sdkuser" + good)->status, 403);
}

TEST_F(WebPagesTest, SettingsFormsChangeTheNicknameAndBindAPhone) {
  registerAccount("web_player", "secret12");
  Value reply = login("web_player", "secret12");
  std::string target = "/appview/User/sdkuser" + query("web_player", kSdkWallTime, platform::textValue(reply["sid"]).value_or(""));
  httplib::Result renamed = postForm(target, {{"action", "nickname"}, {"nickname", "<script>x</script>"}});
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->status, 200);
  EXPECT_EQ(renamed->body.find("<script>x"), std::string::npos);
  // The absence of the raw tag alone would also hold if the page left the nickname out, so the
  // escaped form must be there.
  EXPECT_NE(renamed->body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  // The page's own forms carry the signed query on.
  EXPECT_NE(renamed->body.find("name=\"sign\""), std::string::npos);

  // This is the number of the seed's demo adult, so no code may go out for it.
  EXPECT_NE(postForm(target, {{"action", "code"}, {"phone", "13800138000"}})->body.find("该手机号已绑定其他账号"),
            std::string::npos);
  httplib::Result sent = postForm(target, {{"action", "code"}, {"phone", "13655556666"}});
  ASSERT_NE(sent->body.find("验证码已发送"), std::string::npos);
  // Both phone fields keep the number the code went to, the bind form's too.
  const std::string kept = "name=\"phone\" placeholder=\"手机号\" value=\"13655556666\"";
  const std::size_t first = sent->body.find(kept);
  ASSERT_NE(first, std::string::npos);
  // Searching from one past the first hit finds a second field and not the same one again.
  EXPECT_NE(sent->body.find(kept, first + 1), std::string::npos);
  std::string code = smsCode("13655556666");
  EXPECT_NE(postForm(target, {{"action", "bind"}, {"phone", "13655556666"}, {"code", code}})->body.find("手机号绑定成功"),
            std::string::npos);
  Value profile = plain("Home/index", {{"username", "web_player"}, {"gid", kGameId}});
  EXPECT_EQ(profile["c"]["uinfo"]["mobile"], 1);
  // The nickname is stored as typed and escaped only when a page shows it; JSON replies carry the
  // raw text.
  EXPECT_EQ(profile["c"]["uinfo"]["nicename"], "<script>x</script>");
}

TEST_F(WebPagesTest, ForgotPasswordPageResetsWithAnSmsCode) {
  // No signed query here: someone who has forgotten the password has no session to sign for.
  httplib::Result form = get("/appview/User/forgetpwd");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_NE(form->body.find("name=\"password\""), std::string::npos);
  const std::string phone = "13900139000";
  EXPECT_NE(postForm("/appview/User/forgetpwd", {{"action", "code"}, {"phone", phone}})->body.find("验证码已发送"),
            std::string::npos);
  // The code is read from the console while the form is built, so the request that sends it has to
  // come first.
  httplib::Result reset = postForm("/appview/User/forgetpwd",
                                   {{"action", "reset"}, {"phone", phone}, {"code", smsCode(phone)}, {"password", "fresh2026"}});
  EXPECT_NE(reset->body.find("密码修改成功"), std::string::npos);
  // The phone belongs to the demo minor, and a login with the new password proves that the change
  // was stored, not just announced.
  EXPECT_EQ(platform::intValue(login(kMinor, "fresh2026")["z"]), 1);
}

TEST_F(WebPagesTest, StaticPagesAndSchemeLinks) {
  httplib::Result agreement = get("/sdkapicoupon/Agreement/xieyi");
  ASSERT_TRUE(agreement);
  EXPECT_EQ(agreement->status, 200);
  EXPECT_NE(agreement->body.find("用户协议"), std::string::npos);
  httplib::Result links = get("/appview/Test/schemes");
  for (const char* scheme : {"href=\"mqqapi://", "href=\"mqq://", "href=\"weixin://", "href=\"keltarcopy://?"}) {
    EXPECT_NE(links->body.find(scheme), std::string::npos) << scheme;
  }
  // Text outside ASCII must be percent-encoded as UTF-8 in the link, three bytes for each of these
  // characters.
  EXPECT_NE(links->body.find("keltarcopy://?%E5%AE%A2%E6%9C%8D"), std::string::npos);
}

TEST_F(WebPagesTest, ContentPagesEscapeWhatTheyShow) {
  // The title mixes tags with double quotes and the body has a bare ampersand, so the page must
  // escape each of these in the field where it occurs.
  Value created = admin("POST", "activities", {{"game_id", kGameId}, {"tag", "活动"}, {"title", "<b>\"粗体\"</b>"},
                                              {"time", "2026-04-01"}, {"body", "a & b"}});
  ASSERT_TRUE(created["ok"]) << created.dump();
  httplib::Result page = get("/appview/News/show?id=" + platform::textValue(created["id"]).value_or(""));
  EXPECT_NE(page->body.find("&lt;b&gt;&quot;粗体&quot;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page->body.find("a &amp; b"), std::string::npos);
}

}  // namespace
}  // namespace keltar::devserver::testing
