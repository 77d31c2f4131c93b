// A bounded load of every memory attack at once against the keltar-devserver program, reading its
// peak memory from /proc: chunked and oversized bodies, header floods, bodies that inflate a
// thousandfold or just under their bound, parallel password guessers, with 200 slow clients
// attached. The program's peak stays under 200 MB (sanitizer builds, whose allocator keeps freed
// memory aside, check only that a second round does not grow it much further; the address
// sanitizer's quarantine is made small for the program so what it sets aside stays small too).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/GzipCodec.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/server/DevServerProcess.h"
#include "tests/server/RawClient.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

constexpr int kGuessedAccounts = 16;

// A field of /proc/PID/status in KiB ("VmHWM", "VmRSS").
long statusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

std::string post(const std::string& path, const std::string& extraHeaders, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

class MemoryLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(KELTAR_SANITIZED)
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = given ? std::string(given) + ":" : "";
    setenv("ASAN_OPTIONS", (options + "quarantine_size_mb=16").c_str(), 1);
#endif
    process = spawn({"--port", "0", "--db", (env.dataDir() / "load.db").string(), "--seed"}, env.dataDir() / "err.txt");
    ASSERT_GT(process.pid, 0);
    std::string base = readLine(process.out);
    port = std::stoi(base.substr(base.rfind(':') + 1));
    httplib::Client admin("127.0.0.1", port);
    Value bulk = {{"prefix", "guess_"}, {"count", kGuessedAccounts}, {"password", "right2026"}};
    ASSERT_EQ(admin.Post("/admin/api/accounts/bulk", bulk.dump(), "application/json")->status, 200);
    KeyTable table = SettingsValues::fromFile(SDKSettings::defaultSettingsFile())->bodyKeyTable;
    for (int i = 1; i <= kGuessedAccounts; ++i) {
      Value login = {{"z", "guess_" + std::to_string(i)}, {"b", "wrong-guess"}, {"c", "3"}, {"d", "1001"},
                     {"e", "LOAD"}, {"f", "1"}, {"x", "1"}, {"vs", "1.0.0"}};
      guesses.push_back(DecodeGzipBase64::codingJSON(login, table).value_or(""));
    }
    bomb = GzipCodec::compress(std::string(10 << 20, '0')).value_or("");
    std::string nearBound;
    for (int i = 0; nearBound.size() < 60 * 1024; ++i) nearBound += std::to_string(i * 7919 % 100003) + ",";
    nearBound = GzipCodec::compress(nearBound).value_or("");
  }
  void TearDown() override {
    if (process.pid > 0) kill(process.pid, SIGTERM);
    if (process.pid > 0) waitExit(process.pid);
  }

  void attack(int kind, int index) {
    RawClient raw(port);
    switch (kind) {
      case 0: {  // 4 MiB chunked, refused past 1 MiB
        std::string head = "POST /sdkapicoupon/login/dologin HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
        std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        bool open = raw.send(head);
        for (int i = 0; i < 64 && open; ++i) open = raw.send(chunk);
        break;
      }
      case 1: {  // 256 KiB of header lines, refused past 16 KiB
        bool open = raw.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        for (int i = 0; i < 4096 && open; ++i) open = raw.send("X-Flood-" + std::to_string(i) + ": " + std::string(48, 'y') + "\r\n");
        break;
      }
      case 2: raw.send(post("/sdkapicoupon/login/dologin", "", bomb)); break;
      case 3: raw.send(post("/sdkapicoupon/login/dologin", "", nearBound)); break;
      default:
        for (int i = 0; i < 2; ++i) {
          RawClient guesser(port);
          guesser.send(post("/sdkapicoupon/login/dologin", "", guesses[static_cast<std::size_t>(index % kGuessedAccounts)]));
          guesser.readReply();
        }
        return;
    }
    raw.readToClose();
  }

  void round() {
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 200; ++i) {
      slow.push_back(std::make_unique<RawClient>(port));
      slow.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    std::vector<std::thread> attackers;
    for (int i = 0; i < 64; ++i) attackers.emplace_back([this, i] { attack(i / 8 < 4 ? i / 8 % 4 : 4, i); });
    for (std::thread& t : attackers) t.join();
  }

  keltar::testing::TestEnvironment env;
  Process process;
  int port = 0;
  std::vector<std::string> guesses;
  std::string bomb;
  std::string nearBound;
};

TEST_F(MemoryLoadTest, EveryAttackAtOnceLeavesThePeakBounded) {
  round();
  long afterFirst = statusKiB(process.pid, "VmRSS");
  round();
  long afterSecond = statusKiB(process.pid, "VmRSS");
  long peak = statusKiB(process.pid, "VmHWM");
  ASSERT_GT(peak, 0);
  RecordProperty("peak_kib", std::to_string(peak));
  std::printf("keltar-devserver peak RSS under load: %ld KiB (after the rounds: %ld, %ld KiB)\n", peak, afterFirst,
              afterSecond);
#if defined(KELTAR_SANITIZED)
  EXPECT_LT(afterSecond, afterFirst + 64 * 1024);
#else
  EXPECT_LT(peak, 200 * 1024);
#endif
  httplib::Client c("127.0.0.1", port);
  httplib::Result still = c.Get("/sdkapicoupon/News/lists?gid=1001");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->status, 200);
}

}  // namespace
}  // namespace keltar::devserver::testing
