// keltar-devserver [--port N] [--bind ADDR] [--db FILE] [--settings FILE] [--store-settings FILE]
//                  [--seed-file FILE] [--seed] [--import FILE] [--fault RULE]...
//                  [--require-token] [--strict-limits] [--help]
// Prints the base URL as its first line, serves until SIGINT or SIGTERM, then shuts down cleanly.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "server/DevServer.h"

namespace {

constexpr const char* kUsage =
    "usage: keltar-devserver [--port N] [--bind ADDR] [--db FILE] [--settings FILE]\n"
    "                        [--store-settings FILE] [--seed-file FILE] [--seed]\n"
    "                        [--import FILE] [--fault PATH:KIND[:VALUE][xCOUNT]]...\n"
    "                        [--require-token] [--strict-limits]\n";

constexpr const char* kOptions =
    "  --port N               port to serve on (default 8420; 0 picks a free port)\n"
    "  --bind ADDR            address to bind (default 127.0.0.1; any other needs the admin token)\n"
    "  --db FILE              the SQLite file holding all state (default keltar-devserver.db)\n"
    "  --settings FILE        the SDK's settings (default: share/keltar/VQSDK.bundle/\n"
    "                         VQSDKSettings.plist beside the program)\n"
    "  --store-settings FILE  the store's receipt key (default:\n"
    "                         share/keltar/StoreSimulation.plist beside the program)\n"
    "  --seed-file FILE       the demo data (default: share/keltar/seed/DemoGame.json\n"
    "                         beside the program)\n"
    "  --seed                 load the demo data (a fresh database always gets it)\n"
    "  --import FILE          replace the state with a document of GET /admin/api/export\n"
    "  --fault RULE           a fault rule from the start, e.g. login/dologin:status:500x1 or\n"
    "                         '*:delay:800'; repeatable (see server/README.md)\n"
    "  --require-token        the admin needs its token on loopback too\n"
    "  --strict-limits        login cool-downs per client address apply to loopback too\n"
    "  -h, --help             show this help\n";

void usage() { std::cerr << kUsage; }

// Goes through the whole command line before anything is parsed, so `--port abc --help` prints the
// help and exits with 0 instead of failing on the port.
bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") return true;
  }
  return false;
}

bool parsePort(const std::string& text, int* port) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "80x" leaves end at the x and is
  // refused. Empty text would pass as 0, a free port, hence its own check. A number too big for
  // long is clamped to the limit of long and fails the range check.
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

bool parseArguments(int argc, char** argv, keltar::devserver::DevServerOptions* options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--seed") {
      options->seed = true;
      continue;
    }
    if (flag == "--require-token") {
      options->requireToken = true;
      continue;
    }
    if (flag == "--strict-limits") {
      options->strictLimits = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (flag == "--port") {
      if (!parsePort(value, &options->port)) return false;
    } else if (flag == "--bind") {
      options->bind = value;
    } else if (flag == "--db") {
      options->database = value;
    } else if (flag == "--settings") {
      options->settingsFile = value;
    } else if (flag == "--store-settings") {
      options->storeSettingsFile = value;
    } else if (flag == "--seed-file") {
      options->seedFile = value;
    } else if (flag == "--import") {
      options->importFile = value;
    } else if (flag == "--fault") {
      options->faults.push_back(value);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    std::cout << kUsage << kOptions;
    return 0;
  }
  keltar::devserver::DevServerOptions options;
  if (!parseArguments(argc, argv, &options)) {
    usage();
    return 2;
  }
  // Every thread the server starts inherits the blocked signals; this one waits for them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before server.start: a thread created earlier would keep the signals unblocked,
  // and their default action would end the process before stop() runs.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  keltar::devserver::DevServer server;
  std::string error;
  std::optional<std::string> base = server.start(options, &error);
  if (!base) {
    std::cerr << "keltar-devserver: " << error << "\n";
    return 1;
  }
  // endl flushes, so a program reading this through a pipe gets the URL, and the port picked for
  // 0, at once.
  std::cout << *base << std::endl;
  if (!server.adminToken().empty()) std::cout << "admin token: " << server.adminToken() << std::endl;
  int received = 0;
  // A signal that came during start is still pending and returns here immediately. stop() then
  // runs as ordinary code, not inside a signal handler.
  sigwait(&signals, &received);
  std::cerr << "keltar-devserver: stopping\n";
  server.stop();
  return 0;
}
