/*
 * Looks up response headers and encodes form parameters for HTTP messages. A media type is found
 * through the header lookup, then cut at the first semicolon, trimmed and lowered, while form
 * encoding passes each key and value through one byte-wise escaper. Letter case is folded for
 * ASCII alone, so the results do not depend on the locale.
 */
#include "platform/net/HttpTypes.h"

#include <algorithm>

namespace platform {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    // A plain char may be signed; without this cast a UTF-8 byte such as 0xC3 could shift to a
    // negative index into hex. As unsigned it gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> HttpResponse::mimeType() const {
  const auto contentType = header("Content-Type");
  if (!contentType) return std::nullopt;
  std::string_view type = *contentType;
  // Without a semicolon find gives npos and substr keeps the whole text. "Text/HTML ;
  // charset=utf-8" is cut to "Text/HTML " and trimmed before lowering.
  type = trimmed(type.substr(0, type.find(';')));
  if (type.empty()) return std::nullopt;
  std::string result(type);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    // Even a pair with an empty key has written "=", so out is empty only before the first pair.
    if (!out.empty()) out += '&';
    appendEncoded(out, key);
    out += '=';
    appendEncoded(out, value);
  }
  return out;
}

}  // namespace platform
