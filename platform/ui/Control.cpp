/*
 * Three flags (enabled, selected, highlighted) make up the state, and their setters call
 * stateChanged() only on a real change. The touch handlers drive the highlight and turn a tracked
 * touch into control events, which sendActions() matches against the registered entries. Tracking
 * starts in touchesBegan(); without it the later handlers pass the touch on to View.
 */
#include "platform/ui/Control.h"

namespace platform {

Control::Control(const Rect& frame) : View(frame) {}

Control::Control(const Rect& frame, std::shared_ptr<Layer> layer) : View(frame, std::move(layer)) {}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Disabling during a touch also ends its tracking, so the rest of that touch goes to View and
  // sends no touch-up event from here.
  if (!enabled) tracking_ = highlighted_ = false;
  stateChanged();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateChanged();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateChanged();
}

ControlState Control::state() const {
  ControlState s = ControlStates::normal;
  if (highlighted_) s |= ControlStates::highlighted;
  if (!enabled_) s |= ControlStates::disabled;
  if (selected_) s |= ControlStates::selected;
  return s;
}

void Control::addTarget(std::weak_ptr<void> target, Action action, ControlEvents events) {
  if (!action || events == 0) return;
  std::weak_ptr<void> none;
  // An empty weak pointer and one whose target has died both count as expired. Comparing ownership
  // with an empty pointer tells them apart, so an action added without a target keeps running
  // while one with a dead target is skipped.
  bool hasTarget = target.owner_before(none) || none.owner_before(target);
  entries_.push_back({std::move(target), hasTarget, std::move(action), events});
}

void Control::removeTarget(const std::shared_ptr<void>& target, ControlEvents events) {
  for (auto& e : entries_) {
    // Ownership is compared, so entries match without locking their targets. Only the given bits
    // are cleared: an entry for 65 (touch-down and touch-up-inside) that loses 64 stays for
    // touch-down.
    bool same = !target || (!e.target.owner_before(target) && !target.owner_before(e.target));
    if (same) e.events &= ~events;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

bool Control::hasActions(ControlEvents events) const {
  for (const auto& e : entries_) {
    if ((e.events & events) && (!e.hasTarget || !e.target.expired())) return true;
  }
  return false;
}

// A copy of the list is walked, so an action may add or remove actions, or release the control.
void Control::sendActions(ControlEvents events) {
  auto keep = shared_from_this();
  for (const auto& e : std::vector(entries_)) {
    if (!(e.events & events)) continue;
    // Expiry is checked just before each call, so a target released by an earlier action is
    // skipped, whereas an action removed during the walk still runs.
    if (e.hasTarget && e.target.expired()) continue;
    e.action(*this);
  }
}

void Control::touchesBegan(const Touches& touches, const Event& event) {
  if (!enabled_) return View::touchesBegan(touches, event);
  tracking_ = true;
  inside_ = true;
  setHighlighted(true);
  sendActions(ControlEvent::touchDown);
}

void Control::touchesMoved(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesMoved(touches, event);
  bool inside = pointInside(touches.front()->locationIn(this));
  // Crossing the edge is reported before the highlight changes, and the drag event follows it: a
  // finger leaving the bounds sends 32, then 8.
  if (inside != inside_) sendActions(inside ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
  inside_ = inside;
  setHighlighted(inside);
  sendActions(inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesEnded(touches, event);
  auto keep = shared_from_this();
  tracking_ = false;
  setHighlighted(false);
  bool inside = pointInside(touches.front()->locationIn(this));
  sendActions(inside ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesCancelled(touches, event);
  tracking_ = false;
  setHighlighted(false);
  sendActions(ControlEvent::touchCancel);
}

}  // namespace platform
