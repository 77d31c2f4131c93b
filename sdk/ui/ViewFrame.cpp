/*
 * Reads and writes single parts of a view's frame or center through free functions. Nothing is
 * cached: getters ask the view, and frame setters go through changeFrame(). The right and bottom
 * edges are derived from origin and size, so setting them moves the view and does not resize it.
 */
#include "sdk/ui/ViewFrame.h"

#include "platform/ui/View.h"

namespace keltar {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

namespace {

// Edits a copy of the frame and writes it back whole, so the fields `change` leaves alone keep
// their values and the view gets one setFrame() per change.
template <class Change>
void changeFrame(View& view, Change change) {
  Rect frame = view.frame();
  change(frame);
  view.setFrame(frame);
}

}  // namespace

double x(const View& view) { return view.frame().origin.x; }
void setX(View& view, double x) {
  changeFrame(view, [x](Rect& f) { f.origin.x = x; });
}
double left(const View& view) { return x(view); }
void setLeft(View& view, double left) { setX(view, left); }

double y(const View& view) { return view.frame().origin.y; }
void setY(View& view, double y) {
  changeFrame(view, [y](Rect& f) { f.origin.y = y; });
}
double top(const View& view) { return y(view); }
void setTop(View& view, double top) { setY(view, top); }

double width(const View& view) { return view.frame().size.width; }
// The origin stays, so the right edge moves: x 10 with a new width of 50 gives right 60.
void setWidth(View& view, double width) {
  changeFrame(view, [width](Rect& f) { f.size.width = width; });
}
double height(const View& view) { return view.frame().size.height; }
void setHeight(View& view, double height) {
  changeFrame(view, [height](Rect& f) { f.size.height = height; });
}

Size size(const View& view) { return view.frame().size; }
void setSize(View& view, Size size) {
  changeFrame(view, [size](Rect& f) { f.size = size; });
}
Point origin(const View& view) { return view.frame().origin; }
void setOrigin(View& view, Point origin) {
  changeFrame(view, [origin](Rect& f) { f.origin = origin; });
}

double centerX(const View& view) { return view.center().x; }
void setCenterX(View& view, double centerX) { view.setCenter({centerX, view.center().y}); }
double centerY(const View& view) { return view.center().y; }
void setCenterY(View& view, double centerY) { view.setCenter({view.center().x, centerY}); }

double right(const View& view) { return x(view) + width(view); }
// Uses the current width: at width 100, right 300 puts x at 200. To change both, set the width
// first.
void setRight(View& view, double right) { setX(view, right - width(view)); }
double bottom(const View& view) { return y(view) + height(view); }
// As with setRight(), a new height has to be set before the bottom edge.
void setBottom(View& view, double bottom) { setY(view, bottom - height(view)); }

}  // namespace keltar
