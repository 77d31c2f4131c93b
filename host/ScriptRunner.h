#pragma once
// Plays a script's steps on the running demo game: taps, typing and Return keys go through the
// windows as a finger and a keyboard would, waits turn the main loop (on the process clock:
// real time, or virtual time that jumps to the next timer). Every step, every callback the game
// hears and every toast and alert is printed as it happens; with a snapshot directory each
// screen is written there as a PNG once its animations have had time to run.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ApplicationMain.h"
#include "host/Console.h"
#include "host/Script.h"
#include "host/ScreenReader.h"

namespace demo {

class ScriptRunner {
 public:
  struct Options {
    std::optional<std::filesystem::path> snapshots;
    double stepTimeout = 30;  // seconds a step waits for what it needs
  };

  ScriptRunner(RunningApplication app, Console& console, Options options);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Plays every step; true when the script ran to its end.
  bool run(const std::vector<ScriptStep>& steps);

 private:
  enum class Wait { ready, skipped, timedOut };
  enum class Outcome { done, skipped, failed };

  Outcome play(const ScriptStep& step, std::string& why);
  using Finder = std::function<std::shared_ptr<platform::View>()>;
  Outcome actOn(const ScriptStep& step, const std::function<bool(const platform::View&)>& ready,
                const std::function<bool(platform::View&)>& act, std::string& why);
  Outcome actOn(const ScriptStep& step, const std::string& what, const Finder& find,
                const std::function<bool(const platform::View&)>& ready,
                const std::function<bool(platform::View&)>& act, std::string& why);
  Outcome scrollTo(const ScriptStep& step, std::string& why);
  Outcome expect(const ScriptStep& step, std::string& why);
  // Turns the main loop until `ready()`; a login-window step also ends when the game is logged in.
  Wait waitFor(const ScriptStep& step, const std::function<bool()>& ready);
  // How the last wait that timed out ended: "after 30 s", or sooner with nothing left to happen.
  std::string waited() const;
  bool gameLoggedIn() const;
  // Lets `seconds` pass, reporting what shows meanwhile.
  void settle(double seconds);
  // Prints the toasts and alerts that appeared since the last look.
  void look();
  void record(const std::string& event);
  void say(const std::string& text);
  void snapshot(const std::string& name);

  RunningApplication app_;
  Console& console_;
  Options options_;
  ScreenWatcher watcher_;
  std::vector<std::string> events_;
  std::size_t expected_ = 0;  // events before this one are matched by an earlier expect
  double start_ = 0;
  double waited_ = 0;  // seconds the last wait took
  int snapshotNumber_ = 0;
  std::string lastSnapshot_;
};

}  // namespace demo
