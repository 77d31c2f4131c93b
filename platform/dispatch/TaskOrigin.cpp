/*
 * Turns the place a task was posted from into the text the profiler shows. asTimer and renamed
 * change a copy, so the origin they are called on stays as it was, and describe builds its text
 * anew on each call.
 */
#include "platform/dispatch/TaskOrigin.h"

#include <string_view>

namespace platform {

namespace {

// The source tree's root, as the compiler spells this file's path.
std::string_view sourceRoot() {
  static const std::string_view root = [] {
    const std::string_view self = SourceSite::current().file;
    const std::string_view tail = "platform/dispatch/TaskOrigin.cpp";
    // The root is this file's own path without the known tail:
    // /src/platform/dispatch/TaskOrigin.cpp gives /src/. Any other spelling gives an empty root,
    // and site() then leaves paths unshortened.
    return self.ends_with(tail) ? self.substr(0, self.size() - tail.size()) : std::string_view();
  }();
  return root;
}

std::string site(const SourceSite& where) {
  std::string_view file = where.file;
  if (!sourceRoot().empty() && file.starts_with(sourceRoot())) file.remove_prefix(sourceRoot().size());
  return std::string(file) + ":" + std::to_string(where.line);
}

}  // namespace

TaskOrigin TaskOrigin::named(std::string name, Kind kind, SourceSite where) {
  TaskOrigin origin(where);
  origin.name_ = std::move(name);
  origin.kind_ = kind;
  return origin;
}

TaskOrigin TaskOrigin::asTimer() const {
  TaskOrigin origin = *this;
  origin.kind_ = Kind::timer;
  return origin;
}

TaskOrigin TaskOrigin::renamed(std::string name) const {
  TaskOrigin origin = *this;
  origin.name_ = std::move(name);
  return origin;
}

std::string TaskOrigin::describe() const {
  if (!name_.empty()) return name_ + " (" + site(where_) + ")";
  return (kind_ == Kind::timer ? "timer set at " : "posted at ") + site(where_);
}

}  // namespace platform
