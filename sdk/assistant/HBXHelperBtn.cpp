/*
 * Turns touches on the floating button into a drag, a snap to an edge, or a tap. A touch runs
 * through touchesBegan and touchesMoved to endDo on a release inside; endDo sends a dragged button
 * through checkingDirection and startAnimation, and takes an undragged release as a tap whose
 * effect depends on status_. Positions are judged by the button's center against the window size
 * read once in init. Setting kActive is also what pulls a button off an edge line, so status and
 * position change together.
 */
#include "sdk/assistant/HBXHelperBtn.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Window.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/HBXWindowManager.h"

namespace keltar {

namespace {

constexpr double kSize = 60;
constexpr double kHalf = 30;
// How far a parked button slides in, and how far from an edge a drop still snaps.
constexpr double kInset = 50;
// A finger must leave this circle around the center before the button follows it.
constexpr double kDragGate = 30;
constexpr double kPointsPerSecond = 600;
constexpr platform::Seconds kParkDuration = 0.1;

double distanceBetween(platform::Point a, platform::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

struct HBXHelperBtn::Holder {
  // init() waits until make_shared has returned because it hands out shared pointers to the
  // button, which cannot be had inside the constructor.
  Holder() : button(std::make_shared<HBXHelperBtn>(Token{})) { button->init(); }
  std::shared_ptr<HBXHelperBtn> button;
};

std::shared_ptr<HBXHelperBtn> HBXHelperBtn::shared() { return platform::processSingleton<Holder>().button; }

void HBXHelperBtn::show() { shared()->setHidden(false); }

void HBXHelperBtn::hide() { shared()->setHidden(true); }

HBXHelperBtn::HBXHelperBtn(Token) {}

void HBXHelperBtn::init() {
  const auto window = HBXWindowManager::topWindow();
  if (window) {
    keyWindowWidth_ = window->frame().size.width;
    keyWindowHeight_ = window->frame().size.height;
  }
  // The center starts on the right edge line: with a width of 390 the frame spans x 360 to 420, so
  // the center is (390, 60) and half the button is outside.
  setFrame({keyWindowWidth_ - kHalf, kHalf, kSize, kSize});
  setBackgroundImage(platform::imageNamed(getImagePath("VQ_HelpBtn_StopIcon")));
  if (window) {
    window->addSubview(sharedView());
  } else {
    platform::log(platform::LogLevel::warning, "HBXHelperBtn: no window to lay the floating button over");
  }
  setStatus(kParked);
  addTarget(sharedAs<HBXHelperBtn>(), &HBXHelperBtn::endDo, platform::ControlEvent::touchUpInside);
  recordScreenStatus();
}

void HBXHelperBtn::setStatus(std::int32_t status) {
  status_ = status;
  moveWhenTouchToChangesStatus();
}

void HBXHelperBtn::recordScreenStatus() {
  screenFlag_ = keyWindowHeight_ > keyWindowWidth_ ? 1 : 0;
  moveWhenTouchToChangesStatus();
}

// Each test sees the center as the one before left it, so a corner comes back on both axes.
void HBXHelperBtn::moveWhenTouchToChangesStatus() {
  // A parked button has to stay on its line, so only an active one moves. The exact comparisons
  // suffice because parking sets the coordinate to 0 or to the stored size itself. With a width of
  // 390, a center at x 390 goes to 340; a corner at (0, 0) goes to (50, 0) and then to (50, 50).
  if (status_ != kActive) return;
  const double w = keyWindowWidth_;
  const double h = keyWindowHeight_;
  if (center().x == 0) starMoveToCenter({kInset, center().y});
  if (center().x == w) starMoveToCenter({w - kInset, center().y});
  if (center().y == h) starMoveToCenter({center().x, h - kInset});
  if (center().y == 0) starMoveToCenter({center().x, kInset});
}

void HBXHelperBtn::starMoveToCenter(platform::Point point) {
  const float distance = static_cast<float>(distanceBetween(center(), point));
  // The duration grows with the distance, so the speed stays the same: 50 points take about 0.083
  // s.
  View::animate(static_cast<double>(distance) / kPointsPerSecond,
                [self = sharedAs<HBXHelperBtn>(), point] { self->setCenter(point); });
}

// Every touch starts with the gate closed, also one that ended outside the button or was
// cancelled without a release.
void HBXHelperBtn::touchesBegan(const platform::Touches& touches, const platform::Event& event) {
  touchCount_ = 0;
  Button::touchesBegan(touches, event);
}

void HBXHelperBtn::touchesMoved(const platform::Touches& touches, const platform::Event&) {
  if (touches.empty()) return;
  const auto& touch = touches.front();
  // Taken in the superview's coordinates, the ones center() uses, so the two can be compared and
  // the point can become the new center.
  const platform::Point p = touch->locationIn(superview().get());
  // touchCount_ is a stage, not a tally: 0 is a fresh touch, 1 waits for the finger to get 30
  // points from the center, 2 follows it until the touch ends.
  if (touchCount_ == 0) {
    touchCount_ = 1;
    return;
  }
  if (touchCount_ == 1) {
    if (distanceBetween(p, center()) < kDragGate) return;
    touchCount_ = 2;
  }
  if (touch->view().get() != this) return;
  isMoving_ = true;
  btnAnimations_ = kEdgeNone;
  starMoveToCenter(p);
}

void HBXHelperBtn::endDo() {
  touchCount_ = 0;
  recordScreenStatus();
  // Tested before the status, so that letting go after a drag does not also open the user center
  // or slide the button in.
  if (isMoving_) {
    isMoving_ = false;
    btnAnimations_ = checkingDirection();
    startAnimation(btnAnimations_);
    return;
  }
  if (status_ == kActive) {
    doShowHelperVC();
  } else {
    setStatus(kActive);
  }
}

// Near a corner the closer edge wins, and a tie goes to the left or right edge. In a 390 by 844
// window a center at (370, 830) is 20 from the right and 14 from the bottom, so it snaps to the
// bottom. A distance of exactly 50 snaps left or right, but not to the top or bottom.
std::int32_t HBXHelperBtn::checkingDirection() const {
  const platform::Point c = center();
  const float dR = static_cast<float>(keyWindowWidth_ - c.x);
  const float dB = static_cast<float>(keyWindowHeight_ - c.y);
  if (dR <= kInset) {
    if (dB < dR) return kEdgeBottom;
    return c.y < dR ? kEdgeTop : kEdgeRight;
  }
  if (c.x <= kInset) {
    if (c.y < c.x) return kEdgeTop;
    return c.x > dB ? kEdgeBottom : kEdgeLeft;
  }
  if (dB < kInset) return kEdgeBottom;
  return c.y < kInset ? kEdgeTop : kEdgeNone;
}

void HBXHelperBtn::startAnimation(std::int32_t edge) {
  if (edge == kEdgeNone) {
    setStatus(kActive);
    return;
  }
  setStatus(kParked);
  View::beginAnimations();
  View::setAnimationDuration(kParkDuration);
  const platform::Point c = center();
  const auto key = platform::Application::shared().keyWindow();
  const bool homeIndicator = key && key->safeAreaInsets().bottom > 0;
  switch (edge) {
    case kEdgeLeft:
      // Two drops stay 50 points inside and active instead of parking: the left edge when the
      // window is not taller than wide and has a bottom safe area, and the top edge when it is
      // taller than wide.
      if (homeIndicator && screenFlag_ == 0) {
        setCenter({kInset, c.y});
        setStatus(kActive);
      } else {
        setCenter({0, c.y});
      }
      break;
    case kEdgeTop:
      if (screenFlag_ == 1) {
        setCenter({c.x, kInset});
        btnAnimations_ = kEdgeNone;
        setStatus(kActive);
      } else {
        setCenter({c.x, 0});
      }
      break;
    case kEdgeRight: setCenter({keyWindowWidth_, c.y}); break;
    case kEdgeBottom: setCenter({c.x, keyWindowHeight_}); break;
    default: break;
  }
  View::commitAnimations();
}

}  // namespace keltar
