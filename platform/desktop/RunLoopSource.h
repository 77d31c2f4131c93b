#pragma once
// Lets the GLib main loop drive the main run loop: a source that is ready when the run loop has
// work, sleeps until its next timer otherwise, and is woken by posts from any thread. After each
// pump that ran something, `ran` is called (the window redraws).
#include <functional>

typedef struct _GSource GSource;

namespace platform {

class RunLoopSource {
 public:
  explicit RunLoopSource(std::function<void()> ran);
  ~RunLoopSource();
  RunLoopSource(const RunLoopSource&) = delete;
  RunLoopSource& operator=(const RunLoopSource&) = delete;

 private:
  GSource* source_ = nullptr;
};

}  // namespace platform
