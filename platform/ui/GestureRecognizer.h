#pragma once
// Gesture recognizers watch the touches of their view and its subviews. A tap recognizer fires
// its actions when a touch ends within 10 points of where it began; by default the view under
// the finger then gets a cancellation instead of the touch's end.
#include <functional>
#include <memory>

#include "platform/ui/BindWeak.h"
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;

enum class GestureState { possible, began, changed, ended, cancelled, failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  virtual ~GestureRecognizer() = default;

  void addAction(Action action) { actions_.push_back(std::move(action)); }
  // Runs `method` on `target` while the target lives.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&)) {
    addAction(bindWeak(target, method));
  }

  std::shared_ptr<View> view() const { return view_.lock(); }
  void setView(const std::shared_ptr<View>& view) { view_ = view; }
  GestureState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
  // Asked when a touch begins; a gesture it refuses fails at once.
  void setShouldBegin(std::function<bool(GestureRecognizer&)> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }
  // Where the gesture is, in `view`'s coordinates.
  Point locationIn(const View* view) const;

  // Called by the window for every phase of a touch it watches; true when the gesture was
  // recognized now and the view's touch is to be cancelled.
  bool handle(TouchPhase phase, const Touches& touches, const Event& event);
  // Runs the actions once after a recognition, then gets ready for the next gesture.
  void fireIfRecognized();

 protected:
  virtual void began(const Touch& touch) = 0;
  virtual void moved(const Touch& touch) = 0;
  virtual void ended(const Touch& touch) = 0;
  void setState(GestureState state) { state_ = state; }

 private:
  std::vector<Action> actions_;
  std::weak_ptr<View> view_;
  GestureState state_ = GestureState::possible;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  std::shared_ptr<Touch> touch_;
  std::function<bool(GestureRecognizer&)> shouldBegin_;
};

// With more than one tap required, the taps count while each begins within kMaximumTapInterval
// of the previous one's end and within kMaximumTapDistance of the first; the recognizer fires at
// the end of the last one (the taps before it reach the view as usual).
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kAllowableMovement = 10;
  static constexpr Seconds kMaximumTapInterval = 0.35;
  static constexpr double kMaximumTapDistance = 45;

  int numberOfTapsRequired() const { return tapsRequired_; }
  // At least 1.
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }

 protected:
  void began(const Touch& touch) override;
  void moved(const Touch& touch) override;
  void ended(const Touch& touch) override;

 private:
  Point start_;
  Point firstTap_;
  Seconds lastTapEnd_ = 0;
  int taps_ = 0;
  int tapsRequired_ = 1;
};

// A swipe from the left edge: the touch begins within 20 points of the view's left edge and ends
// at least a third of the view's width further right.
class ScreenEdgePanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kEdge = 20;

 protected:
  void began(const Touch& touch) override;
  void moved(const Touch& touch) override;
  void ended(const Touch& touch) override;

 private:
  Point start_;
};

}  // namespace platform
