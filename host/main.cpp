// keltar-demo: the demo game with the SDK, played by a script of a player's steps.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/ApplicationMain.h"
#include "host/Console.h"
#include "host/DemoRuntime.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"
#include "host/WindowMode.h"
#include "platform/dispatch/MainLoopProfile.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kUsage =
    "usage: keltar-demo [--script FILE] [--snapshots DIR] [--landscape] [--data DIR] [--server URL]\n"
    "                   [--admin-token TOKEN] [--bundle DIR] [--fast] [--verbose] [--profile]\n"
    "       keltar-demo --window [--landscape] [--data DIR] [--server URL] [--bundle DIR] [--verbose]\n"
    "                   [--profile]\n"
    "  --script FILE    the player's steps (default: the first session, scripts/first-session.txt\n"
    "                   beside the program, from host/scripts)\n"
    "  --snapshots DIR  a PNG of each screen there\n"
    "  --data DIR       the device's and the emulator's data, kept between runs\n"
    "                   (default: $XDG_DATA_HOME/keltar-demo or ~/.local/share/keltar-demo)\n"
    "  --server URL     an operator server to talk to (default: the emulator, in process)\n"
    "  --admin-token TOKEN  the server's admin token, for a script's {sms:PHONE} codes\n"
    "  --bundle DIR     the app bundle (default: KeltarDemo.app beside the program)\n"
    "  --fast           virtual time: waits jump ahead instead of passing\n"
    "  --verbose        the SDK's log lines and the emulator's requests too\n"
    "  --profile        at the end, the longest main-loop task and what it was, the tasks over\n"
    "                   1 ms and the file syncs made on the main thread\n"
    "  --window         play it yourself in a window with the mouse and keyboard (real time)\n"
    "  --landscape      the phone held sideways (667 x 375 points)\n"
    "exit code: 0 the script ran to its end, 1 a step failed, 2 bad arguments or script, 3 no start\n";

// The build puts the app bundle and the scripts beside the program.
std::filesystem::path programDirectory() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

struct Arguments {
  demo::DemoOptions demo;
  std::filesystem::path script = programDirectory() / "scripts/first-session.txt";
  bool scriptGiven = false;
  std::optional<std::filesystem::path> snapshots;
  bool window = false;
  bool landscape = false;
  bool profile = false;
  std::string adminToken;
};

// Nothing, with the reason in `error`, for an unknown option or one without its value.
std::optional<Arguments> parse(int argc, char** argv, std::string& error) {
  Arguments a;
  a.demo.bundle = programDirectory() / "KeltarDemo.app";
  a.demo.data = demo::DemoRuntime::defaultDataDirectory();
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--fast") {
      a.demo.fast = true;
      continue;
    }
    if (option == "--verbose") {
      a.demo.verbose = true;
      continue;
    }
    if (option == "--profile") {
      a.profile = true;
      continue;
    }
    if (option == "--window" || option == "--landscape") {
      (option == "--window" ? a.window : a.landscape) = true;
      continue;
    }
    const bool takesValue = option == "--script" || option == "--snapshots" || option == "--data" ||
                            option == "--server" || option == "--bundle" ||
                            option == "--admin-token";
    if (!takesValue) {
      error = "unknown option " + option;
      return std::nullopt;
    }
    if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0) {
      error = option + " needs a value";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (option == "--script") {
      a.script = value;
      a.scriptGiven = true;
    }
    if (option == "--snapshots") a.snapshots = value;
    if (option == "--data") a.demo.data = value;
    if (option == "--server") a.demo.server = value;
    if (option == "--bundle") a.demo.bundle = value;
    if (option == "--admin-token") a.adminToken = value;
  }
  if (a.window && a.demo.fast) error = "--window runs in real time: leave out --fast";
  if (a.window && (a.scriptGiven || a.snapshots)) error = "--window plays no script: leave out --script and --snapshots";
  if (!error.empty()) return std::nullopt;
  return a;
}

// Headless, the phone held sideways as in the window mode: 667 x 375 points, the home
// indicator's inset at the bottom.
void holdSideways() {
  constexpr double kHomeIndicatorInset = 21;
  platform::Screen::main().setBounds({0, 0, 667, 375});
  platform::Screen::main().setSafeAreaInsets({0, 0, kHomeIndicatorInset, 0});
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  }
  std::string error;
  auto arguments = parse(argc, argv, error);
  if (!arguments) {
    std::cerr << "keltar-demo: " << error << "\n" << kUsage;
    return 2;
  }
  if (arguments->window) {
    if (auto code = demo::handOverWindow(argv)) return *code;
  }
  if (arguments->profile) platform::MainLoopProfile::start();
  const auto finish = [&](int code) {
    if (arguments->profile) platform::MainLoopProfile::print(std::cout);
    return code;
  };
  // The window is played by hand: no script is read for it.
  std::optional<std::vector<demo::ScriptStep>> steps;
  if (!arguments->window) {
    steps = demo::loadScript(arguments->script, &error);
    if (!steps) {
      std::cerr << "keltar-demo: " << error << "\n";
      return 2;
    }
  }
  demo::Console console(std::cout);
  demo::DemoRuntime runtime(console);
  if (!runtime.start(arguments->demo, &error)) {
    std::cerr << "keltar-demo: " << error << "\n";
    return 3;
  }
  console.line(std::string("keltar-demo: ") + (runtime.embedded() ? "operator emulator in process at " : "server ") +
               runtime.serverURL() + (runtime.embedded() ? " (admin page: " + runtime.serverURL() + "admin)" : ""));
  const std::string played = arguments->window ? "played in a window until it closes"
                                                : "script " + arguments->script.string();
  console.line("keltar-demo: data in " + arguments->demo.data.string() + ", " + played + ", " +
               (arguments->demo.fast ? "virtual time" : "real time"));
  if (arguments->window) return finish(demo::playInWindow(arguments->landscape, console));
  if (arguments->landscape) holdSideways();
  auto app = demo::applicationMain(&error);
  if (!app) {
    std::cerr << "keltar-demo: " << error << "\n";
    return 3;
  }
  demo::ScriptRunner::Options options;
  options.snapshots = arguments->snapshots;
  options.server = runtime.serverURL();
  options.adminToken = arguments->adminToken;
  demo::ScriptRunner runner(*app, console, options);
  return finish(runner.run(*steps) ? 0 : 1);
}
