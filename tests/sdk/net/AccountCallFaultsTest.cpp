// What the ten calls send, and what they do with replies that do not decode, replies without a
// body, server errors and a server that does not answer.
#include "sdk/net/AccountCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/ShareVale.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/ui/SdkUiPresenter.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::testing {
namespace account_call_faults_test {

using platform::Value;

// What a call's callbacks received.
struct Outcome {
  // Counts rather than flags, so a callback that runs twice shows as 2 and fails the comparison.
  int successes = 0;
  int failures = 0;
  int lockouts = 0;
  // Stays absent both when no callback ran and when a failure came without a message; the failure
  // count tells the two apart.
  CallText message;
  CallText code;
};

// The callback keeps a reference to the outcome, so the outcome has to outlive the call. run()
// drives the main loop until it is idle before the outcome is read.
MessageFailure failed(Outcome& o) {
  return [&o](const CallText& message) {
    ++o.failures;
    o.message = message;
  };
}

CodedFailure codedFailed(Outcome& o) {
  return [&o](const CallText& message, const CallText& code) {
    ++o.failures;
    o.message = message;
    o.code = code;
  };
}

template <class Model>
std::function<void(std::shared_ptr<Model>)> succeeded(Outcome& o) {
  return [&o](std::shared_ptr<Model>) { ++o.successes; };
}

// There is no field for successes or lockouts, since expectOutcome() requires both to be zero
// whatever the call.
struct Expected {
  int failures;
  CallText message;
  CallText code;
  bool toast;
};

// One failure with that message and code.
Expected fails(CallText message = std::nullopt, CallText code = std::nullopt) { return {1, message, code, false}; }
// No callback at all; with or without the logout toast.
Expected quiet(bool toast = false) { return {0, std::nullopt, std::nullopt, toast}; }

// roleLevel is a number, not text, and the role request is expected to carry it as 12 without
// quotes.
const Value kRole = {{"roleId", "r1"}, {"roleName", "测试员"}, {"roleLevel", 12},
                     {"zoneId", "888"}, {"zoneName", "NO.1"},  {"ext", ""}};

// A row of the table that runAll() walks. The expected outcome is picked by pointer to member, so
// one loop serves several faults.
struct Call {
  const char* name;
  std::function<void(Outcome&)> start;
  Value request;     // the decoded scrambled request, or the form text of the plain call
  Expected garbage;  // a body that does not decode, with status 200 or 500
  Expected noBody;   // a reply without a body
};

// The logout row ignores its outcome because that call takes no callbacks; the toast is the
// visible sign of its result. The play-time row hands over just a lockout handler, so a failed
// upload has to leave the outcome untouched.
std::vector<Call> calls() {
  return {
      {"login", [](Outcome& o) { LonginWithUsername("player_one", "secret12", succeeded<LoginResult>(o), codedFailed(o)); },
       {{"z", "player_one"}, {"b", "secret12"}, {"c", "3"}, {"d", "1001"}, {"e", "DEVICE-1"}, {"f", "1"}, {"x", "1"},
        {"vs", "1.0.0"}},
       fails(), fails("无法连接服务器", "501")},
      {"register", [](Outcome& o) { registerNewWithUsername("player_two", "secret12", succeeded<RegisterResult>(o), failed(o)); },
       {{"z", "player_two"}, {"b", "secret12"}, {"c", "3"}, {"d", "1001"}, {"e", "DEVICE-1"}, {"f", "1"}, {"x", "1"},
        {"h", "17.0"}},
       fails(), fails("无法连接服务器")},
      {"register code", [](Outcome& o) { getAuthCodeWithPhoneNumber("13712345678", succeeded<RegisterResult>(o), failed(o)); },
       {{"z", "1"}, {"b", "13712345678"}, {"c", 4}},
       fails(), fails("无法连接服务器")},
      {"phone register",
       [](Outcome& o) { registerNewWithPhoneNumber("13712345678", "123456", "secret12", succeeded<RegisterResult>(o), failed(o)); },
       {{"z", "13712345678"}, {"i", "123456"}, {"b", "secret12"}, {"c", "3"}, {"d", "1001"}, {"e", "DEVICE-1"},
        {"f", "1"}, {"x", "1"}, {"h", "17.0"}},
       fails(), fails("无法连接服务器")},
      {"reset code", [](Outcome& o) { getSdkCodeWithNumber("13712345678", "", "5", succeeded<VQBaseResponse>(o), failed(o)); },
       "sj=13712345678&username=&type=5",
       fails("服务器错误"), fails("服务器错误")},
      {"real name", [](Outcome& o) { postRealNameToServerWithRealName("王小二", "110101199003071233", succeeded<rzResult>(o), failed(o)); },
       {{"r", "王小二"}, {"i", "player_one"}, {"id", "110101199003071233"}, {"g", "1001"}},
       fails(), fails("无法连接服务器")},
      {"notice", [](Outcome& o) { GetNoticeWithSuccess(succeeded<GetNotice>(o), codedFailed(o)); },
       {{"z", "player_one"}, {"b", "1"}, {"c", "1001"}},
       fails("获取失败"), fails("无法链接服务器", "501")},
      {"logout", [](Outcome&) { LonginOutSendToService(); },
       {{"z", "player_one"}, {"b", "3"}, {"c", "1001"}, {"e", "1"}, {"f", "1"}, {"h", "17.0"}, {"d", "DEVICE-1"}},
       quiet(true), quiet()},
      {"role", [](Outcome& o) { SetRoleInfoWithInfoDic(kRole, [&o] { ++o.successes; }, failed(o)); },
       {{"z", "player_one"}, {"b", "1001"}, {"c", "r1"}, {"d", "测试员"}, {"e", 12}, {"f", "888"}, {"x", "NO.1"},
        {"h", ""}, {"i", "1"}, {"xh", ""}},
       fails("信息错误"), fails("无法连接服务器")},
      {"play time", [](Outcome& o) { doUploadUserOlineTimeBlock([&o](const CallText&) { ++o.lockouts; }); },
       {{"n", "player_one"}, {"g", "1001"}},
       quiet(), quiet()},
  };
}

// Looks at descendants, not at the view passed in, and a label has to hold exactly this text, not
// merely contain it.
bool showsText(const platform::View& view, const std::string& text) {
  for (const auto& sub : view.subviews()) {
    auto label = std::dynamic_pointer_cast<platform::Label>(sub);
    if ((label && label->text() == text) || showsText(*sub, text)) return true;
  }
  return false;
}

class AccountCallFaultsTest : public ::testing::Test {
 protected:
  AccountCallFaultsTest() : env(options()) {
    SdkUiPresenter::install();
    configure();
  }

