#include "sdk/net/HBXRvkNetTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/dispatch/RunLoop.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::HttpError;
using platform::HttpErrorCode;
using platform::Value;
using platform::testing::LoopbackServer;

// params holds the fields as the server library decoded them, so a test can compare values without
// dealing with percent-encoding.
struct Received {
  std::string method;
  std::string path;
  std::string contentType;
  std::string body;
  httplib::Params params;
};

// The defaults form an acceptable reply, so a test overrides just the leading fields it needs:
// {404} changes the status alone. A contentType of nullopt leaves the header out.
struct Reply {
  int status = 200;
  std::optional<std::string> contentType = "application/json";
  std::string body = R"({"a":1,"b":"ok","c":[1,2]})";
};

// The server is declared after the mutex, received, reply and requests, so it is destroyed before
// the data its handler uses.
class HBXRvkNetToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One handler serves GET and POST on any path, so a wrong method or address shows up in the
    // recorded request and not as the server's own 404.
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      Reply answer;
      {
        // Server threads write these fields while the test thread reads them, so both sides take
        // the lock; the answer is copied out to be sent without it.
        std::lock_guard lock(mutex);
        received = Received{req.method, req.path, req.get_header_value("Content-Type"), req.body, req.params};
        answer = reply;
        ++requests;
      }
      res.status = answer.status;
      if (answer.contentType) res.set_header("Content-Type", *answer.contentType);
      // The body is assigned directly because set_content() would also set a Content-Type, which
      // the case without one must avoid.
      res.body = answer.body;
    };
    server.server().Get(R"(/.*)", handler);
    server.server().Post(R"(/.*)", handler);
    server.start();
    SDKSettings::shared().setApiBaseURL(server.url("/sdkapicoupon/"));
  }

  void setReply(Reply next) {
    std::lock_guard lock(mutex);
    reply = std::move(next);
  }
  Received lastReceived() {
    std::lock_guard lock(mutex);
    return received;
  }

  // Runs the main loop until either callback has filled the outcome. If the limit passes first,
  // the expectation fails and an "other" error is returned, so the caller has a value to inspect.
  std::variant<Value, HttpError> request(const std::string& url, const Value& params, std::int64_t method) {
    std::optional<std::variant<Value, HttpError>> outcome;
    HBXRvkNetTool::sharedTool().requestWithURLString(
        url, params, method, [&](Value v) { outcome = std::move(v); }, [&](HttpError e) { outcome = std::move(e); });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 120));
    return outcome.value_or(HttpError{HttpErrorCode::other, "no callback"});
  }

  std::mutex mutex;
  Received received;
  Reply reply;
  int requests = 0;
  LoopbackServer server;
  testing::TestEnvironment env;
};

// One value of each kind, to show what a form can carry. Numbers go out as digits, true as 1, the
// space as + and the ampersand as %26; the null and the array are left out. The result is
// page=2&name=a+b%26c&rate=6.5&flag=1.
Value sampleParams() {
  Value params = Value::object();
  params["page"] = 2;
  params["name"] = "a b&c";
  params["rate"] = 6.5;
  params["flag"] = true;
  params["none"] = nullptr;
  params["list"] = Value::array({1});
  return params;
}

TEST_F(HBXRvkNetToolTest, PostsFormFieldsToTheBaseURLAndParsesTheReply) {
  std::optional<Value> got;
  bool onMainThread = false;
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::giftList), sampleParams(),
      [&](Value v) {
        onMainThread = platform::RunLoop::main().isMainThread();
        got = std::move(v);
      },
      [&](HttpError e) { ADD_FAILURE() << e.description; });
  // Success alone ends this wait; a failure callback records its description, and the assertion
  // then fails at the limit.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return got.has_value(); }, 120));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(*got, Value::parse(R"({"a":1,"b":"ok","c":[1,2]})"));

  const Received sent = lastReceived();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/sdkapicoupon/Card/lists");
  // 33 is the length of the form type itself, so a suffix such as a charset is tolerated.
  EXPECT_EQ(sent.contentType.substr(0, 33), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.body, "page=2&name=a+b%26c&rate=6.5&flag=1");
}

