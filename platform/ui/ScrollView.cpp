/*
 * Scrolls content by moving the origin of the view's own bounds, driven by touches, by code or by
 * a coast after a flick. Offset changes go through moveTo, which tells the delegate first and the
 * observers after it. A touch is tracked from touchesBegan and becomes a drag past a threshold;
 * endDrag then chooses between coasting, springing back and sliding to a page. New touches and new
 * offsets first stop a running coast through catchCoast, and a generation counter makes the
 * stopped coast's completion harmless.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"

namespace platform {

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

Point ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumOffset() const {
  Size b = bounds().size;
  // The outer max keeps the upper limit from falling below the lower one, which std::clamp
  // requires. Without insets, content 1000 high in a view 600 high scrolls to 400, while content
  // 300 high gives 0 instead of -300.
  return {std::max(-inset_.left, contentSize_.width + inset_.right - b.width),
          std::max(-inset_.top, contentSize_.height + inset_.bottom - b.height)};
}

Point ScrollView::clamp(Point p) const {
  Point lo = minimumOffset(), hi = maximumOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

template <class F>
void ScrollView::tellObservers(F f) {
  std::erase_if(observers_, [](const auto& o) { return o.expired(); });
  // Iterating over a copy lets a callback add or remove observers without invalidating the loop;
  // locking each one keeps it alive during its call.
  for (const auto& weak : std::vector(observers_)) {
    if (auto o = weak.lock()) f(*o);
  }
}

void ScrollView::removeObserver(const ScrollObserver* observer) {
  std::erase_if(observers_, [&](const auto& o) { return o.expired() || o.lock().get() == observer; });
}

void ScrollView::setContentSize(Size size) {
  if (contentSize_ == size) return;
  contentSize_ = size;
  tellObservers([this](ScrollObserver& o) { o.scrollViewContentSizeChanged(*this); });
}

void ScrollView::moveTo(Point offset) {
  Rect b = bounds();
  if (b.origin == offset) return;
  setBounds({offset, b.size});
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
  tellObservers([this](ScrollObserver& o) { o.scrollViewDidScroll(*this); });
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  auto keep = sharedView();
  catchCoast();
  if (!animated) return moveTo(offset);
  View::animate(kScrollAnimationDuration, [&] { moveTo(offset); }, [keep](bool) {
    auto* self = static_cast<ScrollView*>(keep.get());
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::touchesBegan(const Touches& touches, const Event& event) {
  if (!scrollEnabled_) return View::touchesBegan(touches, event);
  catchCoast();
  tracking_ = true;
  dragging_ = false;
  touchStart_ = touches.front()->windowLocation();
  offsetStart_ = contentOffset();
  lastMove_ = touchStart_;
  lastMoveTime_ = touches.front()->timestamp();
  moveVelocity_ = {};
}

void ScrollView::touchesMoved(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesMoved(touches, event);
  auto keep = sharedView();
  Point p = touches.front()->windowLocation();
  const Seconds now = touches.front()->timestamp();
  const Seconds dt = now - lastMoveTime_;
  // The sign is that of the offset, opposite to the finger: moving from y 300 to 290 in 0.01 s
  // gives +1000 points per second. Two events with the same timestamp give zero instead of a
  // division by zero.
  moveVelocity_ = dt > 0 ? Point{(lastMove_.x - p.x) / dt, (lastMove_.y - p.y) / dt} : Point{};
  lastMove_ = p;
  lastMoveTime_ = now;
  Point delta{p.x - touchStart_.x, p.y - touchStart_.y};
  if (!dragging_) {
    // Below the threshold the content stays still. Once it is passed, the whole distance from the
    // touch start counts, including the part held back so far.
    if (std::hypot(delta.x, delta.y) < kDragThreshold) return;
    dragging_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  }
  Point lo = minimumOffset(), hi = maximumOffset();
  // Content with no room to scroll vertically can still be pulled when it always bounces;
  // RefreshHeader::install switches that on so that short content can be refreshed.
  bool vertical = hi.y > lo.y || (bounces_ && alwaysBounceVertical_);
  Point target{hi.x > lo.x ? offsetStart_.x - delta.x : offsetStart_.x, vertical ? offsetStart_.y - delta.y : offsetStart_.y};
  // With an upper limit of 400 and a target of 440, a bouncing view moves to 420 and any other
  // stops at 400.
  Point inside = clamp(target);
  // Past an end a bouncing view follows the finger half as far.
  moveTo(bounces_ ? Point{inside.x + (target.x - inside.x) / 2, inside.y + (target.y - inside.y) / 2} : inside);
}

void ScrollView::touchesEnded(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesEnded(touches, event);
  tracking_ = false;
  if (dragging_) endDrag(touches.front()->timestamp());
}

void ScrollView::touchesCancelled(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesCancelled(touches, event);
  tracking_ = false;
  if (dragging_) endDrag(touches.front()->timestamp());
}

// The page the drag went towards: a quarter page or more moves on by the pages dragged (at
// least one), less springs back.
Point ScrollView::pageTarget(Point start, Point moved) const {
  Size page = bounds().size;
  auto axis = [](double from, double to, double size) {
    if (size <= 0) return to;
    double startPage = std::round(from / size);
    double delta = to - from;
    // With pages of 320 and a start at 320, a drag of 60 returns to 320. A drag of 100 passes the
    // quarter of 80; it rounds to zero pages, is raised to one, and ends at 640.
    if (std::fabs(delta) < size / 4) return startPage * size;
    double pages = std::max(1.0, std::round(std::fabs(delta) / size));
    return (startPage + std::copysign(pages, delta)) * size;
  };
  return clamp({axis(start.x, moved.x, page.width), axis(start.y, moved.y, page.height)});
}

Point ScrollView::releaseVelocity(Seconds liftTime) const {
  // A finger that rested before lifting leaves an old velocity behind, which must not start a
  // coast.
  if (liftTime - lastMoveTime_ > kFlickWindow) return {};
  Point lo = minimumOffset(), hi = maximumOffset();
  bool vertical = hi.y > lo.y || (bounces_ && alwaysBounceVertical_);
  return {hi.x > lo.x ? moveVelocity_.x : 0, vertical ? moveVelocity_.y : 0};
}

void ScrollView::endDrag(Seconds liftTime) {
  auto keep = sharedView();
  // Cleared before anyone is told, so that scroll callbacks caused by the handlers or by the
  // animations below do not count as dragging.
  dragging_ = false;
  auto d = delegate();
  const Point velocity = releaseVelocity(liftTime);
  // Content pulled past an end does not coast; it springs back.
  const bool coasts = !paging_ && clamp(contentOffset()) == contentOffset() && coastTarget(velocity);
  if (d) d->scrollViewDidEndDragging(*this, paging_ || coasts);
  tellObservers([this](ScrollObserver& o) { o.scrollViewDidEndDragging(*this); });
  // A handler may have moved the content since the check above, so coast works out its target
  // again and can decline, which leaves the spring-back to run.
  if (coasts && coast(velocity)) return;
  if (!paging_) {
    Point back = clamp(contentOffset());
    if (back != contentOffset()) View::animate(kScrollAnimationDuration, [&] { moveTo(back); });
    return;
  }
  Point target = pageTarget(offsetStart_, contentOffset());
  View::animate(kPageSlideDuration, 0, AnimationOption::curveEaseOut, [&] { moveTo(target); }, [keep](bool) {
    auto* self = static_cast<ScrollView*>(keep.get());
    if (auto del = self->delegate()) del->scrollViewDidEndDecelerating(*self);
  });
}

// Where a coast at `velocity` ends: on by the distance the velocity covers while it decays,
// stopping at the ends; nothing when it would not move the content a point.
std::optional<Point> ScrollView::coastTarget(Point velocity) const {
  if (std::hypot(velocity.x, velocity.y) <= kStopVelocity) return std::nullopt;
  // Speed decays as exp(k * t) with k = ln(rate) * 1000 per second, so the total distance is
  // velocity / -k. A rate of 0.998, for example, gives a reach of about 0.5, and 1000 points per
  // second carries about 500 points. The rate must lie between 0 and 1.
  const double reach = -1 / (std::log(kDecelerationRate) * 1000);  // distance per unit of velocity
  Point from = contentOffset();
  Point to = clamp({from.x + velocity.x * reach, from.y + velocity.y * reach});
  if (std::hypot(to.x - from.x, to.y - from.y) < 1) return std::nullopt;
  return to;
}

bool ScrollView::coast(Point velocity) {
  const auto target = coastTarget(velocity);
  if (!target) return false;
  const double speed = std::hypot(velocity.x, velocity.y);
  const double perMillisecond = std::log(kDecelerationRate) * 1000;
  const Point from = contentOffset();
  const Point to = *target;
  decelerating_ = true;
  coastFrom_ = from;
  coastTo_ = to;
  coastStart_ = clock().uptime();
  // Solves speed * exp(k * t) = kStopVelocity for t. coastTarget has already turned down speeds at
  // or below kStopVelocity, so both logarithms are negative and the duration is positive.
  coastDuration_ = std::log(kStopVelocity / speed) / perMillisecond;
  const unsigned generation = ++coastGeneration_;
  auto keep = sharedView();
  View::animate(coastDuration_, 0, AnimationOption::curveEaseOut | AnimationOption::allowUserInteraction,
                [&] { moveTo(to); }, [keep, generation](bool) {
                  auto* self = static_cast<ScrollView*>(keep.get());
                  // A coast that was caught, or followed by a newer one, must neither clear the
                  // newer one's flag nor report an end to the delegate.
                  if (self->coastGeneration_ != generation) return;
                  self->decelerating_ = false;
                  if (auto del = self->delegate()) del->scrollViewDidEndDecelerating(*self);
                });
  return true;
}

// A touch during a coast stops the content where it shows now.
void ScrollView::catchCoast() {
  if (!decelerating_) return;
  decelerating_ = false;
  ++coastGeneration_;
  // The bounds already hold the coast's end point, so the position on screen is recomputed from
  // the elapsed time with the ease-out curve the animation uses. A progress of 0.5 between 100 and
  // 300 stops the content at 200.
  const double t = coastDuration_ > 0 ? std::clamp((clock().uptime() - coastStart_) / coastDuration_, 0.0, 1.0) : 1;
  const double progress = easedProgress(t, TimingCurve::easeOut, std::nullopt, coastDuration_);
  layer()->removeAnimation("bounds");
  moveTo({coastFrom_.x + (coastTo_.x - coastFrom_.x) * progress, coastFrom_.y + (coastTo_.y - coastFrom_.y) * progress});
}

}  // namespace platform
