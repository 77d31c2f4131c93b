#include "server/OperatorClock.h"

#include <cstdio>
#include <ctime>

namespace keltar::devserver {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto yearOfEra = static_cast<unsigned>(year - era * 400);
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `width` digits at `at`; advances past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += width;
  return value;
}

bool expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// "Z", "+HH:MM", "-HH:MM" or nothing (the default zone).
std::optional<int> zoneOf(std::string_view text, std::size_t at, int utcOffset) {
  if (at == text.size()) return utcOffset;
  if (text.substr(at) == "Z") return 0;
  if (text[at] != '+' && text[at] != '-') return std::nullopt;
  int sign = text[at] == '-' ? -1 : 1;
  ++at;
  std::optional<int> hours = digits(text, at, 2);
  if (!hours || !expect(text, at, ':')) return std::nullopt;
  std::optional<int> minutes = digits(text, at, 2);
  if (!minutes || at != text.size() || *hours > 14 || *minutes > 59) return std::nullopt;
  return sign * (*hours * 3600 + *minutes * 60);
}

}  // namespace

std::tm OperatorClock::calendarOf(std::int64_t time, int utcOffset) {
  std::time_t shifted = static_cast<std::time_t>(time + utcOffset);
  std::tm parts{};
  gmtime_r(&shifted, &parts);
  return parts;
}

std::string OperatorClock::format(std::int64_t time, int utcOffset) {
  std::tm p = calendarOf(time, utcOffset);
  int zone = utcOffset < 0 ? -utcOffset : utcOffset;
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", p.tm_year + 1900, p.tm_mon + 1,
                p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec, utcOffset < 0 ? '-' : '+', zone / 3600, zone % 3600 / 60);
  return text;
}

std::string OperatorClock::readable(std::int64_t time, int utcOffset) {
  std::tm p = calendarOf(time, utcOffset);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,
                p.tm_hour, p.tm_min);
  return text;
}

std::optional<std::int64_t> OperatorClock::parse(std::string_view text, int utcOffset) {
  std::size_t at = 0;
  std::optional<int> year = digits(text, at, 4);
  if (!year || !expect(text, at, '-')) return std::nullopt;
  std::optional<int> month = digits(text, at, 2);
  if (!month || !expect(text, at, '-')) return std::nullopt;
  std::optional<int> day = digits(text, at, 2);
  if (!day || (!expect(text, at, 'T') && !expect(text, at, ' '))) return std::nullopt;
  std::optional<int> hour = digits(text, at, 2);
  if (!hour || !expect(text, at, ':')) return std::nullopt;
  std::optional<int> minute = digits(text, at, 2);
  if (!minute) return std::nullopt;
  std::optional<int> second = 0;
  if (at < text.size() && text[at] == ':' && !(second = digits(text, ++at, 2))) return std::nullopt;
  std::optional<int> zone = zoneOf(text, at, utcOffset);
  if (!zone || *year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  std::int64_t days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  return days * 86400 + *hour * 3600 + *minute * 60 + *second - *zone;
}

}  // namespace keltar::devserver
