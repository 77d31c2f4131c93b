#pragma once
// A regular expression compiled once (PCRE2, UTF mode, JIT where available) for whole-text
// matches. Matching is thread-safe: each call makes its own match data.
#include <string>
#include <string_view>

namespace keltar {

class Regex {
 public:
  // By default \d, \w and \s match ASCII characters only; with `unicodeClasses` they follow the
  // Unicode properties (\s then also matches the ideographic space and the other separators).
  // "." matches any character but a line break (CR, LF, VT, FF, NEL, LS, PS); quantifiers count
  // characters, not bytes.
  explicit Regex(std::string_view pattern, bool unicodeClasses = false);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // True when the expression matches the entire text. A text that is not valid UTF-8, or a
  // match that runs past the engine's limits, does not match.
  bool matchesWhole(std::string_view text) const;

 private:
  void* code_ = nullptr;
};

}  // namespace keltar
