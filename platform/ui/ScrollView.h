#pragma once
// A scroll view: shows the part of its content that its bounds origin (the content offset) points
// at. A finger dragging on it (or on a subview that passes its touches on, like a label) scrolls
// it once it has moved 10 points; past the ends it moves half as far when it bounces, and slides
// back over 0.3 s when the finger lifts. With paging, lifting the finger slides to the page the
// drag went towards (a quarter page is enough), over 0.3 s, then the delegate hears it has ended
// decelerating. Without paging, a drag whose finger is still moving when it lifts coasts on:
// the content slows down at the deceleration rate (per millisecond) until it is nearly still or
// reaches an end, then the delegate hears it has ended decelerating; a new touch catches it where
// it shows. Controls inside keep their own touches.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// Parts of a scroll view that follow its scrolling besides its delegate (refresh controls).
class ScrollObserver {
 public:
  virtual ~ScrollObserver() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&) {}
  virtual void scrollViewContentSizeChanged(ScrollView&) {}
};

class ScrollView : public View {
 public:
  static constexpr Seconds kPageSlideDuration = 0.3;
  static constexpr Seconds kScrollAnimationDuration = 0.3;
  static constexpr double kDragThreshold = 10;
  static constexpr double kDecelerationRate = 0.998;
  // Slower than this (points per second) the content stops.
  static constexpr double kStopVelocity = 5;
  // A finger held still this long before lifting throws nothing.
  static constexpr Seconds kFlickWindow = 0.1;

  explicit ScrollView(const Rect& frame = {});

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(const EdgeInsets& inset) { inset_ = inset; }
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool paging) { paging_ = paging; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  // Lets a drag move the content vertically even when it fits (a pull-down header needs it).
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  void addObserver(const std::shared_ptr<ScrollObserver>& observer) { observers_.push_back(observer); }
  void removeObserver(const ScrollObserver* observer);
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

  // The offsets the content can take.
  Point minimumOffset() const;
  Point maximumOffset() const;

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;

 private:
  Point clamp(Point offset) const;
  Point pageTarget(Point start, Point moved) const;
  void moveTo(Point offset);
  void endDrag(Seconds liftTime);
  // Points per second of the offset when the finger lifted at `liftTime` (0 on a still finger).
  Point releaseVelocity(Seconds liftTime) const;
  std::optional<Point> coastTarget(Point velocity) const;
  bool coast(Point velocity);
  void catchCoast();

  Size contentSize_;
  EdgeInsets inset_;
  bool paging_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool scrollEnabled_ = true;
  bool showsHorizontal_ = true;
  bool showsVertical_ = true;
  bool tracking_ = false;
  bool dragging_ = false;
  Point touchStart_;
  Point offsetStart_;
  // The last two finger moves, for the velocity at the lift.
  Point lastMove_;
  Seconds lastMoveTime_ = 0;
  Point moveVelocity_;
  // A coast in flight: from, to, start and length on the clock; the generation cancels its end.
  bool decelerating_ = false;
  Point coastFrom_;
  Point coastTo_;
  Seconds coastStart_ = 0;
  Seconds coastDuration_ = 0;
  unsigned coastGeneration_ = 0;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::vector<std::weak_ptr<ScrollObserver>> observers_;

  template <class F>
  void tellObservers(F f);
};

}  // namespace platform