TEST_F(HBXRvkNetToolTest, GetsWithTheParametersAsTheQuery) {
  Value params = Value::object();
  params["p"] = "中文";
  params["n"] = 3;
  // The address already has a query, so the tool must add to it: x=1 has to survive next to the
  // two new items.
  const auto outcome = request(server.url("/sdkapicoupon/Mynews/listnews?x=1"), params, HBXRvkNetTool::methodGet);
  EXPECT_TRUE(std::holds_alternative<Value>(outcome));

  const Received sent = lastReceived();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.path, "/sdkapicoupon/Mynews/listnews");
  const httplib::Params expected = {{"x", "1"}, {"p", "中文"}, {"n", "3"}};
  EXPECT_EQ(sent.params, expected);
  EXPECT_EQ(sent.body, "");
}

TEST_F(HBXRvkNetToolTest, AcceptsOnlySuccessfulJsonRepliesOfTheListedTypes) {
  // Each refused row spoils one thing in a good reply, and its fragment shows that the right check
  // refused it. The status need not be 200, as 201 passes. 42 is valid JSON but is refused, since
  // the top level has to be an array or an object.
  const struct {
    const char* name;
    Reply reply;
    bool accepted;
    const char* mentions;  // a fragment of the failure's description
  } cases[] = {
      {"application/json", {}, true, ""},
      {"text/json", {200, "text/json"}, true, ""},
      {"text/javascript with charset", {200, "text/javascript; charset=utf-8"}, true, ""},
      {"text/html", {201, "text/html"}, true, ""},
      {"array", {200, "application/json", "[1,2]"}, true, ""},
      {"status 404", {404}, false, "404"},
      {"status 500", {500}, false, "500"},
      {"text/plain", {200, "text/plain"}, false, "text/plain"},
      {"no content type", {200, std::nullopt}, false, "content type"},
      {"not JSON", {200, "application/json", "<html></html>"}, false, "JSON"},
      {"bare number", {200, "application/json", "42"}, false, "JSON"},
      {"empty body", {200, "application/json", ""}, false, "JSON"},
  };
  for (const auto& c : cases) {
    setReply(c.reply);
    const auto outcome = request(server.url("/sdkapicoupon/News/lists"), Value::object(), HBXRvkNetTool::methodPost);
    // Stops the test on a mismatch, because std::get below would throw if the outcome held the
    // other alternative.
    ASSERT_EQ(std::holds_alternative<Value>(outcome), c.accepted) << c.name;
    if (!c.accepted) {
      const HttpError& error = std::get<HttpError>(outcome);
      EXPECT_EQ(error.code, HttpErrorCode::badServerResponse) << c.name;
      EXPECT_NE(error.description.find(c.mentions), std::string::npos) << c.name << ": " << error.description;
    }
  }
}

TEST_F(HBXRvkNetToolTest, ATransportFailureReachesFailure) {
  // The address is taken first and the server stopped afterwards, so the request goes to a port
  // without a listener.
  const std::string url = server.url("/sdkapicoupon/Home/index");
  server.stop();
  const auto outcome = request(url, Value::object(), HBXRvkNetTool::methodGet);
  ASSERT_TRUE(std::holds_alternative<HttpError>(outcome));
  EXPECT_EQ(std::get<HttpError>(outcome).code, HttpErrorCode::cannotConnect);
}

TEST_F(HBXRvkNetToolTest, AnUnknownMethodSendsNothingAndCallsNothing) {
  bool called = false;
  // For a method number it does not know, the tool returns silently. A caller that waits for a
  // callback would wait in vain, which is why request() is not used here.
  for (const std::int64_t method : {2, -1, 100}) {
    HBXRvkNetTool::sharedTool().requestWithURLString(
        server.url("/sdkapicoupon/Home/index"), sampleParams(), method, [&](Value) { called = true; },
        [&](HttpError) { called = true; });
  }
  // Lets callbacks that might have been queued run before the flag is checked.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(called);
  std::lock_guard lock(mutex);
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace keltar
