#include "platform/dispatch/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/ProcessSingleton.h"

namespace platform {

namespace {

Seconds toSeconds(std::chrono::nanoseconds d) { return std::chrono::duration<Seconds>(d).count(); }

class RealClock final : public Clock {
 public:
  Seconds now() const override { return toSeconds(std::chrono::system_clock::now().time_since_epoch()); }
  Seconds uptime() const override { return toSeconds(std::chrono::steady_clock::now().time_since_epoch()); }
  bool isVirtual() const override { return false; }
};

// Which clock is the process clock. Every virtual clock ever installed stays allocated until exit,
// so a thread still holding a reference from before a reset never reads freed memory.
struct ClockHolder {
  RealClock real;
  std::atomic<Clock*> current{&real};
  std::mutex mutex;
  std::vector<std::unique_ptr<VirtualClock>> installed;
  bool resetRegistered = false;
};

ClockHolder& holder() {
  static ClockHolder& instance = *new ClockHolder();
  return instance;
}

void restoreRealClock() {
  ClockHolder& h = holder();
  std::lock_guard lock(h.mutex);
  h.current.store(&h.real, std::memory_order_release);
  h.resetRegistered = false;
}

}  // namespace

Clock& clock() { return *holder().current.load(std::memory_order_acquire); }

struct VirtualClock::State {
  mutable std::mutex mutex;
  Seconds wallStart;
  Seconds uptime = 0;
};

VirtualClock::VirtualClock(Seconds wallStart) : state_(std::make_shared<State>()) { state_->wallStart = wallStart; }

Seconds VirtualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->wallStart + state_->uptime;
}

Seconds VirtualClock::uptime() const {
  std::lock_guard lock(state_->mutex);
  return state_->uptime;
}

void VirtualClock::advanceTo(Seconds uptime) {
  std::lock_guard lock(state_->mutex);
  if (uptime > state_->uptime) state_->uptime = uptime;
}

VirtualClock& useVirtualClock(Seconds wallStart) {
  ClockHolder& h = holder();
  VirtualClock* installed = nullptr;
  bool registerReset = false;
  {
    std::lock_guard lock(h.mutex);
    h.installed.push_back(std::make_unique<VirtualClock>(wallStart));
    installed = h.installed.back().get();
    h.current.store(installed, std::memory_order_release);
    registerReset = !std::exchange(h.resetRegistered, true);
  }
  // Registered outside the holder's lock: the reset takes that lock from inside the registry's.
  if (registerReset) detail::registerSingletonReset(restoreRealClock);
  return *installed;
}

}  // namespace platform
