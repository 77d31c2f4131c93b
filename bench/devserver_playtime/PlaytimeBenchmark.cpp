// Play-time reports ("login/setTime") stored by the operator emulator, over loopback HTTP with
// kept-alive connections: 10,000 accounts with live sessions (half of them minors), one
// pre-encoded body per account, 8 client threads. Every report is checked to be stored (the
// play_reports row count grows by exactly the number answered). The baseline in the same run is
// the HTTP floor: the same clients asking for a path the emulator does not serve.
//
// The process is limited to KELTAR_BENCH_CPUS CPUs (default 2, the target machine; 0 for all),
// server and clients together. Target: at least 10,000 stored reports a second.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "platform/foundation/Value.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/DevServer.h"

namespace {

using platform::Value;

constexpr int kAccounts = 10000;
constexpr int kClients = 32;
constexpr const char* kGameId = "1001";

void limitCpus() {
  const char* setting = std::getenv("KELTAR_BENCH_CPUS");
  int wanted = setting ? std::atoi(setting) : 2;
  cpu_set_t allowed;
  if (wanted <= 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &chosen);
    ++taken;
  }
  sched_setaffinity(0, sizeof chosen, &chosen);
}

class Emulator {
 public:
  static Emulator& shared() {
    static Emulator emulator;
    return emulator;
  }

  int port() const { return server_.port(); }
  const std::string& body(std::size_t i) const { return bodies_[i % bodies_.size()]; }

  std::int64_t storedReports() {
    httplib::Client c("127.0.0.1", port());
    httplib::Result r = c.Get("/admin/api/stats");
    if (!r) return -1;
    return platform::intValue(platform::parseJson(r->body).value_or(Value::object())["counts"]["play_reports"]);
  }

 private:
  Emulator() {
    directory_ = std::filesystem::temp_directory_path() / ("keltar-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    keltar::devserver::DevServerOptions options;
    options.port = 0;
    options.database = directory_ / "bench.db";
    options.requestLog = [](const std::string&) {};
    options.console = [](const std::string&) {};
    std::string error;
    if (!server_.start(options, &error)) {
      std::fprintf(stderr, "cannot start the emulator: %s\n", error.c_str());
      std::exit(1);
    }
    prepare();
  }
  ~Emulator() {
    server_.stop();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  void post(const std::string& path, const Value& body) {
    httplib::Client c("127.0.0.1", port());
    httplib::Result r = c.Post(path.c_str(), body.dump(), "application/json");
    if (!r || r->status != 200) {
      std::fprintf(stderr, "set-up request %s failed\n", path.c_str());
      std::exit(1);
    }
  }

  void prepare() {
    post(std::string("/admin/api/games/") + kGameId, {{"minor_daily_seconds", 1000000000}});
    post("/admin/api/accounts/bulk", {{"prefix", "adult_"}, {"count", kAccounts / 2}, {"password", "bench2026"},
                                      {"game_id", kGameId}});
    post("/admin/api/accounts/bulk", {{"prefix", "minor_"}, {"count", kAccounts / 2}, {"password", "bench2026"},
                                      {"game_id", kGameId}, {"minor", true}});
    keltar::KeyTable table = keltar::SettingsValues::fromFile(keltar::SDKSettings::defaultSettingsFile())->bodyKeyTable;
    for (int i = 1; i <= kAccounts / 2; ++i) {
      for (const char* prefix : {"adult_", "minor_"}) {
        Value report = {{"n", prefix + std::to_string(i)}, {"g", kGameId}};
        bodies_.push_back(keltar::DecodeGzipBase64::codingJSON(report, table).value_or(""));
      }
    }
  }

  std::filesystem::path directory_;
  keltar::devserver::DevServer server_;
  std::vector<std::string> bodies_;
};

// A lean HTTP/1.1 client on one kept-alive connection: a request goes out in one send, the reply
// is read to its Content-Length. The load generator shares the machine with the server, so it
// should cost little.
class LoadClient {
 public:
  explicit LoadClient(int port) : port_(port) {}
  ~LoadClient() { close(); }

  // The reply's status, or 0 when the exchange failed. A kept-alive connection that the server
  // closed while idle is opened again once, as HTTP clients do.
  int request(const char* method, const std::string& path, const std::string& body) {
    std::string out = std::string(method) + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                      "Content-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (int attempt = 0; attempt < 2; ++attempt) {
      bool reused = fd_ >= 0;
      if (!reused && !connectNow()) return 0;
      if (sendAll(out)) {
        if (int status = readReply()) return status;
      }
      if (!reused || receivedAny_) return 0;
    }
    return 0;
  }

 private:
  bool connectNow() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    close();
    return false;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
  }
  bool sendAll(const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
      ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        close();
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool fill() {
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    receivedAny_ = true;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  int readReply() {
    receivedAny_ = false;
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) {
        close();
        return 0;
      }
    }
    int status = std::atoi(buffer_.c_str() + 9);
    std::size_t length = 0;
    std::size_t header = buffer_.find("Content-Length: ");
    if (header != std::string::npos && header < end) length = std::strtoul(buffer_.c_str() + header + 16, nullptr, 10);
    while (buffer_.size() < end + 4 + length) {
      if (!fill()) {
        close();
        return 0;
      }
    }
    buffer_.erase(0, end + 4 + length);
    return status;
  }

