#pragma once
// The window that the SDK's overlays (floating button, lockout view, toasts without a parent
// view, full-screen presentations) go into. Main thread only.
#include <memory>

namespace platform {
class Window;
}

namespace keltar {

class HBXWindowManager {
 public:
  HBXWindowManager() = delete;

  // The key window when it is full-screen, visible and opaque; else the front-most window that
  // is; else the key window (which may be absent). Looked up afresh on every call.
  static std::shared_ptr<platform::Window> topWindow();
};

}  // namespace keltar
