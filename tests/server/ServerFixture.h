#pragma once
// An emulator started in process on a free loopback port with a fresh database, the demo seed
// and a clock the test moves; requests go to it over HTTP as the SDK sends them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "platform/foundation/Value.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/DevServer.h"
#include "tests/support/DemoSeed.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::devserver::testing {

// The demo game and accounts of the seed file, and the device the requests come from.
using keltar::testing::kAdult;
using keltar::testing::kAdultPassword;
using keltar::testing::kAppId;
using keltar::testing::kChannel;
using keltar::testing::kGameId;
using keltar::testing::kMinor;
using keltar::testing::kMinorPassword;
inline constexpr const char* kDevice = "TEST-DEVICE";
// 2026-03-10 12:00:00 in the operator's zone (UTC+8).
inline constexpr std::int64_t kNoon = 1773115200;

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts (again) on the same database file.
  void startServer(DevServerOptions options = {});
  void stopServer();

  // A scrambled request (the SDK's body format) and its decoded reply; nothing when the reply
  // does not decode. `status` receives the HTTP status.
  std::optional<platform::Value> post(const std::string& path, const platform::Value& params,
                                      int* status = nullptr);
  // As post, expecting a reply that decodes to an object.
  platform::Value call(const std::string& path, const platform::Value& params);
  // A plain request (form parameters) and its JSON reply.
  platform::Value plain(const std::string& path, const httplib::Params& params);
  // The admin API: JSON in and out.
  platform::Value admin(const std::string& method, const std::string& path,
                        const platform::Value& body = platform::Value::object(), int* status = nullptr);

  // The login request the SDK sends, with the demo game's identity.
  static platform::Value loginParams(const std::string& name, const std::string& password);
  platform::Value login(const std::string& name, const std::string& password);
  platform::Value registerAccount(const std::string& name, const std::string& password);
  // The newest SMS code the emulator told the console for the phone.
  std::string smsCode(const std::string& phone);
  std::vector<std::string> requestLog();
  static std::string seedAppKey();
  // The body scramble's key table of the SDK's settings.
  static KeyTable keyTable();
  static std::string base64(std::string_view bytes);

  void advance(std::int64_t seconds) { now_ += seconds; }
  void setTime(std::int64_t time) { now_ = time; }

  std::unique_ptr<httplib::Client> client();

  keltar::testing::TestEnvironment env;
  DevServer server;
  std::filesystem::path database;
  std::atomic<std::int64_t> now_{kNoon};
  std::mutex mutex_;
  std::vector<std::string> console_;
  std::vector<std::string> requests_;
};

}  // namespace keltar::devserver::testing
