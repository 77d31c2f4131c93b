// Percent encoding and white space.
#include "sdk/core/StringUtilities.h"

#include <iconv.h>

#include <algorithm>

#include "platform/foundation/Value.h"

namespace keltar {

namespace {

bool isSpaceSeparatorOrTab(char32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Shares no character with isSpaceSeparatorOrTab, so trimming spaces alone leaves line breaks in
// place.
bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Malformed bytes are kept: they are no kind of space.
template <class IsTrimmed>
std::string trimmed(std::string_view text, IsTrimmed isTrimmed) {
  // The start values describe an empty range, which survives when every character is trimmed.
  // Otherwise the first kept character sets `begin` and the last one sets `end`: in " a b " they
  // become 1 and 4, giving "a b" with its inner space.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    // The loop has no step of its own: it relies on the decoder moving `at` forward, over
    // malformed bytes too.
    const std::optional<char32_t> cp = platform::decodeUtf8(text, at);
    if (!cp || !isTrimmed(*cp)) {
      begin = std::min(begin, start);
      end = at;
    }
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string{};
}

std::optional<std::string> toGb18030(std::string_view utf8) {
  iconv_t converter = iconv_open("GB18030", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A GB 18030 character takes at most four bytes and a UTF-8 one at least one, so a single iconv
  // call has room for the whole text.
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outAt = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(converter, &in, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  // Malformed input makes iconv return -1. A partly converted text is dropped, not returned.
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// The byte must be unsigned: a negative char would index outside the digit table. 0xE4 becomes
// "%E4".
void appendPercentEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// The byte count of the GB 18030 character at `at`: 1 for ASCII, otherwise a lead byte and one
// more byte, or three more when the second is a digit.
std::size_t gb18030CharacterLength(std::string_view bytes, std::size_t at) {
  if (static_cast<unsigned char>(bytes[at]) < 0x80) return 1;
  const bool fourBytes = at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9';
  // Capped at the bytes that are left, so a caller stepping by this length stays inside the text.
  return std::min<std::size_t>(fourBytes ? 4 : 2, bytes.size() - at);
}

}  // namespace

std::string percentEncoded(std::string_view bytes, std::string_view kept) {
  std::string encoded;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // `kept` is compared byte by byte. With "-._" a space becomes "%20", not "+".
    if (alphanumeric || kept.find(ch) != std::string_view::npos) {
      encoded += ch;
    } else {
      appendPercentEscape(encoded, c);
    }
  }
  return encoded;
}

// A character outside ASCII is encoded whole: its trailing bytes may look like ASCII letters,
// digits or "_", and those are escaped too.
std::string URLEncodedString(std::string_view text) {
  const auto bytes = toGb18030(text);
  if (!bytes) return {};
  std::string encoded;
  for (std::size_t at = 0; at < bytes->size();) {
    const std::size_t length = gb18030CharacterLength(*bytes, at);
    if (length == 1) {
      // "~" is escaped here, while the query built by getWebViewURLArgument keeps it.
      encoded += percentEncoded(bytes->substr(at, 1), "-._");
    } else {
      for (std::size_t i = at; i < at + length; ++i) {
        appendPercentEscape(encoded, static_cast<unsigned char>((*bytes)[i]));
      }
    }
    at += length;
  }
  return encoded;
}

std::string trimmedWhitespaceString(std::string_view text) { return trimmed(text, isSpaceSeparatorOrTab); }

std::string trimmedWhitespaceAndNewlineString(std::string_view text) {
  return trimmed(text, [](char32_t c) { return isSpaceSeparatorOrTab(c) || isLineBreak(c); });
}

bool isEmptyOrWhitespace(std::optional<std::string_view> text) {
  // Only spaces and tabs are trimmed, so a text holding just a line break counts as not empty.
  return !text || trimmedWhitespaceString(*text).empty();
}

}  // namespace keltar
