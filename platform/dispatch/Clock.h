#pragma once
// All time of the SDK and the platform goes through the process clock: the real clock, or the
// virtual clock that tests install so timers fire deterministically without waiting.
#include <memory>

namespace platform {

using Seconds = double;

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall time in seconds since 1970.
  virtual Seconds now() const = 0;
  // Monotonic time in seconds; only differences matter. Timers are scheduled on it.
  virtual Seconds uptime() const = 0;
  virtual bool isVirtual() const = 0;
};

// The process clock.
Clock& clock();

// Virtual time for tests: it moves only when the run loop jumps it to the next timer
// (RunLoop::fastForwardBy, RunLoop::runUntil). Uptime starts at 0, wall time at `wallStart`.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(Seconds wallStart);
  Seconds now() const override;
  Seconds uptime() const override;
  bool isVirtual() const override { return true; }
  // Moves time forward to `uptime` (never backward).
  void advanceTo(Seconds uptime);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Installs a fresh virtual clock as the process clock (tests, before any timer is scheduled) and
// returns it. platform::resetProcessState() puts the real clock back.
VirtualClock& useVirtualClock(Seconds wallStart = 1'767'225'600.0 /* 2026-01-01 00:00:00 UTC */);

}  // namespace platform
