#pragma once
// Turns a mouse button held down, dragged and released into one finger's touches. The touch goes
// to the front-most shown window that has a view under the pointer, through that window's
// hit-testing, and stays with that window until the button is released. Points are in main-screen
// coordinates. Main thread only.
#include <memory>

#include "platform/render/Geometry.h"

namespace platform {

class Window;

class TouchRouter {
 public:
  void press(Point location);
  void move(Point location);
  void release(Point location);
  // The pointer left in a way that ends the touch without a release (a grab was broken).
  void cancel();
  bool isTouching() const { return touching_; }
  // Whether a press at `location` would start a touch (a shown window takes it there).
  static bool reaches(Point location);

 private:
  std::weak_ptr<Window> window_;
  Point last_;
  bool touching_ = false;
};

}  // namespace platform
