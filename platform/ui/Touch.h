#pragma once
// Touches and the events that carry them. A touch keeps its location in window coordinates and
// the view it began in; it reads its location in any view's coordinates.
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Geometry.h"

namespace platform {

class View;
class Window;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

class Touch {
 public:
  Touch(const std::shared_ptr<Window>& window, const std::shared_ptr<View>& view, Point location, Seconds timestamp);

  // The location in `view`'s coordinates (the window's when `view` is null).
  Point locationIn(const View* view) const;
  Point previousLocationIn(const View* view) const;
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return 1; }  // taps are not counted across touches
  Seconds timestamp() const { return timestamp_; }

  // Moves the touch (the window does this while delivering).
  void update(TouchPhase phase, Point location, Seconds timestamp);
  Point windowLocation() const { return location_; }

 private:
  std::weak_ptr<Window> window_;
  std::weak_ptr<View> view_;
  Point location_;
  Point previous_;
  TouchPhase phase_ = TouchPhase::began;
  Seconds timestamp_ = 0;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

struct Event {
  Touches allTouches;
  Seconds timestamp = 0;
};

}  // namespace platform
