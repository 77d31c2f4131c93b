#pragma once
// A navigation controller: a stack of controllers under a navigation bar. Pushing slides the new
// screen in from the right over 0.35 s when animated, popping slides it out; a screen's view is
// in the hierarchy only while it is on top (so it appears and disappears with it).
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController : public ViewController {
 public:
  static constexpr Seconds kTransitionDuration = 0.35;
  NavigationController() = default;
  // A navigation controller with `root` pushed, not animated.
  static std::shared_ptr<NavigationController> withRoot(const std::shared_ptr<ViewController>& root);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // The popped controller (null when only the root is left).
  virtual std::shared_ptr<ViewController> popViewController(bool animated);
  void popToRootViewController(bool animated);

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // The swipe from the left edge that pops the top screen; by default it begins only while more
  // than one screen is on the stack and no transition runs (setShouldBegin replaces that).
  std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();
  // True while a push or pop slides.
  bool isTransitioning() const { return transitioning_ > 0; }

  void loadView() override;

 private:
  class Container;
  Rect contentFrame() const;
  void showTop();
  void slide(const std::shared_ptr<View>& in, const std::shared_ptr<View>& out, bool forward, bool animated);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<GestureRecognizer> popGesture_;
  bool barHidden_ = false;
  int transitioning_ = 0;
};

}  // namespace platform
