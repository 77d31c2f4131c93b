#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

Point ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumOffset() const {
  Size b = bounds().size;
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
  if (!animated) return moveTo(offset);
  View::animate(kScrollAnimationDuration, [&] { moveTo(offset); }, [keep](bool) {
    auto* self = static_cast<ScrollView*>(keep.get());
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::touchesBegan(const Touches& touches, const Event& event) {
  if (!scrollEnabled_) return View::touchesBegan(touches, event);
  tracking_ = true;
  dragging_ = false;
  touchStart_ = touches.front()->windowLocation();
  offsetStart_ = contentOffset();
}

void ScrollView::touchesMoved(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesMoved(touches, event);
  auto keep = sharedView();
  Point p = touches.front()->windowLocation();
  Point delta{p.x - touchStart_.x, p.y - touchStart_.y};
  if (!dragging_) {
    if (std::hypot(delta.x, delta.y) < kDragThreshold) return;
    dragging_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  }
  Point lo = minimumOffset(), hi = maximumOffset();
  bool vertical = hi.y > lo.y || (bounces_ && alwaysBounceVertical_);
  Point target{hi.x > lo.x ? offsetStart_.x - delta.x : offsetStart_.x, vertical ? offsetStart_.y - delta.y : offsetStart_.y};
  Point inside = clamp(target);
  // Past an end a bouncing view follows the finger half as far.
  moveTo(bounces_ ? Point{inside.x + (target.x - inside.x) / 2, inside.y + (target.y - inside.y) / 2} : inside);
}

void ScrollView::touchesEnded(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesEnded(touches, event);
  tracking_ = false;
  if (dragging_) endDrag();
}

void ScrollView::touchesCancelled(const Touches& touches, const Event& event) {
  if (!tracking_) return View::touchesCancelled(touches, event);
  tracking_ = false;
  if (dragging_) endDrag();
}

// The page the drag went towards: a quarter page or more moves on by the pages dragged (at
// least one), less springs back.
Point ScrollView::pageTarget(Point start, Point moved) const {
  Size page = bounds().size;
  auto axis = [](double from, double to, double size) {
    if (size <= 0) return to;
    double startPage = std::round(from / size);
    double delta = to - from;
    if (std::fabs(delta) < size / 4) return startPage * size;
    double pages = std::max(1.0, std::round(std::fabs(delta) / size));
    return (startPage + std::copysign(pages, delta)) * size;
  };
  return clamp({axis(start.x, moved.x, page.width), axis(start.y, moved.y, page.height)});
}

void ScrollView::endDrag() {
  auto keep = sharedView();
  dragging_ = false;
  auto d = delegate();
  if (d) d->scrollViewDidEndDragging(*this, paging_);
  tellObservers([this](ScrollObserver& o) { o.scrollViewDidEndDragging(*this); });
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

}  // namespace platform
