/*
 * Picks the operator server and sets the SDK up against it: the address in the options wins, then
 * the one in the bundle's VQ.plist, and with neither an emulator starts in this process. start()
 * returns at the first failure with the reason in its error string. The log and emulator callbacks
 * capture this object, so the destructor stops the emulator and clears the log sink.
 */
#include "host/DemoRuntime.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "keltar/KeltarSDK.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

// The real time of day, so order numbers and dates stay true in virtual time too.
double wallClockNow() { return static_cast<double>(std::time(nullptr)); }

}  // namespace

// Lines logged on other threads after this point go nowhere instead of to a console that may
// be gone.
DemoRuntime::~DemoRuntime() {
  server_.stop();
  platform::setLogSink(nullptr);
}

fs::path DemoRuntime::defaultDataDirectory() {
  // A relative XDG_DATA_HOME is ignored, and an empty HOME counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "keltar-demo";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/keltar-demo";
  return fs::current_path() / "keltar-demo-data";
}

// The failure paths write to `error` unchecked, so it must not be null.
bool DemoRuntime::start(const DemoOptions& options, std::string* error) {
  if (options.fast) platform::useVirtualClock(wallClockNow());
  platform::setLogToStderr(false);
  if (!fs::is_regular_file(options.bundle / "Info.plist")) {
    *error = "no app bundle at " + options.bundle.string() + " (Info.plist is missing)";
    return false;
  }
  std::optional<std::string> server = options.server;
  const auto configured = configuredServer(options.bundle);
  if (!server && !configured) {
    std::error_code ec;
    fs::create_directories(options.data, ec);
    if (!startEmulator(options, error)) return false;
    server = serverURL_;
  }
  keltar::SDKOptions sdk;
  sdk.appBundle = options.bundle.string();
  sdk.dataDir = (options.data / "device").string();
  sdk.serverURL = server.value_or("");
  if (options.verbose) {
    sdk.log = [this](keltar::LogLevel, const std::string& line) { console_.line("    log: " + line); };
  }
  if (!keltar::KeltarSDK::setUp(sdk, error)) return false;
  serverURL_ = server ? (server->back() == '/' ? *server : *server + "/") : *configured;
  return true;
}

// A game that names its operator's server in VQ.plist talks to that server.
std::optional<std::string> DemoRuntime::configuredServer(const fs::path& bundle) {
  auto vq = platform::readPropertyListFile((bundle / "VQ.plist").string());
  const platform::Value* url = vq ? platform::member(*vq, "API_BASE_URL") : nullptr;
  if (!url || !url->is_string()) return std::nullopt;
  return url->get<std::string>();
}

bool DemoRuntime::startEmulator(const DemoOptions& options, std::string* error) {
  keltar::devserver::DevServerOptions o;
  // Port 0 asks for a free port, so the address is known only from what start() returns.
  o.port = 0;
  o.database = options.data / "emulator.db";
  o.seed = true;
  o.console = [this](const std::string& line) { console_.line("    emulator: " + line); };
  // Copied, because the callback can run after the reference to `options` has ended.
  const bool verbose = options.verbose;
  o.requestLog = [this, verbose](const std::string& line) {
    if (verbose) console_.line("    emulator: " + line);
  };
  std::string why;
  auto base = server_.start(o, &why);
  if (!base) {
    *error = "the operator emulator cannot start: " + why;
    return false;
  }
  serverURL_ = *base;
  return true;
}

}  // namespace demo
