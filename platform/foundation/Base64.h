#pragma once
// Base64 with the RFC 4648 alphabet ("+", "/", "=" padding) as the body format uses it.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Base64 {
 public:
  enum class Lines { unbroken, crlfEvery64 };

  // With crlfEvery64, CR LF goes between lines of 64 characters, never after the last line.
  static std::string encode(std::string_view bytes, Lines lines);

  // Strict decoding: only the 64 alphabet characters and "=" padding at the end, the length a
  // multiple of 4. With `skipLineBreaks`, CR and LF characters are ignored first.
  static std::optional<std::string> decode(std::string_view text, bool skipLineBreaks = false);
  // The same, written into `buffer`, which the caller keeps for the next call; the view lives
  // until then.
  static std::optional<std::string_view> decode(std::string_view text, bool skipLineBreaks, std::string& buffer);
};

}  // namespace platform
