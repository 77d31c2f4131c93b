#include "sdk/net/BodyFrame.h"

#include <algorithm>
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
  std::string out;
  out.reserve(inner->rest.size() / 3 + 1);
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    const std::size_t end = std::min(inner->rest.find('_', start), inner->rest.size());
    const bool unreadable = i == 0 && inner->firstPartUnreadable;
    const std::int64_t value = unreadable ? 0 : platform::intValueOfText(inner->rest.substr(start, end - start));
    const std::uint64_t unit = (static_cast<std::uint64_t>(value) - table[i % table.size()]) & 0xFFFF;
    if (unit > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(unit));
    if (end == inner->rest.size()) return out;
    start = end + 1;
  }
}

}  // namespace keltar
