// Frames of the SDK's screens at 2x (750 x 1334 pixels), as the demo game shows them: the first
// frame (nothing cached), a redraw after one change (a toast shown, a countdown label changed,
// the floating button moved), a frame during a slide and a frame with nothing changed. The demo
// runs in process on the virtual clock against the operator emulator; a short script takes it
// from screen to screen, and each screen's benchmarks run once it is reached.
//
// Baseline in the same run: compositing one cached full-screen 750 x 1334 ARGB32 image onto the
// frame with cairo's OVER operator. Times are the rendering thread's processor time (the
// machine may be shared), the fastest of five repetitions (on a shared machine a slower one measures
// the neighbours' use of the memory bus as much as the frame). The run ends with one line per target:
// "target <name>: <ratio> (limit <limit>) met" (or "missed").
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/render/FrameDriver.h"
#include "host/ApplicationMain.h"
#include "host/Console.h"
#include "host/DemoRuntime.h"
#include "host/Script.h"
#include "host/ScreenReader.h"
#include "host/ScriptRunner.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToastPresenter.h"
#include "platform/ui/Window.h"
#include "sdk/assistant/HBXHelperBtn.h"

namespace {

namespace fs = std::filesystem;
using platform::Seconds;

constexpr Seconds kFrame = 1.0 / 60;

// Keeps every benchmark's time (the fastest of the repetitions, or the single run's).
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (fastest || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
        std::string name = run.run_name.str();
        if (name.ends_with("/manual_time")) name.resize(name.size() - std::strlen("/manual_time"));
        times[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// This thread's processor time: the machine may be shared, and a frame runs on one thread.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times one call of `frame`, with `before` (the change) left out of the measurement.
void timeFrames(benchmark::State& state, const std::function<void(int)>& before, const std::function<void(int)>& frame) {
  int i = 0;
  for (auto _ : state) {
    before(i);
    const double start = threadSeconds();
    frame(i);
    state.SetIterationTime(threadSeconds() - start);
    ++i;
  }
}

void registerTimed(const std::string& name, std::function<void(benchmark::State&)> body) {
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
      ->UseManualTime()
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->Unit(benchmark::kMicrosecond);
}

// The baseline: one cached full-screen image composited onto the frame with OVER.
void registerBaseline() {
  registerTimed("baseline/composite-full-screen", [](benchmark::State& state) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_surface_t* cached = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* paint = cairo_create(cached);
    cairo_set_source_rgba(paint, 0.2, 0.4, 0.6, 0.8);
    cairo_paint(paint);
    cairo_destroy(paint);
    cairo_t* cr = cairo_create(frame);
    timeFrames(state, [](int) {}, [&](int) {
      cairo_set_source_surface(cr, cached, 0, 0);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_paint(cr);
      cairo_surface_flush(frame);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(cached);
    cairo_surface_destroy(frame);
  });
}

// Whether a large layer (a screen or a panel) is moving.
bool slides(const platform::Layer& layer, Seconds now) {
  if (layer.state().hidden) return false;
  const platform::Size size = layer.bounds().size;
  if (size.width >= 200 && size.height >= 200 && layer.nextChangeAfter(now) <= now) {
    for (const auto& key : layer.animationKeys()) {
      if (key.starts_with("position") || key.starts_with("transform")) return true;
    }
  }
  for (const auto& sub : layer.sublayers()) {
    if (slides(*sub, now)) return true;
  }
  return false;
}

// The demo game, played by script steps on the virtual clock.
class Demo {
 public:
  bool start() {
    data_ = fs::temp_directory_path() / ("keltar-bench-render-" + std::to_string(::getpid()));
    fs::remove_all(data_);
    demo::DemoOptions options;
    options.bundle = KELTAR_DEMO_BUNDLE;
    options.data = data_;
    options.fast = true;
    std::string error;
    if (!runtime_.start(options, &error)) return fail(error);
    auto app = demo::applicationMain(&error);
    if (!app) return fail(error);
    app_ = *app;
    return true;
  }
  ~Demo() {
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  bool play(const std::string& script) {
    std::string error;
    auto steps = demo::parseScript(script, &error);
    if (!steps) return fail(error);
    demo::ScriptRunner runner(app_, console_, {});
    if (!runner.run(*steps)) return fail("the script stopped:\n" + output_.str());
    return true;
  }
  // Taps the target as a finger would, without letting time pass: what the tap starts (a slide)
  // begins now.
  bool tapNow(const std::string& target) {
    auto view = demo::findTarget(target);
    if (!view) return fail("no " + target + " on the screen");
    platform::tap(*view);
    platform::RunLoop::main().runUntilIdle();
    return true;
  }
  // Lets time pass a frame at a time until a large layer (a screen or a panel) moves; false when
  // none starts within two seconds.
  bool waitForSlide() {
    for (int frame = 0; frame < 120; ++frame) {
      const Seconds now = platform::clock().uptime();
      for (const auto& w : platform::Application::shared().windows()) {
        if (slides(*w->layer(), now)) return true;
      }
      platform::RunLoop::main().fastForwardBy(kFrame / 4);
    }
    return fail("no slide started");
  }
  // Lets the screen settle (its animations end).
  void settle() { platform::RunLoop::main().fastForwardBy(2); }

 private:
  bool fail(const std::string& why) {
    std::fprintf(stderr, "bench_render: %s\n", why.c_str());
    return false;
  }
  fs::path data_;
  std::ostringstream output_;
  demo::Console console_{output_};
  demo::DemoRuntime runtime_{console_};
  demo::RunningApplication app_;
};

// The front-most shown label with a text: the one whose text changes as a countdown's would.
std::shared_ptr<platform::Label> someLabel(const std::shared_ptr<platform::View>& view) {
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if ((*it)->isHidden() || (*it)->alpha() < 0.01) continue;
    if (auto found = someLabel(*it)) return found;
  }
  auto label = std::dynamic_pointer_cast<platform::Label>(view);
  return label && !label->text().empty() ? label : nullptr;
}

std::shared_ptr<platform::Label> frontLabel() {
  auto windows = platform::Application::shared().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->isHidden()) continue;
    if (auto label = someLabel(*it)) return label;
  }
  return nullptr;
}

// The frames with nothing changed that drew anything, by benchmark: a drawn one misses the target.
std::map<std::string, long> framesThatDrew;

// The benchmarks of one screen at rest: its first frame, redraws after one change and a frame
// with nothing changed.
void registerScreen(const std::string& screen, bool floatingButton) {
  registerTimed("first/" + screen, [](benchmark::State& state) {
    Seconds now = platform::clock().uptime();
    timeFrames(state, [](int) { bench::FrameDriver::forgetEverything(); },
               [&](int) { bench::FrameDriver::shared().frame(now); });
  });
  registerTimed("changed/" + screen + "/toast", [](benchmark::State& state) {
    Seconds now = platform::clock().uptime();
    auto& driver = bench::FrameDriver::shared();
    driver.frame(now);
    std::shared_ptr<platform::View> toast;
    timeFrames(state, [&](int) {
      if (toast) {
        toast->removeFromSuperview();
        toast.reset();
        driver.frame(now);
      }
      toast = platform::presentToast("登录成功");
    }, [&](int) { driver.frame(now); });
    if (toast) toast->removeFromSuperview();
    driver.frame(now);
  });
  registerTimed("changed/" + screen + "/countdown", [](benchmark::State& state) {
    Seconds now = platform::clock().uptime();
    auto& driver = bench::FrameDriver::shared();
    auto label = frontLabel();
    const std::string original = label ? label->text() : "";
    driver.frame(now);
    timeFrames(state, [&](int i) {
      if (label) label->setText(std::to_string(59 - i % 50) + "秒后重新获取");
    }, [&](int) { driver.frame(now); });
    if (label) label->setText(original);
    driver.frame(now);
  });
  if (floatingButton) {
    registerTimed("changed/" + screen + "/floating-button-moved", [](benchmark::State& state) {
      Seconds now = platform::clock().uptime();
      auto& driver = bench::FrameDriver::shared();
      auto button = keltar::HBXHelperBtn::shared();
      const platform::Point home = button->center();
      driver.frame(now);
      timeFrames(state, [&](int i) { button->setCenter({home.x, home.y + (i % 2 ? 0 : 3)}); },
                 [&](int) { driver.frame(now); });
      button->setCenter(home);
      driver.frame(now);
    });
  }
  registerTimed("unchanged/" + screen, [screen](benchmark::State& state) {
    Seconds now = platform::clock().uptime();
    auto& driver = bench::FrameDriver::shared();
    driver.frame(now);
    long& drew = framesThatDrew["unchanged/" + screen];
    timeFrames(state, [](int) {}, [&](int i) {
      if (!driver.frame(now + (i % 2) * kFrame).isEmpty()) ++drew;
    });
  });
}

// Frames during the slide that the last step started: each at the next sixtieth of a second
// of its first half, over and over.
void registerSlide(const std::string& name) {
  const Seconds start = platform::clock().uptime();
  registerTimed("slide/" + name, [start](benchmark::State& state) {
    auto& driver = bench::FrameDriver::shared();
    driver.frame(start);
    timeFrames(state, [](int) {}, [&](int i) { driver.frame(start + kFrame * (1 + i % 12)); });
  });
}

RecordingReporter* reporter = nullptr;

void runRegistered() {
  benchmark::RunSpecifiedBenchmarks(reporter);
  benchmark::ClearRegisteredBenchmarks();
}

struct Target {
  std::string name;
  std::vector<std::string> measured;  // the worst of these counts
  double limit;
};

void printTargets(const std::map<std::string, double>& times) {
  const auto base = times.find("baseline/composite-full-screen");
  if (base == times.end()) return;
  auto with = [&](const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& [name, time] : times) {
      if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
  };
  const std::vector<Target> targets{
      {"nothing changed", with("unchanged/"), 0.01},
      {"redraw after one change", with("changed/"), 1.0},
      {"frame during a slide", with("slide/"), 3.0},
      {"first frame of the user center", {"first/user-center"}, 15.0},
      {"first frame of the user center (stretch)", {"first/user-center"}, 8.0},
  };
  std::printf("\nbaseline: %.1f us\n", base->second);
  std::vector<std::string> lines;
  for (const Target& target : targets) {
    double worst = -1;
    std::string which;
    for (const auto& name : target.measured) {
      auto it = times.find(name);
      if (it != times.end() && it->second / base->second > worst) {
        worst = it->second / base->second;
        which = name;
      }
    }
    if (worst < 0) continue;
    long drew = 0;
    for (const auto& name : target.measured) {
      auto it = framesThatDrew.find(name);
      if (it != framesThatDrew.end()) drew += it->second;
    }
    std::printf("%s: worst %s (%.1f us)%s\n", target.name.c_str(), which.c_str(), times.at(which),
                drew ? (", " + std::to_string(drew) + " frames drew").c_str() : "");
    const bool met = worst <= target.limit && drew == 0;
    char line[200];
    std::snprintf(line, sizeof line, "target %s: %.3f (limit %.2f) %s", target.name.c_str(), worst, target.limit,
                  met ? "met" : "missed");
    lines.push_back(line);
  }
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                               const_cast<char*>("--benchmark_report_aggregates_only=true"),
                               const_cast<char*>("--benchmark_min_time=0.05")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  RecordingReporter recording;
  reporter = &recording;

  Demo game;
  if (!game.start()) return 3;
  registerBaseline();
  runRegistered();

  // The login panel's entrance, then the panel, the one-key form and the real-name form.
  if (!game.tapNow("登录") || !game.waitForSlide()) return 1;
  registerSlide("login-panel-entrance");
  runRegistered();
  game.settle();
  registerScreen("login-panel", false);
  runRegistered();
  if (!game.play("tap 一键注册\nwait-text #randomLoginName\n")) return 1;
  game.settle();
  registerScreen("one-key-form", false);
  runRegistered();
  if (!game.play("type #randomLoginPassword demo2026\ntap #randomLoginSubmit\nwait #nameF\n")) return 1;
  game.settle();
  registerScreen("real-name-form", false);
  runRegistered();

  // Logged in: the game screen once the floating button has parked.
  if (!game.play("type #nameF 王晓峰\ntype #codeF 110101199503120038\ntap #commitBtn\ntap #noticeClose\n"
                 "expect \"login success\"\npause 10\n")) {
    return 1;
  }
  game.settle();
  registerScreen("game-parked-button", true);
  runRegistered();

  // The user center from the floating button, then the gift list pushed in it.
  if (!game.play("tap @floating-button\ntap @floating-button\nwait #logoutBtn\n")) return 1;
  game.settle();
  registerScreen("user-center", false);
  runRegistered();
  if (!game.tapNow("#shortcut11") || !game.waitForSlide()) return 1;
  registerSlide("user-center-push");
  runRegistered();
  game.settle();
  registerScreen("gift-list", false);
  runRegistered();

  benchmark::Shutdown();
  printTargets(recording.times);
  return 0;
}
