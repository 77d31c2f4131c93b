#pragma once
// The emulator's notion of now: a source of real time (the system clock, or a test's clock) plus an
// offset the operator sets from the admin page or API, so a tester can move to the next day or into
// a minor's closed hours without waiting. Every time the server reads (play-time days, minors'
// hours, code lifetimes, signed-page ages, cool-downs) comes from now(). The offset lives in memory
// only: a restart returns to real time. Safe to use from any thread.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

  // The calendar fields of `time` in a zone `utcOffset` seconds east of UTC.
  static std::tm calendarOf(std::int64_t time, int utcOffset);
  // "2027-01-03T21:30:00+08:00": a time in a zone `utcOffset` seconds east of UTC.
  static std::string format(std::int64_t time, int utcOffset);
  // "2027-01-03 21:30": the same for people, to the minute.
  static std::string readable(std::int64_t time, int utcOffset);
  // Reads "YYYY-MM-DDTHH:MM[:SS]" followed by "Z", "+HH:MM" or "-HH:MM" (or nothing: the zone
  // `utcOffset`); a space may stand for the "T". Nothing when the text is not such a time or lies
  // outside the years 1970 to 9999.
  static std::optional<std::int64_t> parse(std::string_view text, int utcOffset);

 private:
  Source source_;
  std::atomic<std::int64_t> offset_{0};
};

}  // namespace keltar::devserver
