#include "server/DevServer.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/store/StoreReceipt.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/AdminApi.h"
#include "server/AdminPage.h"
#include "server/ApiRoutes.h"
#include "server/DemoSeed.h"
#include "server/HttpServer.h"
#include "server/JsonRows.h"
#include "server/Loopback.h"
#include "server/Schema.h"
#include "server/Secrets.h"
#include "server/ServerContext.h"
#include "server/Services.h"
#include "server/WebPages.h"
#include "server/WorkbenchHooks.h"

namespace keltar::devserver {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kTokenCookie = "keltar_admin_token";

// The value of one cookie of a Cookie header; "" when it is absent.
std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    std::size_t first = header.find_first_not_of(' ', start);
    if (first < end && header.compare(first, name.size() + 1, name + "=") == 0) {
      return header.substr(first + name.size() + 1, end - first - name.size() - 1);
    }
    start = end + 1;
  }
  return "";
}

// Without a token the admin trusts the loopback. So it answers only requests that name a loopback
// host (a page of another site reaching it through a name rebound to 127.0.0.1 names its own), and
// takes changes only from its own pages or from no page at all (a form or script of another site
// sends that site's origin).
bool fromThisMachine(const http::Request& request) {
  const std::string host = request.get_header_value("Host");
  if (!host.empty() && !isLoopbackHost(host)) return false;
  if (request.method == "GET" || request.method == "HEAD") return true;
  const std::string origin = request.get_header_value("Origin");
  return origin.empty() || (!host.empty() && origin == "http://" + host);
}

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void printLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::optional<ProtocolSettings> readSettings(const DevServerOptions& options, std::string* error) {
  std::filesystem::path sdkFile =
      options.settingsFile.empty() ? SDKSettings::defaultSettingsFile() : options.settingsFile;
  std::optional<SettingsValues> sdk = SettingsValues::fromFile(sdkFile, error);
  if (!sdk) return std::nullopt;
  std::filesystem::path storeFile = options.storeSettingsFile.empty()
                                        ? platform::StoreReceipt::defaultSettingsFile()
                                        : options.storeSettingsFile;
  std::optional<std::string> storeKey = platform::StoreReceipt::keyFromSettingsFile(storeFile, error);
  if (!storeKey) return std::nullopt;
  return ProtocolSettings{sdk->bodyKeyTable, sdk->webSignKey, *storeKey, ""};
}

}  // namespace

struct DevServer::Impl {
  DevServerOptions options;
  std::unique_ptr<Database> db;
  std::unique_ptr<ServerContext> context;
  std::unique_ptr<Services> services;
  http::Router router;
  std::unique_ptr<http::Server> core;
  std::string baseURL;
  std::string adminToken;
  int port = 0;

  bool open(std::string* error);
  bool importState(std::string* error);
  bool serve(std::string* error);
  void installHooks();
  // Why an admin request is refused; nothing when it is allowed.
  std::optional<std::string> adminRefusal(const http::Request& request) const;
};

bool DevServer::Impl::open(std::string* error) {
  std::optional<ProtocolSettings> settings = readSettings(options, error);
  if (!settings) return false;
  std::filesystem::path seed = options.seedFile.empty() ? DemoSeed::defaultFile() : options.seedFile;
  try {
    db = std::make_unique<Database>(options.database);
    bool fresh = createSchema(*db);
    settings->serverSecret = serverSecret(*db, "messages");
    auto clock = options.clock ? options.clock : systemSeconds;
    auto console = options.console ? options.console : printLine;
    context = std::make_unique<ServerContext>(*db, std::move(*settings), clock, console,
                                              options.utcOffsetSeconds);
    if ((fresh || options.seed) && options.importFile.empty()) {
      if (!DemoSeed::load(*context, seed, error)) return false;
    }
  } catch (const DatabaseError& e) {
    if (error) *error = e.what();
    return false;
  }
  services = std::make_unique<Services>(*context, seed);
  services->accounts.loginGuard().setStrict(options.strictLimits);
  setConcurrentHashLimit(options.concurrentHashes);
  return options.importFile.empty() || importState(error);
}

bool DevServer::Impl::importState(std::string* error) {
  std::string reason;
  std::optional<platform::Value> document = readJsonObjectFile(options.importFile, &reason);
  AdminResult result = document ? services->admin.state().importState(*document) : AdminResult{};
  if (document && result.status == 200) return true;
  if (document) reason = platform::textValue(result.body["error"]).value_or("");
  if (error) *error = "cannot import " + options.importFile.string() + ": " + reason;
  return false;
}

