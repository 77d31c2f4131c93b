#pragma once
// A player's steps for tests and scripts. Each step lays out the window and delivers touches
// through it as a finger would, so hidden, transparent, covered or non-interactive views are
// missed as they would be on a phone.
#include <memory>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/render/Geometry.h"

namespace platform {

class View;
class Window;

// Taps the middle of the view; gives the view that received the touch (null when the view is in
// no window).
std::shared_ptr<View> tap(const View& view);
// Taps a point in window coordinates.
std::shared_ptr<View> tapAt(Window& window, Point location);
// Puts a finger down at `from`, moves it to `to` in `steps` moves and lifts it. The points are in
// `view`'s coordinates as it stands when the drag begins (the window's for a window).
void drag(const View& view, Point from, Point to, int steps = 10);
// The same drag spread over `duration` seconds of the main loop's clock (which runs what falls
// due meanwhile), lifting the finger right after the last move: a throw at the drag's speed.
void flick(const View& view, Point from, Point to, Seconds duration, int steps = 10);
// Taps the text field or text view unless it is editing, then types each character as a key
// press. False when it is no text input or does not edit, or at the first character its keyboard
// lacks (a number pad has digits only) or that its delegate refuses.
bool type(View& input, const std::string& text);
// The Return key of the input's keyboard (false when it is not editing).
bool pressReturn(View& input);

}  // namespace platform
