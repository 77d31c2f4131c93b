/*
 * Stores a touch in window coordinates and converts it on demand for the view that asks.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

Touch::Touch(const std::shared_ptr<Window>& window, const std::shared_ptr<View>& view, Point location, Seconds timestamp)
    : window_(window), view_(view), location_(location), previous_(location), timestamp_(timestamp) {}

Point Touch::locationIn(const View* view) const { return view ? view->convertPointFrom(location_, nullptr) : location_; }

Point Touch::previousLocationIn(const View* view) const {
  return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

// The old location must be saved before it is overwritten. Until the first update, both locations
// are the starting point.
void Touch::update(TouchPhase phase, Point location, Seconds timestamp) {
  previous_ = location_;
  location_ = location;
  phase_ = phase;
  timestamp_ = timestamp;
}

}  // namespace platform
