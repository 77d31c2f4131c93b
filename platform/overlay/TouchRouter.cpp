/*
 * A touch starts in press, which picks a window and holds it weakly; move forwards to that window,
 * and release or cancel ends the touch, each sending nothing when no touch is on or the window is
 * gone.
 */
#include "platform/overlay/TouchRouter.h"

#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// With a frame origin of (100, 50), the location (150, 90) becomes (50, 40).
Point inWindow(const Window& window, Point location) {
  const Rect frame = window.frame();
  return {location.x - frame.origin.x, location.y - frame.origin.y};
}

std::shared_ptr<Window> frontWindowAt(Point location) {
  auto windows = Application::shared().windows();
  // The list runs back to front, so the reverse walk meets the front-most window first.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window& window = **it;
    if (window.isHidden()) continue;
    if (window.hitTest(inWindow(window, location))) return *it;
  }
  return nullptr;
}

}  // namespace

bool TouchRouter::reaches(Point location) {
  Application::shared().layoutNow();
  return frontWindowAt(location) != nullptr;
}

void TouchRouter::press(Point location) {
  if (touching_) cancel();
  Application::shared().layoutNow();
  auto window = frontWindowAt(location);
  if (!window) return;
  window_ = window;
  touching_ = true;
  last_ = location;
  window->sendTouch(TouchPhase::began, inWindow(*window, location));
}

void TouchRouter::move(Point location) {
  if (touching_) last_ = location;
  if (auto window = touching_ ? window_.lock() : nullptr) window->sendTouch(TouchPhase::moved, inWindow(*window, location));
}

void TouchRouter::release(Point location) {
  auto window = touching_ ? window_.lock() : nullptr;
  // Cleared before sending, so a handler that calls back into the router finds no touch in
  // progress.
  touching_ = false;
  window_.reset();
  if (window) window->sendTouch(TouchPhase::ended, inWindow(*window, location));
}

void TouchRouter::cancel() {
  auto window = touching_ ? window_.lock() : nullptr;
  touching_ = false;
  window_.reset();
  // No location comes with a cancel, so the last pressed or moved one is sent.
  if (window) window->sendTouch(TouchPhase::cancelled, inWindow(*window, last_));
}

}  // namespace platform