std::optional<std::string> DevServer::Impl::adminRefusal(const http::Request& request) const {
  if (adminToken.empty()) {
    if (fromThisMachine(request)) return std::nullopt;
    return "the admin answers only requests to a loopback address from its own pages\n";
  }
  std::string given = request.get_header_value("X-Admin-Token");
  if (given.empty()) given = request.get_param_value("token");
  if (given.empty()) given = cookieValue(request.get_header_value("Cookie"), kTokenCookie);
  if (constantTimeEqual(given, adminToken)) return std::nullopt;
  return "admin token required\n";
}

void DevServer::Impl::installHooks() {
  auto log = options.requestLog ? options.requestLog : [](const std::string& line) { platform::log(line); };
  installWorkbenchHooks(router, *context, services->admin.faults(), services->admin.requests());
  router.addPreRouting([this](const http::Request& request, http::Response& response) {
    if (request.path.rfind("/admin", 0) != 0) return http::Routing::Unhandled;
    if (std::optional<std::string> refusal = adminRefusal(request)) {
      response.status = 403;
      response.set_content(*refusal, "text/plain; charset=utf-8");
      return http::Routing::Handled;
    }
    return http::Routing::Unhandled;
  });
  // A page opened with the token keeps it in a cookie, so its redirects need not carry it.
  router.addPostRouting([this](const http::Request& request, http::Response& response) {
    if (adminToken.empty() || request.path.rfind("/admin", 0) != 0 || response.status == 403) return;
    response.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + adminToken +
                                          "; Path=/admin; HttpOnly; SameSite=Strict");
  });
  // The path only: queries carry signs and user names, bodies carry passwords.
  router.addPostRouting([log](const http::Request& request, const http::Response& response) {
    double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - request.received).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ms", ms);
    log(request.method + " " + request.path + " " + std::to_string(response.status) + " " + time);
  });
}

bool DevServer::Impl::serve(std::string* error) {
  installHooks();
  installWebPages(router, *context, *services);
  services->admin.faults().setEndpoints(installApiRoutes(router, *context, *services));
  for (const std::string& fault : options.faults) {
    AdminResult added = services->admin.faults().addFromOption(fault);
    if (added.status == 200) continue;
    if (error) *error = "--fault " + fault + ": " + platform::textValue(added.body["error"]).value_or("");
    return false;
  }
  installAdminApi(router, services->admin);
  installAdminPage(router, services->admin, adminToken);
  core = std::make_unique<http::Server>(router, options.limits);
  std::optional<int> bound = core->listen(options.bind, options.port, error);
  if (!bound) return false;
  port = *bound;
  std::string host = options.bind == "0.0.0.0" || options.bind == "::" ? "127.0.0.1" : options.bind;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  baseURL = "http://" + host + ":" + std::to_string(port) + "/";
  return true;
}

DevServer::DevServer() : impl_(std::make_unique<Impl>()) {}

DevServer::~DevServer() { stop(); }

std::optional<std::string> DevServer::start(const DevServerOptions& options, std::string* error) {
  if (isRunning()) {
    if (error) *error = "already running";
    return std::nullopt;
  }
  impl_ = std::make_unique<Impl>();
  impl_->options = options;
  if (options.requireToken || !isLoopbackAddress(options.bind)) impl_->adminToken = randomHex(16);
  if (!impl_->open(error) || !impl_->serve(error)) {
    impl_ = std::make_unique<Impl>();
    return std::nullopt;
  }
  return impl_->baseURL;
}

void DevServer::stop() {
  if (!impl_->core) return;
  impl_->core->stop();
  impl_ = std::make_unique<Impl>();
}

bool DevServer::isRunning() const { return impl_->core != nullptr; }
int DevServer::port() const { return impl_->port; }
const std::string& DevServer::baseURL() const { return impl_->baseURL; }
std::string DevServer::apiBaseURL() const { return impl_->baseURL + "sdkapicoupon/"; }
std::string DevServer::userPageURL() const { return impl_->baseURL + "appview/User/sdkuser"; }
std::string DevServer::forgotPageURL() const { return impl_->baseURL + "appview/User/forgetpwd"; }
const std::string& DevServer::adminToken() const { return impl_->adminToken; }

}  // namespace keltar::devserver
