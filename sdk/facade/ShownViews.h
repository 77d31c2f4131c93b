#pragma once
// What a player sees on the screen: the views a test or a script names (by accessibility
// identifier or by the text they show) and whether a finger can reach them. keltar/Automation.h
// and the demo's scripts find views this way. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace keltar::automation {

// The front-most shown view that `target` names: "#identifier", or a button's title, a label's
// text or a field's placeholder. Null when none is shown.
std::shared_ptr<platform::View> findTarget(const std::string& target);
// Shown: in a visible window, neither it nor a superview hidden or transparent.
bool isShown(const platform::View& view);
// A touch at the view's middle would reach it: the front-most window that takes the touch is the
// view's, and the view under the finger is it, inside it or, for a view that takes no touches
// itself (a label), one of its superviews.
bool isReachable(const platform::View& view);
// The text a field, text view, label or button shows (empty for other views).
std::string shownText(const platform::View& view);

}  // namespace keltar::automation
