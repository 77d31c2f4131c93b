#pragma once
// Where a web view's page goes on the screen: the view's frame as the screen shows it at a given
// time (a sliding screen carries its page along), and the part of that frame the superviews that
// clip their contents leave in view, as the drawing of the views around it is clipped.
// Main thread only.
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/render/Geometry.h"

namespace platform {

class View;

struct PagePlacement {
  Rect frame;    // the whole page, in screen coordinates
  Rect visible;  // the part of `frame` that shows
};

// Nothing while the view is in no window, it or a superview is hidden or transparent, or no part
// of it shows.
std::optional<PagePlacement> pagePlacement(const View& view, Seconds time);

}  // namespace platform
