#pragma once
// The desktop's window: the main screen in points. The application's windows are drawn into a
// kept frame that a change redraws and the window repaints only where it changed; while an
// animation runs a frame comes with each of the display's, and when nothing moves nothing runs
// (an animation that starts later wakes the window then). The mouse is the finger, the
// keyboard types into the text input that edits (through the input-method context, so composed
// input such as Chinese arrives whole), Return is the keyboard's Return key, and the arrow keys
// tilt the simulated device. Web views show real pages above the drawing. Main thread only.
#include <memory>
#include <string>

namespace platform {

class DesktopWindow {
 public:
  explicit DesktopWindow(const std::string& title);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows the window and runs the GTK main loop until the window is closed.
  void run();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