  int port_;
  int fd_ = -1;
  bool receivedAny_ = false;
  std::string buffer_;
};

// One kept-alive connection per client thread, opened one after another before the runs (the
// server's listen backlog is small; a storm of simultaneous connects would measure that).
LoadClient& keptAliveClient(int thread) {
  static std::vector<std::unique_ptr<LoadClient>> clients = [] {
    std::vector<std::unique_ptr<LoadClient>> opened;
    for (int i = 0; i < kClients; ++i) {
      opened.push_back(std::make_unique<LoadClient>(Emulator::shared().port()));
      opened.back()->request("GET", "/no-such-path", "");
    }
    return opened;
  }();
  return *clients[static_cast<std::size_t>(thread)];
}

double floorRate = 0;
double reportRate = 0;
std::atomic<std::int64_t> answered{0};

void BM_HttpFloor(benchmark::State& state) {
  LoadClient& client = keptAliveClient(state.thread_index());
  for (auto _ : state) {
    if (client.request("GET", "/no-such-path", "") != 404) state.SkipWithError("the floor request failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlayTimeReports(benchmark::State& state) {
  Emulator& emulator = Emulator::shared();
  LoadClient& client = keptAliveClient(state.thread_index());
  std::size_t next = static_cast<std::size_t>(state.thread_index()) * 1237;
  std::int64_t mine = 0;
  for (auto _ : state) {
    if (client.request("POST", "/sdkapicoupon/login/setTime", emulator.body(next++)) != 200) {
      state.SkipWithError("a report failed");
      break;
    }
    ++mine;
  }
  answered += mine;
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_HttpFloor)->Threads(kClients)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlayTimeReports)->Threads(kClients)->UseRealTime()->MinTime(3.0);

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto items = run.counters.find("items_per_second");
      if (items == run.counters.end()) continue;
      if (run.benchmark_name().find("BM_HttpFloor") == 0) floorRate = items->second;
      if (run.benchmark_name().find("BM_PlayTimeReports") == 0) reportRate = items->second;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  limitCpus();
  benchmark::Initialize(&argc, argv);
  keptAliveClient(0);
  std::int64_t before = Emulator::shared().storedReports();
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::int64_t stored = Emulator::shared().storedReports() - before;
  std::printf("\nstored play-time reports: %.0f /s (target >= 10000: %s), HTTP floor %.0f /s, ratio %.2f\n",
              reportRate, reportRate >= 10000 ? "met" : "missed", floorRate,
              floorRate > 0 ? reportRate / floorRate : 0.0);
  std::printf("reports answered %lld, rows stored %lld: %s\n", static_cast<long long>(answered.load()),
              static_cast<long long>(stored), stored == answered.load() ? "every report stored" : "REPORTS LOST");
  benchmark::Shutdown();
  return stored == answered.load() ? 0 : 1;
}
