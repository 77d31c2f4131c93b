// The body format at the boundary: undecodable requests get a failure reply and never a crash,
// plain endpoints take form fields by POST or GET, the request log leaves secrets out, and the
// SDK's own clients speak to the emulator.

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/GzipCodec.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Compresses text without encoding it first, which gives bodies that are sound as gzip and wrong
// one layer below.
std::string gzip(const std::string& text) { return keltar::GzipCodec::compress(text).value_or(""); }

class ProtocolTest : public ServerFixture {
 protected:
  KeyTable table() { return SettingsValues::fromFile(SDKSettings::defaultSettingsFile())->bodyKeyTable; }
};

TEST_F(ProtocolTest, UndecodableBodiesGetAFailureReply) {
  // Encoded correctly, so it passes every decoding step and is refused just because it is not a
  // JSON object.
  std::optional<platform::Bytes> array = DecodeGzipBase64::codingJSON(Value::array({1, 2}), table());
  // The bodies fail at different depths: no gzip at all, gzip cut off after 10 bytes, which is the
  // length of its fixed header, a frame between x and y that is empty or not numeric, and numbers
  // that do not decode with the table.
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"no body", ""},
      {"not gzip", "hello"},
      {"gzip of an empty frame", gzip("xy")},
      {"gzip of foreign numbers", gzip("x1_2_3_4y")},
      {"gzip of a frame that is not numbers", gzip("xabcy")},
      {"truncated gzip", gzip("x100_200y").substr(0, 10)},
      {"a JSON array", array.value_or("")},
  };
  for (const Case& c : cases) {
    for (const char* path : {"login/dologin", "login/setTime", "Appstore/result"}) {
      httplib::Result result = client()->Post((std::string("/sdkapicoupon/") + path).c_str(), c.body, "text/html");
      ASSERT_TRUE(result) << c.what;
      EXPECT_EQ(result->status, 400) << c.what;
      // Even with status 400 the reply is encoded like a normal one, so a client can read the
      // reason.
      std::optional<Value> reply = DecodeGzipBase64::decodingJSON(result->body, table());
      ASSERT_TRUE(reply) << c.what;
      EXPECT_EQ(platform::intValue((*reply)["z"]), 0);
      // Endpoints differ in the key that holds their message: a refused login uses x, a play-time
      // report b, a role report msg. A request that cannot be decoded gets the text under each of
      // these.
      for (const char* key : {"b", "d", "x", "msg"}) EXPECT_EQ((*reply)[key], "请求格式错误") << key;
    }
  }
  EXPECT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);  // still serving
}

TEST_F(ProtocolTest, PlainEndpointsTakePostAndGetForms) {
  httplib::Result get = client()->Get("/sdkapicoupon/Server/lists?gid=1001&is_display=0&pagecode=1");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(platform::parseJson(get->body).value_or(Value::object())["lists"].size(), 4u);
  // The bytes FF and FE never occur in valid UTF-8, so the form decodes but its value is not text.
  httplib::Result broken = client()->Post("/sdkapicoupon/Server/lists", "gid=%FF%FE", "application/x-www-form-urlencoded");
  ASSERT_TRUE(broken);
  // Unlike the encoded endpoints, this one answers in plain JSON, for failures too.
  EXPECT_EQ(broken->status, 400);
  EXPECT_EQ(platform::parseJson(broken->body).value_or(Value::object())["b"], "请求格式错误");
}

TEST_F(ProtocolTest, RequestLogShowsPathStatusAndTimeButNoSecrets) {
  Value registered = registerAccount("log_watcher", "Pass-W0rd-Secret");
  login("log_watcher", "Pass-W0rd-Secret");
  // The signature is made up, so the request ends with 403 and its query gives the log something
  // to leave out.
  client()->Get("/appview/User/sdkuser?username=log_watcher&logintime=1&sign=deadbeefdeadbeef");
  stopServer();  // every line written
  std::vector<std::string> lines = requestLog();
  bool sawLogin = false;
  for (const std::string& line : lines) {
    // The status follows directly after the path, and the line ends with the time taken.
    if (line.rfind("POST /sdkapicoupon/login/dologin 200 ", 0) == 0 && line.ends_with(" ms")) sawLogin = true;
    // Looks for the password, the value registration returned in c, the signature from the query
    // and the app key in every line, not just in those of their own requests.
    for (const std::string& secret : {std::string("Pass-W0rd-Secret"), platform::textValue(registered["c"]).value_or("-"),
                                     std::string("deadbeef"), seedAppKey()}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(sawLogin);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "") == lines.end());
  // The refused request is logged too, with its query cut off.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("GET /appview/User/sdkuser 403 ", 0) == 0; }),
            lines.end());
}

TEST_F(ProtocolTest, TheSdkClientsSpeakToTheEmulator) {
  // The SDK's tools share these settings, so the address has to be set before they send anything.
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  // Both stay empty until a callback fills them. The failure callbacks fill them as well, so an
  // error ends the wait early and shows up in the checks below.
  std::optional<Value> signed_;
  std::optional<Value> plainReply;
  HBXNetSignTool::sharedTool().PostWithURLString(
      "login/dologin", loginParams(kAdult, kAdultPassword), [&](std::optional<Value> reply) { signed_ = reply.value_or(Value()); },
      [&](platform::HttpError) { signed_ = Value("failure"); });
  HBXRvkNetTool::sharedTool().PostWithURLString(
      "News/lists", {{"gid", kGameId}, {"num", "3"}, {"pagecode", 1}}, [&](Value reply) { plainReply = reply; },
      [&](platform::HttpError) { plainReply = Value("failure"); });
  // Turns the main run loop while waiting, so that the replies can be delivered on this thread.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return signed_ && plainReply; }, 30));
  EXPECT_EQ(platform::intValue((*signed_)["z"]), 1) << signed_->dump();
  EXPECT_EQ((*signed_)["b"], kAdult);
  EXPECT_EQ((*plainReply)["lists"].size(), 3u) << plainReply->dump();
}

}  // namespace
}  // namespace keltar::devserver::testing
