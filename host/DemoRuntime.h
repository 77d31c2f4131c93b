#pragma once
// The process around the demo game, set up as a phone would have it before the application
// starts: the clock, then the SDK's set-up with the app bundle, the device's data directory and
// the operator server the SDK talks to (--server, or "API_BASE_URL" in the bundle's VQ.plist).
// Without a configured server the operator emulator runs in process on a free loopback port, its
// database in the data directory, so accounts and the device's saved login survive from one run
// to the next.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/Console.h"
#include "server/DevServer.h"

namespace demo {

struct DemoOptions {
  std::filesystem::path bundle;       // the app bundle
  std::filesystem::path data;         // the data directory
  std::optional<std::string> server;  // an operator server's base URL ("http://host:port/")
  bool fast = false;                  // virtual time: waits jump to the next timer
  bool verbose = false;               // the SDK's log and the emulator's requests too
};

class DemoRuntime {
 public:
  explicit DemoRuntime(Console& console) : console_(console) {}
  ~DemoRuntime();
  DemoRuntime(const DemoRuntime&) = delete;
  DemoRuntime& operator=(const DemoRuntime&) = delete;

  // False, with the reason in `error`, when the bundle, the data directory, the SDK's settings
  // or the emulator are not usable.
  bool start(const DemoOptions& options, std::string* error);
  // The server's base URL.
  const std::string& serverURL() const { return serverURL_; }
  bool embedded() const { return server_.isRunning(); }

  // The user's data home for the demo: $XDG_DATA_HOME/keltar-demo or ~/.local/share/keltar-demo.
  static std::filesystem::path defaultDataDirectory();

 private:
  static std::optional<std::string> configuredServer(const std::filesystem::path& bundle);
  bool startEmulator(const DemoOptions& options, std::string* error);

  Console& console_;
  keltar::devserver::DevServer server_;
  std::string serverURL_;
};

}  // namespace demo
