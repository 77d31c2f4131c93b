// Order numbers, time stamps and date texts from the process clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

namespace {

// "%.0f": rounded to the nearest whole number, an exact half to the even neighbour.
std::string wholeNumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// Far enough beyond the years 1 to 9999 for any time zone, near enough to fit time_t.
constexpr double kCalendarSeconds = 1e15;

}  // namespace

std::string getOrderNumber(std::uint32_t random) {
  const std::uint32_t suffix = (random + 1000u) % 10000u;
  return wholeNumberText(platform::clock().now() * 1000.0) + std::to_string(suffix);
}

std::string getOrderNumber() { return getOrderNumber(arc4random()); }

std::string getNowTimeTimestamp() { return wholeNumberText(platform::clock().now()); }

std::string timeWithYearMonthDayCountDown(std::string_view seconds) {
  const double value = std::floor(platform::doubleValueOfText(seconds));
  if (!std::isfinite(value) || std::fabs(value) > kCalendarSeconds) return {};
  const auto time = static_cast<std::time_t>(value);
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  const long year = local.tm_year + 1900L;
  if (year < 1 || year > 9999) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04ld-%02d-%02d %02d:%02d:%02d", year, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace keltar
