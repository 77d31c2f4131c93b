#pragma once
// Absolute URLs as a web view reads them: scheme, authority, path, query and fragment. Parsing
// accepts only the characters a URL may hold (well-formed percent escapes included) and gives the
// scheme in lower case; resolving a link's reference encodes what a URL may not hold, as a browser
// does, and removes dot segments.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct URL {
  std::string scheme;                    // lower case
  std::optional<std::string> authority;  // after "//"; may be empty ("keltarcopy://?x")
  std::string path;
  std::optional<std::string> query;     // after "?"
  std::optional<std::string> fragment;  // after "#"

  // Nothing for a relative reference, a bad scheme or a character a URL cannot hold.
  static std::optional<URL> parse(std::string_view text);
  // `reference` (an href) against this URL: surrounding white space dropped, tabs and line breaks
  // removed, spaces, non-ASCII bytes and other characters a URL cannot hold percent-encoded.
  std::optional<URL> resolve(std::string_view reference) const;

  std::string absoluteString() const;
  // The host of the authority, without user information and port.
  std::string host() const;
  bool isHttp() const { return scheme == "http" || scheme == "https"; }
};

// The text with every "%XX" escape decoded; nothing when an escape is malformed or the decoded
// bytes are not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace platform
