// What a game's settings do to login: the minimum client version (update required), and the
// notice and role report that follow a login.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// The tests change a game, a notice or a session first and then make the client's call. The
// settings are changed through the admin API while the server runs, and the next call must already
// follow them.
class LoginRulesTest : public ServerFixture {};

TEST_F(LoginRulesTest, AnOlderClientMustUpdate) {
  ASSERT_TRUE(admin("POST", std::string("games/") + kGameId,
                    {{"min_version", "2.0"}, {"download_url", "https://download.example/new"}})["ok"]);
  // Versions compare part by part as numbers: 10.0 is newer than 2.0, although as text it would
  // sort before it. Extra parts count too, so 2.0.1 passes and 1.9.9 does not. A client that sends
  // no version is treated as too old.
  struct Case {
    std::optional<std::string> version;
    int status;
  } cases[] = {{"1.0.0", -100}, {"1.9.9", -100}, {"2.0", 1}, {"2.0.1", 1}, {"10.0", 1}, {std::nullopt, -100}};
  for (const Case& c : cases) {
    Value params = loginParams(kAdult, kAdultPassword);
    if (c.version) {
      params["vs"] = *c.version;
    } else {
      // This case sends no version field at all, which differs from sending an empty one.
      params.erase("vs");
    }
    Value reply = call("login/dologin", params);
    EXPECT_EQ(platform::intValue(reply["z"]), c.status) << c.version.value_or("absent");
    // The refusal tells the client where to get the update and leaves out the field c.
    if (c.status == -100) {
      EXPECT_EQ(reply["qdurl"], "https://download.example/new");
      EXPECT_FALSE(reply.contains("c"));
    }
  }
}

// Version and password are both wrong here, so the status shows which check answers first.
TEST_F(LoginRulesTest, TheUpdatePromptComesBeforeThePasswordCheck) {
  admin("POST", std::string("games/") + kGameId, {{"min_version", "3"}});
  Value params = loginParams(kAdult, "wrong-password");
  EXPECT_EQ(platform::intValue(call("login/dologin", params)["z"]), -100);
}

TEST_F(LoginRulesTest, NoticeOfTheGame) {
  Value seeded = call("Sdkmsg/getmsg", {{"z", kAdult}, {"b", kChannel}, {"c", kGameId}});
  ASSERT_EQ(platform::intValue(seeded["code"]), 1);
  EXPECT_EQ(seeded["data"]["id"], 1);
  EXPECT_EQ(seeded["data"]["status"], 0);
  EXPECT_NE(platform::textValue(seeded["data"]["content"]).value_or("").find("欢迎"), std::string::npos);

  // With two active notices for the game, the newer one is served in place of the seeded one.
  Value created = admin("POST", "notices", {{"game_id", kGameId}, {"content", "停服维护"}, {"status", 1}});
  ASSERT_TRUE(created["ok"]) << created.dump();
  Value newest = call("Sdkmsg/getmsg", {{"z", kAdult}, {"b", kChannel}, {"c", kGameId}});
  EXPECT_EQ(newest["data"]["id"], created["id"]);
  EXPECT_EQ(newest["data"]["status"], 1);
  EXPECT_EQ(newest["data"]["content"], "停服维护");

  // Deleting the new notice alone would bring the seeded one back, so that one is switched off as
  // well before code 0 can be expected.
  admin("DELETE", "notices/" + platform::textValue(created["id"]).value_or(""));
  admin("POST", "notices/1", {{"active", false}});
  EXPECT_EQ(platform::intValue(call("Sdkmsg/getmsg", {{"z", kAdult}, {"b", kChannel}, {"c", kGameId}})["code"]), 0);
  EXPECT_EQ(platform::intValue(call("Sdkmsg/getmsg", {{"z", kAdult}, {"b", kChannel}, {"c", "9999"}})["code"]), 0);
}

TEST_F(LoginRulesTest, RoleReport) {
  // Varies the three values that decide the answer and keeps the rest of the report fixed.
  auto role = [&](const std::string& name, const std::string& roleId, const std::string& appId) {
    return call("User/setRole", {{"z", name}, {"b", kGameId}, {"c", roleId}, {"d", "测试员"}, {"e", "1"},
                                 {"f", "888"}, {"x", "NO.1"}, {"h", ""}, {"i", appId}, {"xh", ""}});
  };
  EXPECT_EQ(platform::intValue(role(kAdult, "test001", kAppId)["code"]), 0);  // not logged in
  // The same report that was just refused is accepted once a session exists.
  login(kAdult, kAdultPassword);
  Value reported = role(kAdult, "test001", kAppId);
  EXPECT_EQ(platform::intValue(reported["code"]), 1);
  EXPECT_EQ(platform::intValue(role(kAdult, "test001", kAppId)["code"]), 1);  // updated again
  EXPECT_EQ(role(kAdult, "", kAppId)["msg"], "信息错误");
  // The session is live and the role is known, so the refusal comes from the app id.
  EXPECT_EQ(platform::intValue(role(kAdult, "test001", "2")["code"]), 0);
}

}  // namespace
}  // namespace keltar::devserver::testing
