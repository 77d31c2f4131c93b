#pragma once
// Where a task of the main loop came from, for the profiler: the site that posted it (taken by
// default from the posting call), whether it is a timer, and optionally a name that says more
// than the site (the request a reply answers).
#include <string>

namespace platform {

// A call's site, as std::source_location gives it. Built on the compiler's builtins because the
// standard library leaves std::source_location empty for clang 14, which builds the fuzzers.
struct SourceSite {
  const char* file;
  unsigned line;
  // As a defaulted parameter, the site of the call that uses the default.
  static constexpr SourceSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

class TaskOrigin {
 public:
  enum class Kind { posted, timer, event };

  // The calling site. As a defaulted parameter of a posting call, the caller of that call.
  TaskOrigin(SourceSite where = SourceSite::current()) : where_(where) {}
  static TaskOrigin named(std::string name, Kind kind = Kind::posted,
                          SourceSite where = SourceSite::current());
  // The same origin, as a timer's.
  TaskOrigin asTimer() const;
  // The same site and kind under `name`.
  TaskOrigin renamed(std::string name) const;

  Kind kind() const { return kind_; }
  // "posted at sdk/net/Calls.cpp:40", "timer set at ...", or "NAME (sdk/net/Calls.cpp:40)";
  // paths relative to the source tree.
  std::string describe() const;

 private:
  SourceSite where_;
  std::string name_;
  Kind kind_ = Kind::posted;
};

}  // namespace platform
