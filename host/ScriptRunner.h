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
#include <utility>
#include <vector>

#include "host/ApplicationMain.h"
#include "host/Console.h"
#include "host/Script.h"
#include "host/ScreenReader.h"
#include "host/SmsInbox.h"

namespace demo {

class ScriptRunner {
 public:
  struct Options {
    std::optional<std::filesystem::path> snapshots;
    double stepTimeout = 30;  // seconds a step waits for what it needs
    std::string server;      // the operator server's base URL, whose admin API lists SMS codes
    std::string adminToken;  // for a server that asks for one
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

  // What a step does to the view it names, or to the page in front when no view is ready.
  struct Action {
    Action(std::function<bool(const platform::View&)> r, std::function<bool(platform::View&)> a)
        : ready(std::move(r)), act(std::move(a)) {}
    std::function<bool(const platform::View&)> ready;
    std::function<bool(platform::View&)> act;
    // The alternative of the target that the page offers, and doing it there.
    std::function<std::optional<std::string>(const platform::WebView&, const std::string&)> findOnPage;
    std::function<bool(platform::WebView&, const std::string&)> actOnPage;
    std::string note;  // said after the step's line
  };
  using Finder = std::function<std::shared_ptr<platform::View>()>;

  void openInbox(const std::vector<ScriptStep>& steps);
  Outcome play(const ScriptStep& step, std::string& why);
  static Action tapAction();
  static Action waitAction();
  Outcome typeText(const ScriptStep& step, std::string& why);
  Outcome actOn(const ScriptStep& step, const Action& action, std::string& why);
  Outcome actOn(const ScriptStep& step, const std::string& what, const Finder& find, const Action& action,
                std::string& why);
  Outcome skip(const std::string& line);
  Outcome scrollTo(const ScriptStep& step, std::string& why);
  std::optional<std::pair<std::size_t, std::size_t>> printed(const std::string& text) const;
  Outcome expect(const ScriptStep& step, std::string& why);
  Outcome expectNot(const ScriptStep& step, std::string& why);
  Outcome absent(const ScriptStep& step, std::string& why);
  Outcome store(const ScriptStep& step);
  // Turns the main loop until `ready()` (at most `limit`, else the step timeout); a login-window
  // step also ends when the game is logged in.
  Wait waitFor(const ScriptStep& step, const std::function<bool()>& ready, std::optional<double> limit = {});
  // How the last wait that timed out ended: "after 30 s", or sooner with nothing left to happen.
  std::string waited() const;
  bool gameLoggedIn() const;
  // Lets `seconds` pass, reporting what shows meanwhile.
  void settle(double seconds);
  // Prints the toasts, alerts and opened URLs that appeared since the last look.
  void look();
  void record(const std::string& event);
  void say(const std::string& text);
  void snapshot(const std::string& name, bool always = false);

  RunningApplication app_;
  Console& console_;
  Options options_;
  ScreenWatcher watcher_;
  std::vector<std::string> events_;
  // What the previous expect matched ends here: events before the line, and the line before the
  // offset, are used up.
  std::size_t expectedLine_ = 0;
  std::size_t expectedOffset_ = 0;
  std::unique_ptr<SmsInbox> sms_;
  double start_ = 0;
  double waited_ = 0;  // seconds the last wait took
  int snapshotNumber_ = 0;
  std::string lastSnapshot_;
};

}  // namespace demo
