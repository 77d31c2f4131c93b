#include "sdk/net/BodyFrame.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

#include "platform/foundation/Value.h"

namespace keltar {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the UTF-8 sequence that starts with `lead` (the text is valid UTF-8).
std::size_t sequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0x80) return 1;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  return 4;
}

// The dropped characters are UTF-16 units. A first character beyond the BMP leaves its low
// surrogate in front of part 0, which then reads as no digits.
struct Inner {
  std::string_view rest;
  bool firstPartUnreadable = false;
};

std::optional<Inner> innerOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::size_t firstLength = sequenceLength(text.front());
  if (firstLength == text.size()) {
    if (firstLength < 4) return std::nullopt;  // one UTF-16 unit
    return Inner{};
  }
  std::size_t lastStart = text.size() - 1;
  while (lastStart > firstLength && isContinuation(text[lastStart])) --lastStart;
  return Inner{text.substr(firstLength, lastStart - firstLength), firstLength == 4};
}

// A part of one to three digits followed by "_" (nearly every part: the numbers are below 256),
// read from four bytes without branching on the digit count. Moves `p` past the digits; nothing
// (and `p` unmoved) for any other part.
std::optional<std::uint32_t> shortPart(const char*& p, const char* end) {
  if (end - p < 4) return std::nullopt;
  const auto byte = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
  const std::uint32_t t = (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24) ^ 0x30303030u;
  // The high bit of each byte that is not a digit (t >= 10).
  const std::uint32_t notDigit = (((t & 0x7F7F7F7Fu) + 0x76767676u) | t) & 0x80808080u;
  const int digits = notDigit ? std::countr_zero(notDigit) / 8 : 4;
  // The byte after the digits, still in t, must be "_" ('_' ^ '0' is 0x6F).
  if (digits == 0 || digits == 4 || ((t >> (8 * digits)) & 0xFF) != 0x6F) return std::nullopt;
  const std::uint32_t d0 = t & 0xFF, d1 = (t >> 8) & 0xFF, d2 = (t >> 16) & 0xFF;
  const std::uint32_t values[4] = {0, d0, d0 * 10 + d1, d0 * 100 + d1 * 10 + d2};
  p += digits;
  return values[digits];
}

// Reads the part that starts at `p` and moves `p` to its end (the next "_" or the end).
std::int64_t partValue(const char*& p, const char* end, bool unreadable) {
  if (!unreadable) {
    if (const auto value = shortPart(p, end)) return *value;
  }
  const char* start = p;
  p = std::find(p, end, '_');
  return unreadable ? 0 : platform::intValueOfText(std::string_view(start, static_cast<std::size_t>(p - start)));
}

}  // namespace

std::string BodyFrame::frame(std::string_view base64, const KeyTable& table) {
  std::string out;
  out.reserve(base64.size() * 4 + 2);
  out.push_back('x');
  char digits[8];
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i > 0) out.push_back('_');
    const unsigned number = static_cast<unsigned char>(base64[i]) + unsigned{table[i % table.size()]};
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
  }
  out.push_back('y');
  return out;
}

std::optional<std::string> BodyFrame::unframe(std::string_view text, const KeyTable& table) {
  const auto inner = innerOf(text);
  if (!inner) return std::nullopt;
  const std::string_view rest = inner->rest;
  std::string out(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '_')) + 1, '\0');
  const char* p = rest.data();
  const char* end = p + rest.size();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t value = partValue(p, end, i == 0 && inner->firstPartUnreadable);
    const std::uint64_t unit = (static_cast<std::uint64_t>(value) - table[i % table.size()]) & 0xFFFF;
    if (unit > 0x7F) return std::nullopt;
    out[i] = static_cast<char>(unit);
    if (p != end) ++p;  // past the "_"
  }
  return out;
}

}  // namespace keltar
