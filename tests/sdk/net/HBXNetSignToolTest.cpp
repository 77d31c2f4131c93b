#include "sdk/net/HBXNetSignTool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <variant>

#include "platform/dispatch/RunLoop.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace hbx_net_sign_tool_test {

using platform::HttpError;
using platform::HttpErrorCode;
using platform::Value;
using platform::testing::Gate;
using platform::testing::LoopbackServer;

// A copy of the request's parts, since the library's request object belongs to the handler call.
struct Received {
  std::string method;
  std::string path;
  std::string contentType;
  std::string body;
};

// Either callback's argument, with the thread it ran on.
struct Outcome {
  // The success side is itself optional: nullopt there means a reply arrived but could not be
  // decoded, which differs from an HttpError.
  std::variant<std::optional<Value>, HttpError> result;
  bool onMainThread = false;
};

class HBXNetSignToolTest : public ::testing::Test {
 protected:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  void SetUp() override {
    server.server().Post(R"(/sdkapicoupon/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Handler handler;
      {
        // The handler runs on a server thread, so the shared fields are copied under the lock. The
        // reply runs after the lock is released; waiting at the gate with it held would block
        // setReply() and lastReceived().
        std::lock_guard lock(mutex);
        received = Received{req.method, req.path, req.get_header_value("Content-Type"), req.body};
        handler = reply;
      }
      if (req.path.ends_with("/hold")) gate.wait();
      handler(req, res);
    });
    server.start();
    SDKSettings::shared().setApiBaseURL(server.url("/sdkapicoupon/"));
  }
  // Opens the gate before the members are destroyed, so a handler still held there can finish when
  // the server goes away.
  ~HBXNetSignToolTest() override { gate.open(); }

  static const KeyTable& table() { return SDKSettings::shared().values()->bodyKeyTable; }

  // `replyHeld`: the server holds this reply on purpose, so the loop may jump to the time-out.
  Outcome post(const std::string& path, const Value& params, bool replyHeld = false) {
    std::optional<Outcome> outcome;
    HBXNetSignTool::sharedTool().PostWithURLString(
        path, params,
        [&](std::optional<Value> value) { outcome = Outcome{std::move(value), platform::RunLoop::main().isMainThread()}; },
        [&](HttpError error) { outcome = Outcome{std::move(error), platform::RunLoop::main().isMainThread()}; });
    if (replyHeld) platform::RunLoop::main().holdActivitiesInFlight();
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 120));
    return outcome.value_or(Outcome{HttpError{HttpErrorCode::other, "no callback"}});
  }

  void setReply(Handler handler) {
    std::lock_guard lock(mutex);
    reply = std::move(handler);
  }

  Received lastReceived() {
    std::lock_guard lock(mutex);
    return received;
  }

  // The default reply has an empty body, which the tool reports as a failure; a test that expects
  // success must call setReply() first.
  Handler reply = [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); };
  std::mutex mutex;
  Received received;
  Gate gate;
  LoopbackServer server;
  testing::TestEnvironment env;
};

TEST_F(HBXNetSignToolTest, PostsTheEncodedDictionaryAndDecodesTheReply) {
  const Value answer = {{"z", 1}, {"b", "登录成功"}, {"c", {{"sid", "s1"}}}};
  const std::string encoded = DecodeGzipBase64::encodeReply(answer, table()).value_or("");
  ASSERT_FALSE(encoded.empty());
  setReply([encoded](const httplib::Request&, httplib::Response& res) { res.set_content(encoded, "text/html"); });
  // The keys are set as z, b, c, which is not alphabetical. A sorting container would send b, c, z
  // and fail the dump comparison at the end.
  Value params = Value::object();
  params["z"] = "player1";
  params["b"] = "secret";
  params["c"] = "3";

  const Outcome outcome = post(std::string(EndpointTable::login), params);
  ASSERT_TRUE(std::holds_alternative<std::optional<Value>>(outcome.result));
  EXPECT_EQ(std::get<std::optional<Value>>(outcome.result), answer);
  EXPECT_TRUE(outcome.onMainThread);

  const Received got = lastReceived();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/sdkapicoupon/login/dologin");
  // The tool labels its encoded body as text/html, although it is not HTML.
  EXPECT_EQ(got.contentType, "text/html");
  const auto decoded = DecodeGzipBase64::decodeRequest(got.body, table());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->dump(), params.dump()) << "keys go out in the order they were set";
}

TEST_F(HBXNetSignToolTest, AnyReplyBodyReachesSuccessWhateverTheStatus) {
  const Value answer = {{"z", -1}, {"b", "服务器错误"}};
  // The status plays no part: a decodable body gives the answer even with 404 or 500, and an
  // undecodable one gives an empty success even with 200.
  const struct {
    int status;
    bool encoded;
    std::optional<Value> expected;
  } cases[] = {
      {500, false, std::nullopt},
      {200, false, std::nullopt},
      {500, true, answer},
      {404, true, answer},
  };
  const std::string encoded = DecodeGzipBase64::encodeReply(answer, table()).value_or("");
  for (const auto& c : cases) {
    const std::string body = c.encoded ? encoded : "<html>oops</html>";
    setReply([status = c.status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "text/html");
    });
    const Outcome outcome = post("login/dologin", Value::object());
    ASSERT_TRUE(std::holds_alternative<std::optional<Value>>(outcome.result)) << c.status;
    EXPECT_EQ(std::get<std::optional<Value>>(outcome.result), c.expected) << c.status << " " << c.encoded;
  }
}

TEST_F(HBXNetSignToolTest, OnlyARequestWithoutAReplyBodyReachesFailure) {
  // No reply was set, so the server sends the empty default body.
  const Outcome empty = post("login/dologin", Value::object());
  ASSERT_TRUE(std::holds_alternative<HttpError>(empty.result));
  EXPECT_EQ(std::get<HttpError>(empty.result).code, HttpErrorCode::badServerResponse);
  EXPECT_TRUE(empty.onMainThread);

  LoopbackServer closed;  // a port where nothing listens any more
  closed.start();
  closed.stop();
  SDKSettings::shared().setApiBaseURL(closed.url("/sdkapicoupon/"));
  const Outcome refused = post("login/dologin", Value::object());
  ASSERT_TRUE(std::holds_alternative<HttpError>(refused.result));
  EXPECT_EQ(std::get<HttpError>(refused.result).code, HttpErrorCode::cannotConnect);
}

TEST_F(HBXNetSignToolTest, ParametersThatCannotBeEncodedStillGoOutWithAnEmptyBody) {
  Value params = Value::object();
  params["z"] = std::string("\xff\xfe");  // not UTF-8: the JSON writer refuses it
  // The outcome is ignored on purpose: the default reply ends in failure anyway, and what counts
  // is that the request reached the server.
  post("login/dologin", params);
  const Received got = lastReceived();
  EXPECT_EQ(got.path, "/sdkapicoupon/login/dologin");
  EXPECT_EQ(got.body, "");
}

// The client's own 10 s time-out, on the loop's clock.
TEST_F(HBXNetSignToolTest, GivesUpAfterTenSeconds) {
  static_assert(HBXNetSignTool::timeout == 10.0);
  const platform::Seconds started = platform::clock().uptime();
  const Outcome outcome = post("hold", Value::object(), true);
  ASSERT_TRUE(std::holds_alternative<HttpError>(outcome.result));
  EXPECT_EQ(std::get<HttpError>(outcome.result).code, HttpErrorCode::timedOut);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_DOUBLE_EQ(platform::clock().uptime() - started, 10.0);
}

}  // namespace hbx_net_sign_tool_test
}  // namespace keltar
