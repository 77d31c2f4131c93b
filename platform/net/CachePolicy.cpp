/*
 * Works out how long a reply may be served from the cache, from its status and its caching
 * headers. The Cache-Control value is first reduced to a few flags; then a lifetime is taken from
 * max-age or, without one, from Expires, and shortened by Age. Nothing here keeps state, and a
 * lifetime that ends up at zero or below gives no result.
 */
#include "platform/net/CachePolicy.h"

#include <curl/curl.h>

#include <charconv>
#include <string>
#include <string_view>

namespace platform::cachePolicy {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trimmedDirective(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Whole non-negative seconds; nothing for anything else.
std::optional<Seconds> parseSeconds(std::string_view text) {
  text = trimmedDirective(text);
  // Accepts the quoted form too: max-age="60" reads as 60.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "60s" stops early at the "s", and a value too large for
  // long long sets the error.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return static_cast<Seconds>(value);
}

std::optional<Seconds> parseDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const time_t value = curl_getdate(text->c_str(), nullptr);
  if (value == -1) return std::nullopt;
  return static_cast<Seconds>(value);
}

struct Directives {
  bool forbidden = false;  // no-store, no-cache or private
  bool hasMaxAge = false;
  Seconds maxAge = 0;
};

Directives parseCacheControl(const std::string& value) {
  Directives result;
  std::string_view rest = value;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view item = trimmedDirective(rest.substr(0, comma));
    // Without a further comma the rest becomes empty, which ends the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const auto equals = item.find('=');
    const std::string name = lowered(trimmedDirective(item.substr(0, equals)));
    if (name == "no-store" || name == "no-cache" || name == "private") result.forbidden = true;
    if (name == "max-age") {
      const auto seconds = equals == std::string_view::npos ? std::nullopt : parseSeconds(item.substr(equals + 1));
      // Set even for a malformed value, so that Expires cannot give the reply a lifetime after
      // all. If max-age is repeated, the last one counts.
      result.hasMaxAge = true;
      result.maxAge = seconds.value_or(0);  // a malformed max-age makes the reply stale
    }
  }
  return result;
}

}  // namespace

std::optional<Seconds> freshnessLifetime(const HttpResponse& response, Seconds now) {
  if (response.status != 200 || response.error) return std::nullopt;
  Directives directives;
  if (const auto cacheControl = response.header("Cache-Control")) directives = parseCacheControl(*cacheControl);
  if (directives.forbidden) return std::nullopt;

  std::optional<Seconds> lifetime;
  if (directives.hasMaxAge) {
    lifetime = directives.maxAge;
  } else if (const auto expires = response.header("Expires")) {
    const Seconds date = parseDate(response.header("Date")).value_or(now);
    // With Date at 1000 and Expires at 1300 the lifetime is 300; an unreadable Expires gives 1000
    // - 1000 = 0, which is refused below.
    lifetime = parseDate(expires).value_or(date) - date;  // an invalid date means already expired
  }
  if (!lifetime) return std::nullopt;
  // Time already spent in other caches counts: a lifetime of 300 with an Age of 100 leaves 200.
  if (const auto age = response.header("Age")) *lifetime -= parseSeconds(*age).value_or(0);
  if (*lifetime <= 0) return std::nullopt;
  return lifetime;
}

}  // namespace platform::cachePolicy
