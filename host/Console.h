#pragma once
// The demo's output: whole lines, written and flushed one at a time, from any thread.
#include <mutex>
#include <ostream>
#include <string>

namespace demo {

class Console {
 public:
  explicit Console(std::ostream& out) : out_(out) {}
  void line(const std::string& text);

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace demo