  static TestEnvironment::Options options() {
    TestEnvironment::Options o;
    o.vqPlist = Value{{"KELTAR_GAMEID", "1001"}, {"KELTAR_APPID", "1"}, {"KELTAR_AGENT", "1"}};
    return o;
  }

  // The session the requests are built from; the configuration file gives game, app and channel.
  void configure(bool withUser = true) {
    SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
    ShareVale& session = ShareVale::sharedInstance();
    session.setIdfaStr(std::string("DEVICE-1"));
    session.setVersion(std::string("17.0"));
    session.setUserName(withUser ? CallText("player_one") : std::nullopt);
  }

  // Runs the call to its end and gives what it sent: the decoded request, or the form text.
  Value run(const Call& call, Outcome& outcome) {
    // The server is shared by the calls of one test and its count keeps growing, so the difference
    // is checked: exactly one request, neither repeated nor missing.
    const int before = server.requestCount();
    call.start(outcome);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), before + 1) << call.name;
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(server.lastPath().rfind("/sdkapicoupon/", 0), 0u) << call.name;
    const std::string body = server.lastBody();
    // A text in the request column marks the plain form call, whose body is returned as it came.
    if (call.request.is_string()) return body;
    // A body that cannot be decoded becomes a null value, which dumps as "null" and so fails the
    // comparison instead of stopping the test.
    return DecodeGzipBase64::decodeRequest(body, SDKSettings::shared().values()->bodyKeyTable).value_or(Value());
  }

  void expectOutcome(const Call& call, const Expected& expected, const Outcome& outcome,
                     const platform::Window& window) {
    SCOPED_TRACE(call.name);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.lockouts, 0);
    EXPECT_EQ(outcome.failures, expected.failures);
    EXPECT_EQ(outcome.message, expected.message);
    EXPECT_EQ(outcome.code, expected.code);
    EXPECT_EQ(showsText(window, "退出成功"), expected.toast);
  }

  // Each call with the server answering `fault`, checked against the outcome `expected` picks.
  void runAll(Fault fault, const Expected Call::*expected) {
    server.setFault(fault);
    for (const Call& call : calls()) {
      // A fresh window for each call keeps the logout toast out of the check of the next row,
      // role, which expects none.
      auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
      window->makeKeyAndVisible();
      Outcome outcome;
      const Value sent = run(call, outcome);
      // The dumped text also tells types apart: "c":4 in the register code request is a number,
      // "c":"3" in the login request a text.
      EXPECT_EQ(sent.dump(), call.request.dump()) << call.name << ": keys go out in their order";
      expectOutcome(call, call.*expected, outcome, *window);
    }
  }

  FaultServer server;
  TestEnvironment env;
};

