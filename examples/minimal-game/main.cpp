// minimal-game: the smallest game on the Keltar SDK. It sets the SDK up, opens the login, reports
// the player's role, buys 6元宝 and logs out, printing what the game hears. It has no window, so
// with --automate (the default) it plays the player's part itself through keltar/Automation.h:
// the seeded account of keltar-devserver logs in through the real login window.
//
//   minimal-game [--automate] [--server URL] [--data DIR] [--app DIR]
#include <keltar/Automation.h>
#include <keltar/KeltarSDK.h>
#include <keltar/RunLoop.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using keltar::KeltarSDK;
namespace automation = keltar::automation;

// What the game heard, in order.
std::vector<std::string> heard;

void hear(const std::string& line) {
  std::cout << "game: " << line << std::endl;
  heard.push_back(line);
}

bool heardSomething(const std::string& prefix) {
  for (const auto& line : heard) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Turns the main loop until the game hears `prefix`, as a frame loop would.
bool waitToHear(const std::string& prefix, double seconds) {
  return automation::waitUntil([&] { return heardSomething(prefix); }, seconds);
}

std::filesystem::path besideProgram(const std::string& name) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name;
}

// The player logs in with the emulator's seeded adult account, unless the saved login of an
// earlier run logs in by itself; a notice that shows is closed.
bool playLogin() {
  auto loggedIn = [] { return heardSomething("login success"); };
  if (!automation::waitUntil([&] { return loggedIn() || automation::isShown("#pwdLoginName"); }, 30)) return false;
  if (!loggedIn()) {
    if (!automation::waitFor("#pwdLoginName", 10) || !automation::type("#pwdLoginName", "keltar_adult") ||
        !automation::type("#pwdLoginPassword", "adult2026") || !automation::tap("#pwdLoginSubmit")) {
      return false;
    }
  }
  if (!automation::waitUntil([&] { return loggedIn() || automation::isShown("#noticeClose"); }, 30)) return false;
  if (!loggedIn() && automation::waitFor("#noticeClose", 10)) automation::tap("#noticeClose");
  return waitToHear("login success", 30);
}

int fail(const std::string& why) {
  std::cerr << "minimal-game: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  keltar::SDKOptions options;
  options.appKey = "q7Hc2LwX9mTa4RkB";  // the emulator's demo game
  options.gameId = "1001";
  options.appId = "1";
  options.agent = "1";
  options.appVersion = "1.0.0";
  options.bundleId = "com.keltar.minimal";
  options.serverURL = "http://127.0.0.1:8420/";
  options.dataDir = "minimal-game-data";
  options.appBundle = besideProgram("MinimalGame.app").string();
  options.log = [](keltar::LogLevel level, const std::string& line) {
    if (level >= keltar::LogLevel::warning) std::cerr << "sdk: " << line << "\n";
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--automate") continue;
    if (arg == "--server" && hasValue) options.serverURL = argv[++i];
    else if (arg == "--data" && hasValue) options.dataDir = argv[++i];
    else if (arg == "--app" && hasValue) options.appBundle = argv[++i];
    else return fail("usage: minimal-game [--automate] [--server URL] [--data DIR] [--app DIR]");
  }

  std::string error;
  if (!KeltarSDK::setUp(options, &error)) return fail("the SDK cannot be set up: " + error);
  std::cout << "minimal-game: Keltar SDK " << KELTAR_VERSION_STRING << ", server " << options.serverURL << std::endl;
  KeltarSDK::didFinishLaunching();

  KeltarSDK::loadLoginViewResultSuccess(
      [](const std::string&, const std::string& user, const std::string&, const std::string& rz) {
        hear("login success: " + user + ", real-name status " + rz);
      },
      [](std::int64_t code, const std::string& message) {
        hear("login failure: " + std::to_string(code) + " " + message);
      });
  if (!playLogin()) return fail("the login did not complete");

  KeltarSDK::SetUserInfoDataWithRoleId(std::string("r1"), std::string("剑客"), std::string("12"), std::string("1"),
                                       std::string("一区"), std::nullopt,
                                       [](std::int64_t result) { hear("role report: " + std::to_string(result)); });
  if (!waitToHear("role report", 30)) return fail("the role report got no answer");

  automation::answerStore(keltar::StoreAnswer::approve);
  KeltarSDK::loadToPayVCWithroleid(std::string("r1"), KeltarSDK::Money(std::int64_t{6}), std::string("com.qmrt.hvbnd.3"),
                                   std::string("1"), std::string("6元宝"), std::string("60 gems"),
                                   "order-" + std::to_string(getpid()), [](const keltar::PayResult& result) {
                                     hear("payment result: " + std::to_string(result.code) + " " + result.message);
                                   });
  if (!waitToHear("payment result", 90)) return fail("the purchase got no answer");

  KeltarSDK::LoginOut();
  automation::wait(1);  // the logout reaches the server
  hear("logged out");
  const bool ok = heardSomething("role report: 1") && heardSomething("payment result: 1 ");
  return ok ? 0 : fail("the role report or the purchase did not succeed");
}
