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

namespace {

constexpr const char* kUsage =
    "usage: keltar-demo [--script FILE] [--snapshots DIR] [--data DIR] [--server URL] [--bundle DIR]\n"
    "                   [--fast] [--verbose]\n"
    "       keltar-demo --window [--landscape] [--data DIR] [--server URL] [--bundle DIR] [--verbose]\n"
    "  --script FILE    the player's steps (default: the first session, scripts/first-session.txt\n"
    "                   beside the program, from host/scripts)\n"
    "  --snapshots DIR  a PNG of each screen there\n"
    "  --data DIR       the device's and the emulator's data, kept between runs\n"
    "                   (default: $XDG_DATA_HOME/keltar-demo or ~/.local/share/keltar-demo)\n"
    "  --server URL     an operator server to talk to (default: the emulator, in process)\n"
    "  --bundle DIR     the app bundle (default: KeltarDemo.app beside the program)\n"
    "  --fast           virtual time: waits jump ahead instead of passing\n"
    "  --verbose        the SDK's log lines and the emulator's requests too\n"
    "  --window         play it yourself in a window with the mouse and keyboard (real time)\n"
    "  --landscape      with --window: the phone held sideways\n"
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
    if (option == "--window" || option == "--landscape") {
      (option == "--window" ? a.window : a.landscape) = true;
      continue;
    }
    const bool takesValue = option == "--script" || option == "--snapshots" || option == "--data" ||
                            option == "--server" || option == "--bundle";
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
  }
  if (a.window && a.demo.fast) error = "--window runs in real time: leave out --fast";
  if (a.landscape && !a.window) error = "--landscape needs --window";
  if (a.window && (a.scriptGiven || a.snapshots)) error = "--window plays no script: leave out --script and --snapshots";
  if (!error.empty()) return std::nullopt;
  return a;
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
  if (arguments->window) return demo::playInWindow(arguments->landscape, console);
  auto app = demo::applicationMain(&error);
  if (!app) {
    std::cerr << "keltar-demo: " << error << "\n";
    return 3;
  }
  demo::ScriptRunner runner(*app, console, {arguments->snapshots});
  return runner.run(*steps) ? 0 : 1;
}
