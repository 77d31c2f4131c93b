// Headless start-up of the demo game: from starting keltar-demo (against an external operator
// emulator, an empty script, virtual time) until it reports the script done, which it does once
// the first screen is built and laid out. Baseline in the same run: starting a program that does
// nothing, linked against the same libraries, until it reports itself ready. Font set-up and the
// SDK's launch count as the demo's. Each start is ended as soon as it has reported.
// Target: at most 3 x the baseline. Ends with "target <name>: <ratio> (limit <limit>) met|missed".
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/DevServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path programDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Starts `argv` with its output on a pipe and gives the seconds until `marker` is printed (then
// the program is killed, so its exit is not counted); nothing when it ends without printing it.
std::optional<double> secondsUntilPrinted(std::vector<std::string> argv, const std::string& marker) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::optional<double> seconds;
  std::string printed;
  char buffer[4096];
  ssize_t n = 0;
  while (started && !seconds && (n = read(out[0], buffer, sizeof buffer)) > 0) {
    printed.append(buffer, static_cast<std::size_t>(n));
    if (printed.find(marker) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
  }
  close(out[0]);
  if (started) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return seconds;
}

struct Setting {
  std::string server;
  fs::path script;
  fs::path data;
};
Setting setting;

void timeStarts(benchmark::State& state, const std::function<std::vector<std::string>()>& argv,
                const std::string& marker) {
  for (auto _ : state) {
    const auto seconds = secondsUntilPrinted(argv(), marker);
    if (!seconds) {
      state.SkipWithError("the program ended without reporting");
      return;
    }
    state.SetIterationTime(*seconds);
  }
}

void emptyProgram(benchmark::State& state) {
  timeStarts(state, [] { return std::vector<std::string>{(programDirectory() / "bench_startup_empty").string()}; },
             "ready");
}

// Each start is a first launch, on a data directory of its own.
void demoToFirstScreen(benchmark::State& state) {
  int run = 0;
  timeStarts(
      state,
      [&] {
        const fs::path data = setting.data / std::to_string(run++);
        return std::vector<std::string>{(programDirectory() / "../host/keltar-demo").string(),
                                        "--server", setting.server, "--script", setting.script.string(),
                                        "--fast", "--data", data.string()};
      },
      "the script ran to its end");
}

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> fastest;  // microseconds, the fastest repetition's mean
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double us = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1000 : 1);
      auto [it, added] = fastest.emplace(run.run_name.function_name, us);
      if (!added && us < it->second) it->second = us;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_repetitions=5")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  char pattern[] = "/tmp/keltar-startup-XXXXXX";
  if (!mkdtemp(pattern)) return 3;
  const fs::path dir = pattern;
  keltar::devserver::DevServerOptions options;
  options.port = 0;
  options.database = dir / "emulator.db";
  keltar::devserver::DevServer server;
  std::string error;
  auto base = server.start(options, &error);
  if (!base) {
    std::fprintf(stderr, "bench_startup: the emulator does not start: %s\n", error.c_str());
    return 3;
  }
  setting = {*base, dir / "empty.txt", dir / "data"};
  std::ofstream(setting.script) << "# nothing but the launch\n";

  benchmark::RegisterBenchmark("baseline/empty-program", emptyProgram)->UseManualTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("start/demo-to-first-screen", demoToFirstScreen)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  server.stop();
  std::error_code ec;
  fs::remove_all(dir, ec);

  const auto baseline = reporter.fastest.find("baseline/empty-program");
  const auto demo = reporter.fastest.find("start/demo-to-first-screen");
  if (baseline == reporter.fastest.end() || demo == reporter.fastest.end()) return 1;
  const double ratio = demo->second / baseline->second;
  std::printf("\nbaseline: %.0f us, demo to the first screen: %.0f us\n", baseline->second, demo->second);
  std::printf("target headless start to the first screen: %.2f (limit 3.00) %s\n", ratio, ratio <= 3 ? "met" : "missed");
  return 0;
}
