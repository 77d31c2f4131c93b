#pragma once
// The scramble and framing layers of the body format: each character of a Base64 text plus the
// code of key-table entry (i mod 64), written in decimal, joined by "_", framed by "x" and "y".
#include <optional>
#include <string>
#include <string_view>

#include "sdk/protocol/SDKSettings.h"

namespace keltar {

class BodyFrame {
 public:
  // The framed number list of an ASCII Base64 text (CR LF included).
  static std::string frame(std::string_view base64, const KeyTable& table);

  // The text of a framed list (valid UTF-8): its first and last character are dropped unread,
  // the rest is split at every "_", each part is read as a signed integer and the key code is
  // subtracted modulo 65536. Nothing when the text is shorter than 2 UTF-16 units or when a
  // resulting code unit is not ASCII (it could not be part of a Base64 text). The text is written
  // into `buffer`, which the caller keeps for the next call; the view lives until then.
  static std::optional<std::string_view> unframe(std::string_view text, const KeyTable& table, std::string& buffer);
};

}  // namespace keltar
