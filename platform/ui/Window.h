#pragma once
// A window: the root of a view tree on the screen. A new window is hidden; showing it puts it in
// the application's window list. It delivers touches: hit-testing finds the view under the
// finger, gesture recognizers of that view and its ancestors see the touch too.
#include <memory>

#include "platform/ui/View.h"

namespace platform {

class ViewController;

using WindowLevel = double;
inline constexpr WindowLevel kWindowLevelNormal = 0;
inline constexpr WindowLevel kWindowLevelStatusBar = 1000;
inline constexpr WindowLevel kWindowLevelAlert = 2000;

class Window : public View {
 public:
  explicit Window(const Rect& frame = {});
  ~Window() override;

  void setHidden(bool hidden) override;
  WindowLevel windowLevel() const { return level_; }
  void setWindowLevel(WindowLevel level) { level_ = level; }

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Puts the controller's view in the window, filling it.
  void setRootViewController(const std::shared_ptr<ViewController>& controller);

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  EdgeInsets safeAreaInsets() const override;

  // Touch delivery (one finger), in window coordinates.
  void sendTouch(TouchPhase phase, Point location);

 private:
  struct Tracking;
  void deliver(TouchPhase phase, Point location);
  std::shared_ptr<ViewController> root_;
  WindowLevel level_ = kWindowLevelNormal;
  std::unique_ptr<Tracking> tracking_;
};

}  // namespace platform
