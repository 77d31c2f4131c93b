#pragma once
// A view controller: owns a root view (loaded on first use: loadView, then viewDidLoad), hears
// when that view comes on screen or leaves it (a view in a visible window), keeps child
// controllers and presents others full screen. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace platform {

enum class ModalPresentationStyle { fullScreen, overFullScreen };

// Interface orientations under the platform's numbers, and masks of them.
enum class InterfaceOrientation { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };
using InterfaceOrientationMask = std::uint32_t;
namespace InterfaceOrientations {
inline constexpr InterfaceOrientationMask portrait = 1u << 1;
inline constexpr InterfaceOrientationMask portraitUpsideDown = 1u << 2;
inline constexpr InterfaceOrientationMask landscapeRight = 1u << 3;
inline constexpr InterfaceOrientationMask landscapeLeft = 1u << 4;
inline constexpr InterfaceOrientationMask landscape = landscapeLeft | landscapeRight;
inline constexpr InterfaceOrientationMask all = portrait | portraitUpsideDown | landscape;
inline constexpr InterfaceOrientationMask allButUpsideDown = portrait | landscape;
}  // namespace InterfaceOrientations
enum class ModalTransitionStyle { coverVertical, crossDissolve };

class NavigationController;

class ViewController : public Responder {
 public:
  ViewController() = default;
  ~ViewController() override;

  std::shared_ptr<ViewController> sharedController() { return sharedAs<ViewController>(); }

  // --- The view ------------------------------------------------------------------------------
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(const std::shared_ptr<View>& view);
  // Makes the root view; the base takes the view a layout file gave, or makes a plain view of the
  // main screen's bounds.
  virtual void loadView();
  // The root view a layout file describes, used when the view loads.
  void setViewFromLayout(std::shared_ptr<View> view) { layoutView_ = std::move(view); }
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  // Around each layout of the root view.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  // True from viewWillAppear until viewWillDisappear.
  bool isOnScreen() const { return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared; }
  // Transitions (a push, pop, present or dismiss slide) split the appearance callbacks: the
  // will-callback runs at the beginning, the did-callback at the end; meanwhile the view's coming
  // into or leaving the window changes nothing. Ending one reconciles with where the view is.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  const std::string& title() const { return title_; }
  // Also the navigation item's title.
  virtual void setTitle(const std::string& title);
  std::shared_ptr<NavigationItem> navigationItem();
  // The nearest navigation controller among the parents.
  std::shared_ptr<NavigationController> navigationController() const;
  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }
  virtual bool shouldAutorotate() const { return true; }
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const { return InterfaceOrientations::allButUpsideDown; }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const { return InterfaceOrientation::portrait; }
  // The class name without namespaces (snapshots and logs name screens by it).
  std::string className() const;

  // --- Children ------------------------------------------------------------------------------
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Adds a child (calls willMoveToParentViewController); the caller adds its view and then calls
  // didMoveToParentViewController.
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  // Removes from the parent (calls didMoveToParentViewController with null).
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
  virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

  // --- Presentation --------------------------------------------------------------------------
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  // Covers this controller's window with `controller`'s view (over 0.3 s when animated: sliding
  // up, or fading in for a cross dissolve); the completion runs when it is in place. A full-screen
  // presentation then takes the covered screen (the view of the presenter's outermost parent)
  // out of the window, so it disappears, and puts it back when the presented one is dismissed. Refused (logged) while another
  // controller is presented here or when this controller's view is in no window.
  void present(const std::shared_ptr<ViewController>& controller, bool animated, std::function<void()> completion = {});
  // Dismisses what this controller presents, or this controller (or the parent that is
  // presented, for a screen in a presented navigation stack).
  void dismiss(bool animated, std::function<void()> completion = {});

  std::shared_ptr<Responder> nextResponder() const override;

  // Called by views when the root view may have come on screen or left it.
  void updateAppearance();

 private:
  // The screen a full-screen presentation takes away: the presenter's outermost parent.
  std::shared_ptr<ViewController> coveredScreen() const;
  void coverPresenter();
  void uncoverPresenter();
  std::shared_ptr<View> view_;
  std::shared_ptr<View> layoutView_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  bool hidesBottomBar_ = false;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  struct Covered {
    std::shared_ptr<View> view;
    std::weak_ptr<View> parent;
    std::size_t index = 0;
  };
  Covered covered_;  // on the presented controller: the screen it took away
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
  enum class Appearance { disappeared, appearing, appeared, disappearing };
  Appearance appearance_ = Appearance::disappeared;
  bool inTransition_ = false;
  bool transitionAnimated_ = false;
  bool loading_ = false;
};

}  // namespace platform
