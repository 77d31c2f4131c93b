#pragma once
// The emulator's notion of now: a source of real time (the system clock, or a test's clock) plus an
// offset the operator sets from the admin page or API, so a tester can move to the next day or into
// a minor's closed hours without waiting. Every time the server reads (play-time days, minors'
// hours, code lifetimes, signed-page ages, cool-downs) comes from now(). The offset lives in memory
// only: a restart returns to real time. Safe to use from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace keltar::devserver {

class OperatorClock {
 public:
  using Source = std::function<std::int64_t()>;  // seconds since 1970

  explicit OperatorClock(Source source) : source_(std::move(source)) {}

  // The operator's time: real time plus the offset, in seconds since 1970.
  std::int64_t now() const { return source_() + offset_.load(std::memory_order_relaxed); }
  // The source's time, without the offset.
  std::int64_t realNow() const { return source_(); }
  std::int64_t offsetSeconds() const { return offset_.load(std::memory_order_relaxed); }
  // 0 returns to real time.
  void setOffsetSeconds(std::int64_t offset) { offset_.store(offset, std::memory_order_relaxed); }
  // Moves now() to `time` (seconds since 1970); real time runs on from there.
  void moveTo(std::int64_t time) { setOffsetSeconds(time - realNow()); }

 private:
  Source source_;
  std::atomic<std::int64_t> offset_{0};
};

}  // namespace keltar::devserver
