#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <array>

#include "platform/ui/BindWeak.h"
#include "platform/ui/Screen.h"

namespace platform {

// The navigation controller's view: it lays out the bar and the top screen.
class NavigationController::Container : public View {
 public:
  Container(const Rect& frame, std::weak_ptr<NavigationController> owner) : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    auto owner = owner_.lock();
    if (!owner || !owner->bar_) return;
    // The bar also covers the safe area above its 44-point row, and NavigationBar puts that row at
    // its bottom edge.
    double top = safeAreaInsets().top;
    owner->bar_->setFrame({0, 0, bounds().size.width, top + NavigationBar::kHeight});
    owner->bar_->setHidden(owner->barHidden_);
    // A sliding screen carries a transform, so its frame is left until the slide's completion asks
    // for layout again.
    if (auto topController = owner->topViewController(); topController && !owner->isTransitioning()) {
      topController->view()->setFrame(owner->contentFrame());
    }
  }

 private:
  std::weak_ptr<NavigationController> owner_;
};

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
  auto nav = std::make_shared<NavigationController>();
  nav->pushViewController(root, false);
  return nav;
}

void NavigationController::loadView() {
  auto container = std::make_shared<Container>(Screen::main().bounds(), weakThis<NavigationController>());
  container->setBackgroundColor(Color::white(1));
  setView(container);
  container->addSubview(navigationBar());
  container->addGestureRecognizer(interactivePopGestureRecognizer());
  if (auto top = topViewController()) {
    top->view()->setFrame(contentFrame());
    container->insertSubview(top->view(), 0);
  }
  showTop();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) bar_ = std::make_shared<NavigationBar>();
  return bar_;
}

Rect NavigationController::contentFrame() const {
  auto self = const_cast<NavigationController*>(this)->view();
  Rect b = self->bounds();
  // With a safe-area top of 47 and a height of 844, the content starts at 91 and is 753 high; with
  // the bar hidden it takes the full bounds.
  double top = barHidden_ ? 0 : self->safeAreaInsets().top + NavigationBar::kHeight;
  return {0, top, b.size.width, b.size.height - top};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (isViewLoaded()) view()->setNeedsLayout();
}

std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_) {
    popGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>();
    popGesture_->setShouldBegin(bindWeak(this, [](NavigationController& nav) {
      return nav.stack_.size() > 1 && !nav.isTransitioning();
    }));
    popGesture_->addAction(bindWeak(this, &NavigationController::popViewController, true));
  }
  return popGesture_;
}

// Puts the top item in the bar, with a back button for a stack deeper than one.
void NavigationController::showTop() {
  auto top = topViewController();
  if (!top || !bar_) return;
  auto item = top->navigationItem();
  for (const auto& c : stack_) c->navigationItem()->setOnChange(nullptr);
  std::function<void()> back;
  if (stack_.size() > 1) back = bindWeak(this, &NavigationController::popViewController, true);
  bar_->show(item, back);
  item->setOnChange(bindWeak(this, &NavigationController::showTop));
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  // A controller may be in the stack only once; pushing null or a duplicate does nothing.
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  auto old = topViewController();
  addChildViewController(controller);
  stack_.push_back(controller);
  controller->didMoveToParentViewController(this);
  if (!isViewLoaded()) return;
  showTop();
  slide(controller->view(), old ? old->view() : nullptr, true, animated && old);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root is never popped, so the stack keeps a top for the code below.
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  stack_.pop_back();
  popped->willMoveToParentViewController(nullptr);
  if (isViewLoaded()) {
    showTop();
    slide(topViewController()->view(), popped->view(), false, animated);
  }
  // Runs at once even when animated; slide() keeps the popped controller alive until its animation
  // ends.
  popped->removeFromParentViewController();
  return popped;
}

void NavigationController::popToRootViewController(bool animated) {
  // Drops the screens between root and top without animation. From [A, B, C, D] it removes C, then
  // B, and the single pop below slides from D to A.
  while (stack_.size() > 2) {
    auto middle = stack_[stack_.size() - 2];
    stack_.erase(stack_.end() - 2);
    middle->willMoveToParentViewController(nullptr);
    middle->removeFromParentViewController();
  }
  popViewController(animated);
}

// The incoming screen joins the hierarchy at once; the outgoing one leaves when the slide ends.
void NavigationController::slide(const std::shared_ptr<View>& in, const std::shared_ptr<View>& out, bool forward,
                                 bool animated) {
  Rect frame = contentFrame();
  double width = frame.size.width;
  in->setFrame(frame);
  // On screen, an animated slide appears the incoming screen and disappears the outgoing one
  // from its start to its end.
  if (animated && out && isOnScreen()) {
    if (auto controller = in->viewController()) controller->beginAppearanceTransition(true, true);
    if (auto controller = out->viewController()) controller->beginAppearanceTransition(false, true);
  }
  // Screens lie below the bar, so its shadow line shows over an opaque screen.
  if (!forward && out) view()->insertSubviewBelow(in, out.get());
  else if (bar_ && bar_->superview().get() == view().get()) view()->insertSubviewBelow(in, bar_.get());
  else view()->addSubview(in);
  if (!animated || !out) {
    if (out) out->removeFromSuperview();
    return;
  }
  ++transitioning_;
  in->setTransform(Transform::translation(forward ? width : -width / 3, 0));
  auto self = sharedAs<NavigationController>();
  // Both controllers are held until the slide ends, so that a popped one nobody else keeps still
  // hears that it disappeared.
  std::array controllers{in->viewController(), out->viewController()};
  View::animate(kTransitionDuration, 0, AnimationOption::curveEaseInOut, [&] {
    in->setTransform(Transform::identity());
    out->setTransform(Transform::translation(forward ? -width / 3 : width, 0));
  }, [self, in, out, controllers](bool) {
    --self->transitioning_;
    out->removeFromSuperview();
    out->setTransform(Transform::identity());
    self->view()->setNeedsLayout();
    for (const auto& controller : controllers) {
      if (controller) controller->endAppearanceTransition();
    }
  });
}

}  // namespace platform
