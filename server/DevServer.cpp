#include "server/DevServer.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/foundation/Log.h"
#include "platform/store/StoreReceipt.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/AdminApi.h"
#include "server/AdminPage.h"
#include "server/ApiRoutes.h"
#include "server/DemoSeed.h"
#include "server/JsonRows.h"
#include "server/Schema.h"
#include "server/Secrets.h"
#include "server/ServerContext.h"
#include "server/Services.h"
#include "server/WebPages.h"

namespace keltar::devserver {

namespace {

using SteadyClock = std::chrono::steady_clock;
thread_local SteadyClock::time_point requestStart;
constexpr std::size_t kWorkers = 64;

bool isLoopback(const std::string& address) {
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// The host name of a Host header ("127.0.0.1:8080", "[::1]:8080", "localhost").
std::string hostName(const std::string& host) {
  if (host.rfind('[', 0) == 0) return host.substr(1, host.find(']') - 1);
  return host.substr(0, host.find(':'));
}

// Without a token the admin trusts the loopback. So it answers only requests that name a loopback
// host (a page of another site reaching it through a name rebound to 127.0.0.1 names its own), and
// takes changes only from its own pages or from no page at all (a form or script of another site
// sends that site's origin).
bool fromThisMachine(const httplib::Request& request) {
  const std::string host = request.get_header_value("Host");
  if (!host.empty() && !isLoopback(hostName(host))) return false;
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
  return ProtocolSettings{sdk->bodyKeyTable, sdk->webSignKey, *storeKey};
}

}  // namespace

struct DevServer::Impl {
  DevServerOptions options;
  std::unique_ptr<Database> db;
  std::unique_ptr<ServerContext> context;
  std::unique_ptr<Services> services;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::string baseURL;
  std::string adminToken;
  int port = 0;

  bool open(std::string* error);
  bool importState(std::string* error);
  bool serve(std::string* error);
  void installHooks();
  // Why an admin request is refused; nothing when it is allowed.
  std::optional<std::string> adminRefusal(const httplib::Request& request) const;
};

bool DevServer::Impl::open(std::string* error) {
  std::optional<ProtocolSettings> settings = readSettings(options, error);
  if (!settings) return false;
  std::filesystem::path seed = options.seedFile.empty() ? DemoSeed::defaultFile() : options.seedFile;
  try {
    db = std::make_unique<Database>(options.database);
    bool fresh = createSchema(*db);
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
  return true;
}

std::optional<std::string> DevServer::Impl::adminRefusal(const httplib::Request& request) const {
  if (adminToken.empty()) {
    if (fromThisMachine(request)) return std::nullopt;
    return "the admin answers only requests to a loopback address from its own pages\n";
  }
  std::string given = request.get_header_value("X-Admin-Token");
  if (given.empty() && request.has_param("token")) given = request.get_param_value("token");
  if (constantTimeEqual(given, adminToken)) return std::nullopt;
  return "admin token required\n";
}

void DevServer::Impl::installHooks() {
  auto log = options.requestLog ? options.requestLog : [](const std::string& line) { platform::log(line); };
  http->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    requestStart = SteadyClock::now();
    if (request.path.rfind("/admin", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    if (std::optional<std::string> refusal = adminRefusal(request)) {
      response.status = 403;
      response.set_content(*refusal, "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Pages and the admin API have no guard of their own: a failure there is logged with the path
  // and answered with a plain 500, never with the error's text.
  http->set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                 std::exception_ptr failure) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    platform::log("keltar-devserver: " + request.path + " failed: " + what);
    response.status = 500;
    response.set_content("server error\n", "text/plain; charset=utf-8");
  });
  // The path only: queries carry signs and user names, bodies carry passwords.
  http->set_logger([log](const httplib::Request& request, const httplib::Response& response) {
    double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - requestStart).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ms", ms);
    log(request.method + " " + request.path + " " + std::to_string(response.status) + " " + time);
  });
}

bool DevServer::Impl::serve(std::string* error) {
  http = std::make_unique<httplib::Server>();
  http->set_tcp_nodelay(true);
  // Address reuse for a quick restart, but no port sharing: a second emulator on a port in use
  // must fail rather than split the traffic.
  http->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Each kept-alive connection holds a worker; play-time reports wait for their group commit, so
  // the pool is larger than the machine's cores.
  http->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  http->set_keep_alive_timeout(1);
  http->set_keep_alive_max_count(100000);
  http->set_payload_max_length(1 << 20);
  installHooks();
  installWebPages(*http, *context, *services);
  installApiRoutes(*http, *context, *services);
  installAdminApi(*http, services->admin);
  installAdminPage(*http, services->admin, adminToken);
  port = options.port == 0 ? http->bind_to_any_port(options.bind)
                           : (http->bind_to_port(options.bind, options.port) ? options.port : -1);
  if (port <= 0) {
    if (error) *error = "cannot bind " + options.bind + ":" + std::to_string(options.port);
    return false;
  }
  thread = std::thread([server = http.get()] { server->listen_after_bind(); });
  // The listening loop must be running before stop() can end it.
  while (!http->is_running()) std::this_thread::yield();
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
  if (!isLoopback(options.bind)) impl_->adminToken = randomHex(16);
  if (!impl_->open(error) || !impl_->serve(error)) {
    impl_ = std::make_unique<Impl>();
    return std::nullopt;
  }
  return impl_->baseURL;
}

void DevServer::stop() {
  if (!impl_->http) return;
  impl_->http->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_ = std::make_unique<Impl>();
}

bool DevServer::isRunning() const { return impl_->http != nullptr; }
int DevServer::port() const { return impl_->port; }
const std::string& DevServer::baseURL() const { return impl_->baseURL; }
std::string DevServer::apiBaseURL() const { return impl_->baseURL + "sdkapicoupon/"; }
std::string DevServer::userPageURL() const { return impl_->baseURL + "appview/User/sdkuser"; }
std::string DevServer::forgotPageURL() const { return impl_->baseURL + "appview/User/forgetpwd"; }
const std::string& DevServer::adminToken() const { return impl_->adminToken; }

}  // namespace keltar::devserver
