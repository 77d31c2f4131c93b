#pragma once
// The SDK behind a keltar_sdk handle: one at a time in a process, living on the thread that made
// it. It keeps the game's hooks, hands every callback to the game inside a tick (callbacks that
// come up outside one wait for the next), queues log lines from any thread for the tick, and
// ends itself after a tick whose callback asked it to.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "keltar/keltar.h"
#include "platform/overlay/Overlay.h"

namespace keltar::capi {

class CInstance {
 public:
  // The new instance, or null with the reason.
  static CInstance* create(const keltar_options& options, std::string* error);
  // Whether `sdk` is the live instance, called from its thread; logs why not.
  static bool check(const keltar_sdk* sdk, const char* call);

  void tick();
  // Ticks until `done` holds or `seconds` pass on the loop's clock (jumping virtual time when
  // nothing else can happen); false when the time passed first. Without `done`, the seconds pass
  // whole.
  bool runUntil(const std::function<bool()>& done, double seconds);
  // Ends the instance now, or after the current tick when a callback of it asks.
  void destroy();

  // Runs `callback` for the game: at once inside a tick, else in the next one; never after
  // destroy.
  void deliver(std::function<void()> callback);
  const keltar_options& hooks() const { return hooks_; }
  platform::Overlay& overlay() { return overlay_; }

  struct LogQueue {
    std::mutex mutex;
    std::deque<std::pair<int32_t, std::string>> lines;
  };

 private:
  explicit CInstance(const keltar_options& options);
  ~CInstance();
  void installHooks();
  void flushLog();
  void finish();

  keltar_options hooks_{};
  std::thread::id thread_;
  std::shared_ptr<LogQueue> log_ = std::make_shared<LogQueue>();
  platform::Overlay overlay_;
  bool ticking_ = false;
  bool ending_ = false;
};

}  // namespace keltar::capi
