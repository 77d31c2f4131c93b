/*
 * handle() feeds touch phases into a state machine: the subclass hooks began(), moved() and
 * ended() settle the gesture as ended or failed, and a settled one ignores further moves and ends
 * until the next touch begins. fireIfRecognized() then runs the actions of an ended gesture and
 * returns it to possible.
 */
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace platform {

Point GestureRecognizer::locationIn(const View* view) const {
  return touch_ ? touch_->locationIn(view) : Point{};
}

bool GestureRecognizer::handle(TouchPhase phase, const Touches& touches, const Event&) {
  if (touches.empty()) return false;
  touch_ = touches.front();
  GestureState before = state_;
  switch (phase) {
    case TouchPhase::began:
      state_ = GestureState::possible;
      began(*touch_);
      // The callback is asked after began(), and only if the subclass has not already failed the
      // gesture; touch_ is set by then, so it can use locationIn().
      if (state_ == GestureState::possible && shouldBegin_ && !shouldBegin_(*this)) state_ = GestureState::failed;
      break;
    case TouchPhase::moved: if (state_ == GestureState::possible) moved(*touch_); break;
    case TouchPhase::ended: if (state_ == GestureState::possible) ended(*touch_); break;
    case TouchPhase::cancelled: state_ = GestureState::cancelled; break;
    case TouchPhase::stationary: break;
  }
  return before != GestureState::ended && state_ == GestureState::ended && cancelsTouches_;
}

void GestureRecognizer::fireIfRecognized() {
  if (state_ != GestureState::ended) return;
  auto keep = shared_from_this();
  for (const auto& action : std::vector(actions_)) action(*this);
  state_ = GestureState::possible;
}

void TapGestureRecognizer::began(const Touch& touch) {
  start_ = touch.windowLocation();
  // With two taps required and the first ending at 1.00, a touch beginning at 1.30 continues the
  // series, while one at 1.40 starts a new count with itself as the first tap.
  const bool continues = taps_ > 0 && touch.timestamp() - lastTapEnd_ <= kMaximumTapInterval &&
                         std::hypot(start_.x - firstTap_.x, start_.y - firstTap_.y) <= kMaximumTapDistance;
  if (!continues) {
    taps_ = 0;
    firstTap_ = start_;
  }
}

void TapGestureRecognizer::moved(const Touch& touch) {
  Point p = touch.windowLocation();
  if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) {
    taps_ = 0;
    setState(GestureState::failed);
  }
}

void TapGestureRecognizer::ended(const Touch& touch) {
  // The lifting point gets the same distance check as a move, so a touch that ends too far away
  // fails even if no move was reported.
  moved(touch);
  if (state() != GestureState::possible) return;
  lastTapEnd_ = touch.timestamp();
  if (++taps_ < tapsRequired_) return;
  taps_ = 0;
  setState(GestureState::ended);
}

void ScreenEdgePanGestureRecognizer::began(const Touch& touch) {
  auto v = view();
  start_ = touch.locationIn(v.get());
  if (!v || start_.x > v->bounds().minX() + kEdge) setState(GestureState::failed);
}

void ScreenEdgePanGestureRecognizer::moved(const Touch&) {}

void ScreenEdgePanGestureRecognizer::ended(const Touch& touch) {
  auto v = view();
  if (!v) return setState(GestureState::failed);
  Point end = touch.locationIn(v.get());
  // In a view 300 wide, a touch that began at 5 must end at 105 or beyond; the path between does
  // not matter.
  setState(end.x - start_.x >= v->bounds().size.width / 3 ? GestureState::ended : GestureState::failed);
}

}  // namespace platform
