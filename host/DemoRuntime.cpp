#include "host/DemoRuntime.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ToastPresenter.h"
#include "sdk/protocol/SDKSettings.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

// The real time of day, so order numbers and dates stay true in virtual time too.
double wallClockNow() { return static_cast<double>(std::time(nullptr)); }

bool isHttpURL(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// Lines logged on other threads after this point go nowhere instead of to a console that may
// be gone.
DemoRuntime::~DemoRuntime() {
  server_.stop();
  platform::setLogSink(nullptr);
}

fs::path DemoRuntime::defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "keltar-demo";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/keltar-demo";
  return fs::current_path() / "keltar-demo-data";
}

bool DemoRuntime::start(const DemoOptions& options, std::string* error) {
  if (options.fast) platform::useVirtualClock(wallClockNow());
  platform::setLogToStderr(false);
  if (options.verbose) platform::setLogSink([this](const std::string& line) { console_.line("    log: " + line); });
  if (!fs::is_regular_file(options.bundle / "Info.plist")) {
    *error = "no app bundle at " + options.bundle.string() + " (Info.plist is missing)";
    return false;
  }
  std::error_code ec;
  fs::create_directories(options.data / "device", ec);
  if (ec) {
    *error = "cannot create the data directory " + options.data.string() + ": " + ec.message();
    return false;
  }
  platform::setDataDirectory(options.data / "device");
  platform::Bundle::setMainBundlePath(options.bundle);
  platform::installToastPresenter();
  if (!keltar::SDKSettings::shared().values()) {
    *error = "the SDK's settings (VQSDK.bundle/VQSDKSettings.plist in the app bundle) cannot be read";
    return false;
  }
  if (options.server) return pointSDKAt(*options.server, error);
  if (auto configured = configuredServer()) {
    serverURL_ = *configured;
    return true;
  }
  return startEmulator(options, error) && pointSDKAt(serverURL_, error);
}

// A game that names its operator's server in VQ.plist talks to that server.
std::optional<std::string> DemoRuntime::configuredServer() {
  auto file = platform::Bundle::main()->pathForResource("VQ", "plist");
  auto vq = file ? platform::readPropertyListFile(file->string()) : std::nullopt;
  const platform::Value* url = vq ? platform::member(*vq, "API_BASE_URL") : nullptr;
  if (!url || !url->is_string()) return std::nullopt;
  return keltar::SDKSettings::shared().values()->apiBaseURL;
}

bool DemoRuntime::startEmulator(const DemoOptions& options, std::string* error) {
  keltar::devserver::DevServerOptions o;
  o.port = 0;
  o.database = options.data / "emulator.db";
  o.seed = true;
  o.console = [this](const std::string& line) { console_.line("    emulator: " + line); };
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

// The server's endpoints and web pages lie under its base URL, as the emulator's do.
bool DemoRuntime::pointSDKAt(const std::string& base, std::string* error) {
  if (!isHttpURL(base)) {
    *error = "the server address must be an http:// or https:// URL, not \"" + base + "\"";
    return false;
  }
  serverURL_ = base.back() == '/' ? base : base + "/";
  keltar::SettingsValues values = *keltar::SDKSettings::shared().values();
  values.apiBaseURL = serverURL_ + "sdkapicoupon/";
  values.userPageURL = serverURL_ + "appview/User/sdkuser";
  values.forgotPageURL = serverURL_ + "appview/User/forgetpwd";
  keltar::SDKSettings::shared().setValues(values);
  return true;
}

}  // namespace demo
