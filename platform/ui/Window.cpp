/*
 * Shows and hides a window, hosts a root controller's view in it, and delivers single-finger
 * touches. The application is told when a window is shown or made key, and hiding ends editing.
 * sendTouch lays out the tree and hands over to deliver, which hit-tests only when a touch begins.
 * The view and recognizers found then stay in tracking_ and get the later phases until the touch
 * ends or is cancelled.
 */
#include "platform/ui/Window.h"

#include "platform/dispatch/MainLoopProfile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

// The touch in progress and the recognizers that watch it.
struct Window::Tracking {
  std::shared_ptr<Touch> touch;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
};

// Calls the base version by name: the override here needs a shared owner, which doesn't exist
// until construction is over.
Window::Window(const Rect& frame) : View(frame) { View::setHidden(true); }

Window::~Window() = default;

void Window::setHidden(bool hidden) {
  // Repeated calls stop here, so the application hears nothing new and editing isn't ended again.
  if (hidden == isHidden()) return;
  View::setHidden(hidden);
  auto self = sharedAs<Window>();
  if (!hidden) Application::shared().windowShown(self);
  if (hidden) endEditing(true);
  refreshAppearance();
  if (!hidden) setNeedsLayout();
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
  if (root_ == controller) return;
  auto old = root_;
  root_ = controller;
  // The old view is removed only if it is loaded and still directly in this window; one that has
  // moved elsewhere is left alone.
  if (old && old->isViewLoaded() && old->view()->superview().get() == this) old->view()->removeFromSuperview();
  if (!controller) return;
  auto view = controller->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  addSubview(view);
}

void Window::makeKeyAndVisible() {
  makeKeyWindow();
  setHidden(false);
}

void Window::makeKeyWindow() {
  auto self = sharedAs<Window>();
  // Reported even while the window is hidden, so the application knows it before it is asked to
  // make it key.
  Application::shared().windowShown(self);
  Application::shared().makeKey(self);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

EdgeInsets Window::safeAreaInsets() const {
  Rect screen = Screen::main().bounds();
  EdgeInsets s = Screen::main().safeAreaInsets();
  Rect f = frame();
  // Each inset shrinks by the window's distance from that screen edge. With a top inset of 44, a
  // window at y 20 gets 24 and one at y 100 gets 0; one starting above the screen still gets 44,
  // not more.
  auto part = [](double inset, double distance) { return std::max(0.0, inset - std::max(0.0, distance)); };
  return {part(s.top, f.minY() - screen.minY()), part(s.left, f.minX() - screen.minX()),
          part(s.bottom, screen.maxY() - f.maxY()), part(s.right, screen.maxX() - f.maxX())};
}

void Window::sendTouch(TouchPhase phase, Point location) {
  // A touch is an event of the main loop's, delivered outside its queue.
  static const TaskOrigin began = TaskOrigin::named("touch began", TaskOrigin::Kind::event);
  static const TaskOrigin ended = TaskOrigin::named("touch ended", TaskOrigin::Kind::event);
  static const TaskOrigin other = TaskOrigin::named("touch moved or cancelled", TaskOrigin::Kind::event);
  ProfiledEvent timing(phase == TouchPhase::began ? began : phase == TouchPhase::ended ? ended : other);
  // A touch handler may drop the last outside reference to the window, so this one holds it until
  // delivery is over.
  auto keep = shared_from_this();
  // Pending layout is done first so that hit-testing uses current frames.
  layoutIfNeeded();
  deliver(phase, location);
}

// Recognizers of the hit view and its ancestors; a control keeps its touches from the
// recognizers of the views around it.
static std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& hit) {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  auto* control = dynamic_cast<Control*>(hit.get());
  // Only the hit view itself is tested, and a disabled control shields nothing: its ancestors'
  // recognizers then watch the touch as well.
  bool shielded = control && control->isEnabled();
  for (auto v = hit; v; v = v->superview()) {
    if (shielded && v != hit) break;
    for (const auto& r : v->gestureRecognizers()) {
      if (r->isEnabled()) out.push_back(r);
    }
  }
  return out;
}

void Window::deliver(TouchPhase phase, Point location) {
  Seconds now = clock().uptime();
  if (phase == TouchPhase::began) {
    auto hit = hitTest(location);
    tracking_ = std::make_unique<Tracking>();
    tracking_->touch = std::make_shared<Touch>(sharedAs<Window>(), hit, location, now);
    tracking_->recognizers = recognizersFor(hit);
  } else if (!tracking_) {
    // A move or end with no touch in progress is dropped.
    return;
  } else {
    tracking_->touch->update(phase, location, now);
  }
  // At the last phase the state moves into a local, so tracking_ is already empty when handlers
  // run, while t stays valid to the end of this method.
  auto tracking = phase == TouchPhase::ended || phase == TouchPhase::cancelled ? std::move(tracking_) : nullptr;
  Tracking& t = tracking ? *tracking : *tracking_;
  Touches touches{t.touch};
  Event event{touches, now};
  bool cancelView = false;
  // handle stands on the left of the || so that each recognizer sees the touch, even after an
  // earlier one has asked to cancel the view's.
  for (const auto& r : t.recognizers) cancelView = r->handle(phase, touches, event) || cancelView;
  auto view = t.touch->view();
  if (!view) return;
  switch (phase) {
    case TouchPhase::began: view->touchesBegan(touches, event); break;
    case TouchPhase::moved: view->touchesMoved(touches, event); break;
    case TouchPhase::ended:
      // A recognizer's claim takes effect only here: the view is told its touch was cancelled
      // instead of ended, so a tap doesn't also count as a touch on the view.
      if (cancelView) view->touchesCancelled(touches, event); else view->touchesEnded(touches, event);
      break;
    case TouchPhase::cancelled: view->touchesCancelled(touches, event); break;
    case TouchPhase::stationary: break;
  }
  // Recognized gestures fire after the view has had its own callback for this phase.
  for (const auto& r : t.recognizers) r->fireIfRecognized();
}

}  // namespace platform
