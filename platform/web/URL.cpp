/*
 * Turns URL text into its parts and back, and works out the address a link's reference leads to.
 * parse() checks the whole text before it splits it, so a URL it returns holds only permitted
 * characters. resolve() cleans the reference first, then takes from the base what the reference
 * leaves out. Both end in finish(), which gives an http(s) URL with an authority but no path the
 * path "/".
 */
#include "platform/web/URL.h"

#include <cctype>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

// The cast matters: the <cctype> functions are undefined for a negative char, which a byte above
// 127 can be.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a digit that isHex() has accepted; 'F' gives 102 - 97 + 10 = 15.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Unreserved, reserved and "%" of an escape.
bool isUrlCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
  return kOthers.find(c) != std::string_view::npos;
}

bool wellFormed(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isUrlCharacter(text[i])) return false;
    if (text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
  }
  return true;
}

// The length of the scheme at the start of `text` (before ":"), 0 when there is none.
std::size_t schemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return i;
    // Another character before the first colon ends the search, so "a/b:c" is a path without a
    // scheme.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// An unset optional means the delimiter was absent, an empty string that nothing followed it:
// "/a?" has an empty query, "/a" has none.
struct Parts {
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Splits what follows the scheme (or a whole relative reference).
Parts split(std::string_view rest) {
  Parts parts;
  // The order counts: the fragment goes first because it may hold "?", then the query because it
  // may hold "/". So "//h?p=/x" gives the authority "h".
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
    parts.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    std::size_t end = rest.find('/', 2);
    parts.authority = std::string(rest.substr(2, end == std::string_view::npos ? end : end - 2));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  parts.path = std::string(rest);
  return parts;
}

// Rebuilds the path from a stack of segments, where ".." takes off the last one: "/a/b/../c" gives
// "/a/c". At the root there is nothing to take off, so "/../a" gives "/a".
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  bool absolute = path.starts_with('/');
  bool trailing = false;
  std::size_t i = absolute ? 1 : 0;
  // With <= the loop also sees the empty segment after a final slash, which keeps "/a/" from
  // becoming "/a".
  while (i <= path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(i, end - i);
    trailing = segment == "." || segment == "..";
    if (segment == "..") {
      if (!out.empty()) out.pop_back();
    } else if (segment != ".") {
      out.push_back(segment);
    }
    i = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t k = 0; k < out.size(); ++k) result += std::string(out[k]) + (k + 1 < out.size() ? "/" : "");
  // A final dot segment names a directory: "/a/b/.." gives "/a/", not "/a".
  if (trailing && !result.ends_with('/')) result += '/';
  return result;
}

// Drops surrounding white space and inner tabs and line breaks; encodes what a URL cannot hold.
std::string cleanReference(std::string_view reference) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!reference.empty() && space(reference.front())) reference.remove_prefix(1);
  while (!reference.empty() && space(reference.back())) reference.remove_suffix(1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    char c = reference[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    // A valid escape passes unchanged, so it is not encoded twice; a stray "%" is encoded, and
    // "100%" becomes "100%25".
    bool escape = c == '%' && !(i + 2 < reference.size() && isHex(reference[i + 1]) && isHex(reference[i + 2]));
    if (isUrlCharacter(c) && !escape) {
      out += c;
    } else {
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

URL finish(std::string scheme, Parts parts) {
  URL url{std::move(scheme), std::move(parts.authority), std::move(parts.path), std::move(parts.query),
          std::move(parts.fragment)};
  if (url.isHttp() && url.authority && url.path.empty()) url.path = "/";
  return url;
}

// A relative path against the base's directory.
std::string mergePaths(const URL& base, const std::string& relative) {
  if (base.authority && base.path.empty()) return "/" + relative;
  // What follows the base's last slash is replaced: "/a/b.html" with "c.html" gives "/a/c.html".
  std::size_t slash = base.path.rfind('/');
  return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + relative;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
  std::size_t length = schemeLength(text);
  if (length == 0 || !wellFormed(text)) return std::nullopt;
  std::string scheme(text.substr(0, length));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return finish(std::move(scheme), split(text.substr(length + 1)));
}

std::optional<URL> URL::resolve(std::string_view reference) const {
  std::string ref = cleanReference(reference);
  if (schemeLength(ref) > 0) return parse(ref);
  Parts r = split(ref);
  Parts t;
  if (r.authority) {
    t = r;
    t.path = removeDotSegments(r.path);
  } else {
    t.authority = authority;
    // An empty path stays on the base's page: "?q=2" replaces the query, while "#top" alone keeps
    // it.
    if (r.path.empty()) {
      t.path = path;
      t.query = r.query ? r.query : query;
    } else {
      t.path = removeDotSegments(r.path.starts_with('/') ? r.path : mergePaths(*this, r.path));
      t.query = r.query;
    }
  }
  t.fragment = r.fragment;
  return finish(scheme, std::move(t));
}

std::string URL::absoluteString() const {
  std::string text = scheme + ":";
  if (authority) text += "//" + *authority;
  text += path;
  if (query) text += "?" + *query;
  if (fragment) text += "#" + *fragment;
  return text;
}

std::string URL::host() const {
  if (!authority) return {};
  std::string_view a = *authority;
  // User information may hold a colon, so it is cut off before the port is looked for: "u:p@h:80"
  // gives "h".
  if (std::size_t at = a.rfind('@'); at != std::string_view::npos) a = a.substr(at + 1);
  // A bracketed address has colons of its own: "[::1]:80" gives "[::1]". Without a closing
  // bracket, npos + 1 wraps to 0 and the host is empty.
  if (a.starts_with('[')) return std::string(a.substr(0, a.find(']') + 1));
  return std::string(a.substr(0, a.find(':')));
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  // Checked on the whole result, since one character may span several escapes: "%C3%A9" is one
  // letter, but "%C3" alone gives nothing.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace platform
