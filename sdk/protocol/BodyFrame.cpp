#include "sdk/protocol/BodyFrame.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The value of a part, the `length` bytes at `p`, which end before `end`. A part of one to three
// digits (nearly every part: the numbers are below 256) is read from one 32-bit word without
// branching on its length; any other part goes to the platform's leading-integer reading.
std::int64_t partValue(const char* p, std::size_t length, const char* end) {
  if (length - 1 < 3 && end - p >= 4) {
    const auto byte = [p](int i) { return std::uint32_t{static_cast<unsigned char>(p[i])}; };
    // Digits become 0-9; shifting up drops the bytes after the part and leaves its last digit
    // in the top byte.
    const std::uint32_t word = (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24) ^ 0x30303030u;
    const std::uint32_t digits = word << (8 * (4 - length));
    if ((((digits + 0x76767676u) | digits) & 0x80808080u) == 0) {
      return ((digits >> 8) & 0xFF) * 100 + ((digits >> 16) & 0xFF) * 10 + (digits >> 24);
    }
  }
  return platform::intValueOfText(std::string_view(p, length));
}

// The code unit of part `index` into `out`; false when it is not ASCII (it could not be part of a
// Base64 text).
bool readUnit(std::int64_t value, std::size_t index, const KeyTable& table, char* out) {
  const std::uint64_t unit = (static_cast<std::uint64_t>(value) - table[index % table.size()]) & 0xFFFF;
  out[index] = static_cast<char>(unit);
  return unit <= 0x7F;
}

// Bit i is set when block[i] is "_"; `size` is at most 64.
std::uint64_t separatorMask(const char* block, std::size_t size) {
#if defined(__SSE2__)
  if (size == 64) {
    const __m128i separator = _mm_set1_epi8('_');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator)));
      mask |= std::uint64_t{bits} << (16 * i);
    }
    return mask;
  }
#endif
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < size; ++i) mask |= std::uint64_t{block[i] == '_'} << i;
  return mask;
}

// Reads the parts of `text`, the first of them part `index` of the frame, into `out`; gives the
// index after the last part. The separators are found 64 bytes at a time, so the parts' reading
// does not wait on one another.
std::optional<std::size_t> readParts(std::string_view text, std::size_t index, const KeyTable& table, char* out) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* start = begin;
  for (std::size_t offset = 0; offset < text.size(); offset += 64) {
    const char* const block = begin + offset;
    for (std::uint64_t mask = separatorMask(block, std::min<std::size_t>(64, text.size() - offset)); mask != 0;
         mask &= mask - 1) {
      const char* const separator = block + std::countr_zero(mask);
      if (!readUnit(partValue(start, static_cast<std::size_t>(separator - start), end), index++, table, out)) {
        return std::nullopt;
      }
      start = separator + 1;
    }
  }
  if (!readUnit(partValue(start, static_cast<std::size_t>(end - start), end), index, table, out)) return std::nullopt;
  return index + 1;
}

// Writes `number` in decimal at `p` and gives the end. The numbers of a frame are below 256
// unless the text is not Base64; those of three digits or fewer are written without a loop.
char* writeDecimal(unsigned number, char* p) {
  if (number >= 1000) return std::to_chars(p, p + 5, number).ptr;
  const char hundreds = static_cast<char>('0' + number / 100);
  const char tens = static_cast<char>('0' + number / 10 % 10);
  const char units = static_cast<char>('0' + number % 10);
  if (number >= 100) *p++ = hundreds;
  if (number >= 10) *p++ = tens;
  *p++ = units;
  return p;
}

}  // namespace

std::string BodyFrame::frame(std::string_view base64, const KeyTable& table) {
  // Each number has at most five digits (a byte plus a 16-bit code) and one separator.
  std::string out(base64.size() * 6 + 2, '\0');
  char* p = out.data();
  *p++ = 'x';
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i > 0) *p++ = '_';
    const unsigned number = static_cast<unsigned char>(base64[i]) + unsigned{table[i % table.size()]};
    p = writeDecimal(number, p);
  }
  *p++ = 'y';
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::optional<std::string_view> BodyFrame::unframe(std::string_view text, const KeyTable& table, std::string& buffer) {
  const auto inner = innerOf(text);
  if (!inner) return std::nullopt;
  std::string_view rest = inner->rest;
  // One part per "_" plus one: never more parts than bytes plus one.
  if (buffer.size() < rest.size() + 1) buffer.resize(rest.size() + 1);
  char* const out = buffer.data();
  std::size_t index = 0;
  if (inner->firstPartUnreadable) {
    if (!readUnit(0, index++, table, out)) return std::nullopt;
    const std::size_t separator = rest.find('_');
    if (separator == std::string_view::npos) return std::string_view(out, index);
    rest.remove_prefix(separator + 1);
  }
  const auto count = readParts(rest, index, table, out);
  if (!count) return std::nullopt;
  return std::string_view(out, *count);
}

}  // namespace keltar
