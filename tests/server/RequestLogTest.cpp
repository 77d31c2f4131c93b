// The request log: a bounded ring, bodies cut at 16 KB, filters, and secrets masked by endpoint.
#include <gtest/gtest.h>

#include "server/RequestLog.h"
#include "server/SecretMask.h"

namespace keltar::devserver {
namespace {

using platform::Value;

RequestRecord record(const std::string& endpoint, const std::string& account, Value request = Value::object()) {
  RequestRecord r;
  r.method = "POST";
  r.path = "/sdkapicoupon/" + endpoint;
  r.endpoint = endpoint;
  r.status = 200;
  r.account = account;
  r.request = std::move(request);
  r.reply = {{"z", 1}};
  return r;
}

TEST(RequestLogTest, TheRingKeepsTheNewestAndListsThemFirst) {
  RequestLog log(3);
  for (const char* account : {"a_player", "b_player", "c_player", "d_player"}) log.add(record("login/dologin", account));
  Value listed = log.list(10, "", "").body["requests"];
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["account"], "d_player");
  EXPECT_EQ(listed[0]["id"], 4);
  EXPECT_EQ(listed[2]["account"], "b_player");
  EXPECT_EQ(log.list(2, "", "").body["requests"].size(), 2u);
  log.clear();
  EXPECT_TRUE(log.list(10, "", "").body["requests"].empty());
}

TEST(RequestLogTest, FiltersByPathEitherFormAndByAccount) {
  RequestLog log;
  log.add(record("login/dologin", "keltar_adult"));
  log.add(record("login/setTime", "keltar_adult"));
  log.add(record("login/dologin", "keltar_minor"));
  EXPECT_EQ(log.list(10, "login/dologin", "").body["requests"].size(), 2u);
  EXPECT_EQ(log.list(10, "/sdkapicoupon/login/dologin", "").body["requests"].size(), 2u);
  EXPECT_EQ(log.list(10, "", "keltar_adult").body["requests"].size(), 2u);
  EXPECT_EQ(log.list(10, "login/dologin", "keltar_minor").body["requests"].size(), 1u);
  EXPECT_TRUE(log.list(10, "Home/index", "").body["requests"].empty());
}

TEST(RequestLogTest, ALongBodyIsCutAtACharacterWithAMarker) {
  RequestLog log;
  std::string text;
  while (text.size() < 20000) text += "公告";
  log.add(record("Home/index", "", {{"content", text}}));
  log.add(record("Home/index", "", {{"content", "short"}}));
  Value listed = log.list(10, "", "").body["requests"];
  EXPECT_EQ(listed[0]["request"], Value({{"content", "short"}}));
  ASSERT_TRUE(listed[1]["request"].is_string());
  std::string kept = listed[1]["request"].get<std::string>();
  EXPECT_TRUE(platform::isValidUtf8(kept));
  std::size_t marker = kept.find(RequestLog::kCutMarker);
  ASSERT_NE(marker, std::string::npos);
  EXPECT_LE(marker, RequestLog::kMaxBody);
  EXPECT_GT(marker, RequestLog::kMaxBody - 3);
  std::size_t whole = platform::writeJson(Value({{"content", text}}))->size();
  EXPECT_EQ(kept.substr(marker + std::string(RequestLog::kCutMarker).size()), std::to_string(whole) + " bytes]");
}

TEST(SecretMaskTest, SecretsAreMaskedByWhatTheKeyHoldsAtThatEndpoint) {
  struct Case {
    const char* path;
    Value params;
    Value expected;
  } requests[] = {
      {"login/dologin", {{"z", "keltar_adult"}, {"b", "adult2026"}, {"c", "3"}},
       {{"z", "keltar_adult"}, {"b", "***"}, {"c", "3"}}},
      {"login/phoneRegister", {{"z", "13712345678"}, {"i", "123456"}, {"b", "secret12"}},
       {{"z", "13712345678"}, {"i", "***"}, {"b", "***"}}},
      {"login/yzm", {{"b", "13712345678"}}, {{"b", "13712345678"}}},
      {"Sdkhome/forgetpassword", {{"phone", "13800138000"}, {"password", "new2026x"}, {"yzm", "654321"}},
       {{"phone", "13800138000"}, {"password", "***"}, {"yzm", "***"}}},
      {"appview/User/sdkuser", {{"username", "keltar_adult"}, {"sign", "abc"}, {"sid", "f00"}, {"code", "1234"}},
       {{"username", "keltar_adult"}, {"sign", "***"}, {"sid", "***"}, {"code", "***"}}},
      {"login/idcheck", {{"i", "keltar_adult"}, {"r", "王晓峰"}, {"id", "110101199503120038"}},
       {{"i", "keltar_adult"}, {"r", "王晓峰"}, {"id", "110101********0038"}}},
      {"login/dologin", {{"z", "keltar_adult"}, {"b", ""}}, {{"z", "keltar_adult"}, {"b", ""}}},
  };
  for (const Case& c : requests) EXPECT_EQ(maskedRequest(c.path, c.params), c.expected) << c.path;
  Value login = {{"z", 1}, {"b", "keltar_adult"}, {"c", "kc_0123"}, {"d", "5f4d"}, {"sid", "abcd"}, {"x", "登录成功"}};
  EXPECT_EQ(maskedReply("login/dologin", login),
            Value({{"z", 1}, {"b", "keltar_adult"}, {"c", "***"}, {"d", "***"}, {"sid", "***"}, {"x", "登录成功"}}));
  Value notice = {{"code", 1}, {"data", {{"content", "欢迎"}}}};
  EXPECT_EQ(maskedReply("Sdkmsg/getmsg", notice), notice);
}

TEST(SecretMaskTest, TheAccountOfARequestComesFromItsEndpointsKey) {
  EXPECT_EQ(accountOf("login/dologin", {{"z", "keltar_adult"}}), "keltar_adult");
  EXPECT_EQ(accountOf("login/setTime", {{"n", "keltar_minor"}}), "keltar_minor");
  EXPECT_EQ(accountOf("Appstore/index", {{"c", "keltar_adult"}, {"z", "iap"}}), "keltar_adult");
  EXPECT_EQ(accountOf("Home/index", {{"username", "keltar_adult"}}), "keltar_adult");
  EXPECT_EQ(accountOf("login/yzm", {{"b", "13712345678"}}), "");
}

}  // namespace
}  // namespace keltar::devserver
