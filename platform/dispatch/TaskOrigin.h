#pragma once
// Where a task of the main loop came from, for the profiler: the site that posted it (taken by
// default from the posting call), whether it is a timer, and optionally a name that says more
// than the site (the request a reply answers).
#include <source_location>
#include <string>

namespace platform {

class TaskOrigin {
 public:
  enum class Kind { posted, timer, event };

  // The calling site. As a defaulted parameter of a posting call, the caller of that call.
  TaskOrigin(std::source_location where = std::source_location::current()) : where_(where) {}
  static TaskOrigin named(std::string name, Kind kind = Kind::posted,
                          std::source_location where = std::source_location::current());
  // The same origin, as a timer's.
  TaskOrigin asTimer() const;
  // The same site and kind under `name`.
  TaskOrigin renamed(std::string name) const;

  Kind kind() const { return kind_; }
  // "posted at sdk/net/Calls.cpp:40", "timer set at ...", or "NAME (sdk/net/Calls.cpp:40)";
  // paths relative to the source tree.
  std::string describe() const;

 private:
  std::source_location where_;
  std::string name_;
  Kind kind_ = Kind::posted;
};

}  // namespace platform
