#include "sdk/net/BodyFrame.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/foundation/Value.h"

namespace keltar {
namespace {

// A buffer grown past this by one large body is released before the next call.
constexpr std::size_t kRetainedFrameSize = std::size_t{1} << 20;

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

// Reads the part that starts at `p` and moves `p` to its end (the next "_" or the end). A part of
// one to three digits followed by "_" (nearly every part: the numbers are below 256) is read
// without branching on its length; any other part goes to the platform's leading-integer reading.
std::int64_t partValue(const char*& p, const char* end) {
  if (end - p >= 4) {
    const auto digit = [p](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])) - '0'; };
    const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2);
    const unsigned two = d1 < 10;
    const unsigned three = two & (d2 < 10);
    const unsigned length = 1 + two + three;
    if (d0 < 10 && p[length] == '_') {
      const unsigned value = three ? d0 * 100 + d1 * 10 + d2 : two ? d0 * 10 + d1 : d0;
      p += length;
      return value;
    }
  }
  const char* start = p;
  p = std::find(p, end, '_');
  return platform::intValueOfText(std::string_view(start, static_cast<std::size_t>(p - start)));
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

std::optional<std::string_view> BodyFrame::unframe(std::string_view text, const KeyTable& table, std::string& buffer) {
  if (buffer.size() > kRetainedFrameSize) std::string().swap(buffer);
  const auto inner = innerOf(text);
  if (!inner) return std::nullopt;
  const std::string_view rest = inner->rest;
  // One part per "_" plus one: never more parts than bytes plus one.
  if (buffer.size() < rest.size() + 1) buffer.resize(rest.size() + 1);
  char* const out = buffer.data();
  const char* p = rest.data();
  const char* end = p + rest.size();
  std::size_t count = 0;
  while (true) {
    std::int64_t value = 0;
    if (count == 0 && inner->firstPartUnreadable) {
      p = std::find(p, end, '_');
    } else {
      value = partValue(p, end);
    }
    const std::uint64_t unit = (static_cast<std::uint64_t>(value) - table[count % table.size()]) & 0xFFFF;
    if (unit > 0x7F) return std::nullopt;
    out[count++] = static_cast<char>(unit);
    if (p == end) break;
    ++p;  // past the "_"
  }
  return std::string_view(out, count);
}

}  // namespace keltar