TEST_F(AccountCallFaultsTest, RepliesThatDoNotDecodeReadAsStatusZero) {
  runAll(Fault::undecodableBody, &Call::garbage);
  // The same column serves status 500, so with an unreadable body the outcome must not depend on
  // the HTTP status.
  runAll(Fault::serverError, &Call::garbage);
}

TEST_F(AccountCallFaultsTest, RepliesWithoutABodyGiveTheFixedNetworkTexts) { runAll(Fault::noBody, &Call::noBody); }

TEST_F(AccountCallFaultsTest, AbsentSessionValuesGoOutEmptyOrAreLeftOut) {
  // The files change first, then comes the relaunch, and configure() last sets the server address,
  // device and version again, this time without a user name.
  env.writeInfoPlist(Value::object());  // no host version
  std::filesystem::remove(env.bundleDir() / "VQ.plist");
  env.relaunch();
  configure(false);
  // Absent values are treated in two ways: login sends "" for the missing game, app and channel
  // but leaves out "vs", while play time leaves out both its keys and sends {}. In the form text
  // an absent username drops out, whereas the empty one in calls() goes out as "username=".
  const std::vector<Call> absent = {
      {"login", [](Outcome& o) { LonginWithUsername("player_one", std::nullopt, succeeded<LoginResult>(o), codedFailed(o)); },
       {{"z", "player_one"}, {"b", ""}, {"c", "3"}, {"d", ""}, {"e", "DEVICE-1"}, {"f", ""}, {"x", ""}}, quiet(), quiet()},
      {"register code", [](Outcome& o) { getAuthCodeWithPhoneNumber(std::nullopt, succeeded<RegisterResult>(o), failed(o)); },
       {{"z", ""}, {"b", ""}, {"c", 4}}, quiet(), quiet()},
      {"reset code",
       [](Outcome& o) { getSdkCodeWithNumber("13712345678", std::nullopt, std::nullopt, succeeded<VQBaseResponse>(o), failed(o)); },
       "sj=13712345678", quiet(), quiet()},
      {"real name", [](Outcome& o) { postRealNameToServerWithRealName("王小二", "110101199003071233", succeeded<rzResult>(o), failed(o)); },
       {{"r", "王小二"}, {"i", ""}, {"id", "110101199003071233"}}, quiet(), quiet()},
      {"role", [](Outcome& o) { SetRoleInfoWithInfoDic(Value::object(), [&o] { ++o.successes; }, failed(o)); },
       {{"z", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"f", ""}, {"x", ""}, {"h", ""}, {"i", ""}, {"xh", ""}},
       quiet(), quiet()},
      {"play time", [](Outcome& o) { doUploadUserOlineTimeBlock([&o](const CallText&) { ++o.lockouts; }); },
       Value::object(), quiet(), quiet()},
  };
  // Just the requests are compared here; the quiet() entries merely fill the two outcome columns.
  for (const Call& call : absent) {
    Outcome outcome;
    EXPECT_EQ(run(call, outcome).dump(), call.request.dump()) << call.name;
  }
}

// The scrambled client's 10 s time-out, on the loop's clock: the server holds the reply on purpose.
TEST_F(AccountCallFaultsTest, ALoginWithoutAnswerFailsAfterTheTimeOut) {
  server.setFault(Fault::hold);
  Outcome outcome;
  const platform::Seconds started = platform::clock().uptime();
  LonginWithUsername("player_one", "secret12", succeeded<LoginResult>(outcome), codedFailed(outcome));
  ASSERT_TRUE(server.waitForRequests(1));
  platform::RunLoop::main().holdActivitiesInFlight();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return outcome.failures > 0; }, 60));
  EXPECT_DOUBLE_EQ(platform::clock().uptime() - started, 10.0);
  EXPECT_EQ(outcome.message, "无法连接服务器");
  EXPECT_EQ(outcome.code, "501");
  EXPECT_FALSE(ShareVale::sharedInstance().getAccountList());
}

}  // namespace account_call_faults_test
}  // namespace keltar::testing
