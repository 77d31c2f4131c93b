#pragma once
// A fresh launch of the demo game's app with the operator emulator in process on a free loopback
// port (fresh database, demo seed), the SDK pointed at it. Header-only: the SDK's tests share
// it and link keltar_devserver and cpp-httplib.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/DevServer.h"
#include "tests/support/DemoSeed.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::testing {

class EmulatorFixture : public ::testing::Test {
 private:
  std::mutex mutex_;
  std::vector<std::string> console_;  // guarded by mutex_

 protected:
  EmulatorFixture() : env(options()) {
    devserver::DevServerOptions o;
    o.port = 0;
    o.database = env.dataDir() / "devserver.db";
    o.console = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      console_.push_back(line);
    };
    o.requestLog = [](const std::string&) {};
    std::string error;
    const bool started = server.start(o, &error).has_value();
    EXPECT_TRUE(started) << error;
    SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  }

  static TestEnvironment::Options options() {
    TestEnvironment::Options o;
    o.info = {{"CFBundleShortVersionString", "1.0.0"}, {"CFBundleIdentifier", kBundleId}};
    o.vqPlist = platform::Value{{"KELTAR_APPKEY", "q7Hc2LwX9mTa4RkB"},
                                {"KELTAR_GAMEID", kGameId},
                                {"KELTAR_APPID", kAppId},
                                {"KELTAR_AGENT", kChannel}};
    return o;
  }

  // Runs the main loop until `done` (virtual time; real waits for HTTP).
  static bool waitFor(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 60); }

  // A login through the SDK; the session then holds the user name, as the login screen leaves it.
  std::shared_ptr<LoginResult> logIn(const std::string& name, const std::string& password) {
    std::shared_ptr<LoginResult> result;
    bool done = false;
    LonginWithUsername(
        name, password,
        [&](std::shared_ptr<LoginResult> r) {
          result = std::move(r);
          done = true;
        },
        [&](const CallText& message, const CallText& code) {
          ADD_FAILURE() << "login of " << name << " refused: " << message.value_or("-") << " " << code.value_or("-");
          done = true;
        });
    EXPECT_TRUE(waitFor([&] { return done; }));
    if (result) ShareVale::sharedInstance().setUserName(name);
    return result;
  }

  // The admin API: JSON in and out.
  platform::Value admin(const std::string& method, const std::string& path,
                        const platform::Value& body = platform::Value::object()) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_tcp_nodelay(true);
    const std::string target = "/admin/api/" + path;
    httplib::Result result = method == "GET" ? client.Get(target.c_str())
                                             : client.Post(target.c_str(), body.dump(), "application/json");
    EXPECT_TRUE(result) << "no reply from " << target;
    if (!result) return platform::Value::object();
    return platform::parseJson(result->body).value_or(platform::Value::object());
  }

  // The newest SMS code the emulator wrote to its console for the phone.
  std::string smsCode(const std::string& phone) {
    std::lock_guard lock(mutex_);
    for (auto line = console_.rbegin(); line != console_.rend(); ++line) {
      // "SMS code 123456 for 13800138000 (register)"
      if (line->find(" for " + phone + " ") != std::string::npos) return line->substr(9, 6);
    }
    return {};
  }

  // Declared before the environment, which ends first: the HTTP session's kept-alive
  // connections are closed before the emulator stops.
  devserver::DevServer server;
  TestEnvironment env;
};

}  // namespace keltar::testing
