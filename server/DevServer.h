#pragma once
// keltar-devserver as a library: the operator emulator serving the SDK's endpoints, its web pages
// and the admin page from one SQLite file, on a thread of its own. The executable, the demo and
// the tests all start it this way:
//
//   keltar::devserver::DevServerOptions options;
//   options.port = 0;
//   options.database = dir / "dev.db";
//   keltar::devserver::DevServer server;
//   std::optional<std::string> base = server.start(options);
//   ... server.apiBaseURL() ...
//   server.stop();
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/HttpServer.h"

namespace keltar::devserver {

struct DevServerOptions {
  std::string bind = "127.0.0.1";  // an address beyond loopback requires the admin token
  bool requireToken = false;       // the admin token on any address, loopback included
  // Login cool-downs per client address apply to loopback clients too (they are exempt, so
  // local tests and QA do not lock each other out).
  bool strictLimits = false;
  int concurrentHashes = 2;  // password hashes at once in the process (64 MiB each)
  int port = 8420;                 // 0: a free port
  std::filesystem::path database = "keltar-devserver.db";
  // When these three are empty, the installed data holds them (platform/foundation/InstalledData.h).
  // The SDK's settings (key table, web signing key); VQSDK.bundle/VQSDKSettings.plist by default.
  std::filesystem::path settingsFile;
  // The store simulation's settings (receipt key); StoreSimulation.plist by default.
  std::filesystem::path storeSettingsFile;
  // The demo data; seed/DemoGame.json by default.
  std::filesystem::path seedFile;
  bool seed = false;  // load the demo data (a fresh database always gets it)
  // A state document (GET /admin/api/export) that replaces the state at start; none when empty.
  std::filesystem::path importFile;
  // Fault rules from the start, as --fault takes them: "PATH:KIND[:VALUE][xCOUNT]".
  std::vector<std::string> faults;
  // Seconds since 1970; the system clock when empty (tests pass a clock they move).
  std::function<std::int64_t()> clock;
  // Lines for the developer: the SMS codes "sent". Standard output when empty. (The admin token
  // is adminToken(); the executable prints it.)
  std::function<void(const std::string&)> console;
  // One line per request: method, path, status, time. The platform log when empty.
  std::function<void(const std::string&)> requestLog;
  // The operator's time zone, which decides where a day of play time begins.
  int utcOffsetSeconds = 8 * 3600;
  // What one client can make the server hold: sizes, times, connections (server/README.md).
  http::Limits limits;
};

class DevServer {
 public:
  DevServer();
  ~DevServer();  // stops
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Opens (and on first use creates and seeds) the database, binds and starts serving. Gives the
  // base URL ("http://127.0.0.1:8420/"), or nothing with the reason in `error`.
  std::optional<std::string> start(const DevServerOptions& options, std::string* error = nullptr);
  // Stops serving and closes the database; waits for requests in progress. Safe to repeat.
  void stop();

  bool isRunning() const;
  int port() const;
  const std::string& baseURL() const;
  std::string apiBaseURL() const;     // base + "sdkapicoupon/"
  std::string userPageURL() const;    // base + "appview/User/sdkuser"
  std::string forgotPageURL() const;  // base + "appview/User/forgetpwd"
  // The token the admin page and API require when the server is bound beyond loopback.
  const std::string& adminToken() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keltar::devserver
