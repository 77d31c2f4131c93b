// UTF-8 and UTF-16 conversions of the Value helpers.
#include "platform/foundation/Value.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads eight bytes from p, so the caller must first make sure they exist. The mask tests the top
// bit of each byte, which ASCII leaves clear, so byte order plays no part.
bool isAsciiWord(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i) {
  auto lead = static_cast<unsigned char>(text[i]);
  // The high bits of the lead byte give the sequence length; a stray continuation byte (0x80 to
  // 0xBF) or a byte from 0xF8 up gives 0.
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  // The size check must come before the loop below, which reads up to text[i + length - 1].
  if (length == 0 || i + length > text.size()) {
    ++i;
    return std::nullopt;
  }
  if (length == 1) return static_cast<char32_t>(text[i++]);
  // Keeps the payload bits of the lead byte: 0x0F for length 3. E2 82 AC builds up as 0x2, 0x82,
  // then 0x20AC.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto byte = static_cast<unsigned char>(text[i + k]);
    if ((byte & 0xC0) != 0x80) {
      // Skipping a single byte lets the next one be tried as a lead: E2 82 41 gives two failures
      // and then "A".
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (byte & 0x3F);
  }
  // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
  // 0x80, and is refused as overlong.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += length;
  return cp;
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, the most of any text here, are passed eight bytes at a time.
    if (i + 8 <= bytes.size() && isAsciiWord(bytes.data() + i)) {
      i += 8;
    } else if (!decodeUtf8(bytes, i)) {
      return false;
    }
  }
  return true;
}

// Malformed bytes count and convert as U+FFFD, one unit each.
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto cp = decodeUtf8(utf8, i);
    // Must agree with toUtf16, which writes a surrogate pair from 0x10000 up and one unit for a
    // failed decode.
    units += cp && *cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = decodeUtf8(utf8, i).value_or(kReplacement);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::optional<std::string> toUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    // A low surrogate met here has no partner, because a valid pair is consumed whole below.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return std::nullopt;
      // The increment steps over the low surrogate, so the loop does not meet it again. It is in
      // range thanks to the check above.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    appendUtf8(out, unit);
  }
  return out;
}

}  // namespace platform
