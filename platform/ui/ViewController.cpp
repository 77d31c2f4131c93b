/*
 * Runs the life of a screen: it loads the root view on demand, turns window changes into
 * appearance callbacks, and slides or fades one controller over another. The callbacks are reached
 * by two routes. updateAppearance compares where the view is with appearance_ and runs a begin and
 * end pair at once, while an animated present or dismiss begins the transition before it touches
 * the view tree and ends it when the animation completes. Between begin and end, inTransition_
 * keeps updateAppearance quiet. Links up (parent_, presenting_) are weak and links down
 * (children_, presented_) are shared, so the two directions don't keep each other alive.
 */
#include "platform/ui/ViewController.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr Seconds kPresentationDuration = 0.3;
}  // namespace

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
  // loading_ stops a loadView that asks for view() from starting a second load; such an inner call
  // gets whatever view_ holds so far, which may be null.
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    // An override of loadView may set no view. A plain one then steps in, so viewDidLoad and the
    // caller still have a view to work with.
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
  // The old view's back link is cleared before the new view is linked, so a replaced view no
  // longer names this controller.
  if (view_) view_->setViewController(nullptr);
  view_ = view;
  if (view_) view_->setViewController(sharedController());
}

void ViewController::loadView() {
  if (layoutView_) {
    setView(std::move(layoutView_));
    return;
  }
  auto root = std::make_shared<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::clear());
  setView(root);
}

std::string ViewController::className() const {
  // The class is polymorphic, so typeid gives the most derived type even though this method is in
  // the base.
  const char* raw = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  // If demangling fails, the raw name is used. The demangled buffer comes from malloc, so it is
  // copied here and then freed; freeing null is harmless. "platform::NavigationController" ends up
  // as "NavigationController".
  std::string name = status == 0 && demangled ? demangled : raw;
  std::free(demangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  navigationItem()->setTitle(title);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
  return navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The walk starts at the parent, so a navigation controller asked for its own gets an outer one
  // or null, not itself.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  // Null, this controller itself and a child already held here are ignored, so adding twice
  // neither duplicates the entry nor repeats the callbacks.
  if (!child || child.get() == this || child->parentViewController().get() == this) return;
  // A child of another parent leaves it first, and so hears didMove with null before willMove with
  // this controller.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = sharedController();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last shared reference; without this one, the erase could
  // destroy the object in the middle of its own method.
  auto keep = sharedController();
  std::erase(parent->children_, keep);
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
  if (view_) {
    // The chain leaves through the root view's superview. Only a controller whose view is not
    // loaded or has no superview passes on to its presenter.
    if (auto super = view_->superview()) return super;
  }
  return presenting_.lock();
}

void ViewController::updateAppearance() {
  if (inTransition_) return;
  auto keep = sharedController();
  // Reads view_ directly, because view() would load the view merely to find out that it is not on
  // screen.
  auto window = view_ ? view_->window() : nullptr;
  bool visible = window && !window->isHidden();
  if (visible && !isOnScreen()) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  } else if (!visible && isOnScreen()) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  auto keep = sharedController();
  // Set before the will-callbacks, so a view moved by one of them can't start a second pair of
  // callbacks through updateAppearance.
  inTransition_ = true;
  transitionAnimated_ = animated;
  if (appearing && !isOnScreen()) {
    appearance_ = Appearance::appearing;
    viewWillAppear(animated);
  } else if (!appearing && isOnScreen()) {
    appearance_ = Appearance::disappearing;
    viewWillDisappear(animated);
  }
  // Children whose views are shown inside this one's come and go with it.
  for (const auto& child : std::vector(children_)) {
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) {
      child->beginAppearanceTransition(appearing, animated);
    }
  }
}

void ViewController::endAppearanceTransition() {
  if (!inTransition_) return;
  auto keep = sharedController();
  // The flag and appearance_ are settled before the did-callback runs, so code in it sees the
  // finished state and may begin another transition.
  inTransition_ = false;
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    viewDidAppear(transitionAnimated_);
    screenReached(className());
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(transitionAnimated_);
  }
  for (const auto& child : std::vector(children_)) child->endAppearanceTransition();
  // Catches up with changes ignored during the transition. If the view left the window meanwhile,
  // the state is now appeared but not visible, so a disappear pair follows; when both agree, this
  // does nothing and the recursion stops.
  updateAppearance();
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
  auto window = view_ ? view_->window() : nullptr;
  if (!controller || presented_ || !window) {
    log(LogLevel::warning, "present: refused for " + className() + (presented_ ? " (already presenting)" : " (not in a window)"));
    return;
  }
  presented_ = controller;
  controller->presenting_ = sharedController();
  // Loads the view if needed, so viewDidLoad comes before the first appearance callback.
  auto shown = controller->view();
  shown->setFrame(window->bounds());
  shown->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  bool fade = controller->transitionStyle_ == ModalTransitionStyle::crossDissolve;
  if (animated && fade) shown->setAlpha(0);
  // The slide starts one window height down: in a window 800 high the view begins at an offset of
  // 800 and animates to the identity.
  if (animated && !fade) shown->setTransform(Transform::translation(0, window->bounds().size.height));
  // An animated slide appears the presented screen (and disappears the covered one) from its
  // start to its end.
  std::shared_ptr<ViewController> covered;
  if (animated) {
    if (controller->presentationStyle_ == ModalPresentationStyle::fullScreen) covered = controller->coveredScreen();
    // Both transitions begin before addSubview, so the view's entry into the window is not taken
    // for a finished appearance. Without animation neither begins, and updateAppearance does the
    // work.
    controller->beginAppearanceTransition(true, true);
    if (covered) covered->beginAppearanceTransition(false, true);
  }
  window->addSubview(shown);
  Seconds duration = animated ? kPresentationDuration : 0;
  View::animate(duration, 0, AnimationOption::curveEaseOut, [shown] {
    shown->setTransform(Transform::identity());
    shown->setAlpha(1);
  },
                [controller, covered, animated, completion = std::move(completion)](bool) {
                  // The covered view leaves the window before its transition ends; otherwise the
                  // closing updateAppearance would find it still visible and make it appear again.
                  controller->coverPresenter();
                  if (animated) controller->endAppearanceTransition();
                  if (covered) covered->endAppearanceTransition();
                  if (completion) completion();
                });
}

std::shared_ptr<ViewController> ViewController::coveredScreen() const {
  auto outer = presenting_.lock();
  while (outer && outer->parentViewController()) outer = outer->parentViewController();
  return outer;
}

// The view of the outermost parent of the presenter leaves the window while a full-screen
// presentation covers it.
void ViewController::coverPresenter() {
  auto outer = coveredScreen();
  if (!outer || presentationStyle_ != ModalPresentationStyle::fullScreen) return;
  // Checks isViewLoaded first so that covering a screen can't cause its view to load.
  auto view = outer->isViewLoaded() ? outer->view() : nullptr;
  auto parent = view ? view->superview() : nullptr;
  // The screen is taken out only if it and the presented view are siblings, since the saved index
  // refers to that one parent.
  if (!parent || !view_ || view_->superview() != parent) return;
  const auto& siblings = parent->subviews();
  // The index is read before the removal. With siblings [screen, modal] it is 0, and inserting at
  // 0 later puts the screen back beneath the modal.
  covered_.index = std::size_t(std::find(siblings.begin(), siblings.end(), view) - siblings.begin());
  covered_.view = view;
  covered_.parent = parent;
  view->removeFromSuperview();
}

void ViewController::uncoverPresenter() {
  auto parent = covered_.parent.lock();
  if (covered_.view && parent) parent->insertSubview(covered_.view, covered_.index);
  covered_ = {};
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  auto keep = sharedController();
  // Something presented here is dismissed first; failing that this controller itself, then the
  // nearest parent that was presented.
  auto presenter = presented_ ? keep : presenting_.lock();
  for (auto p = parent_.lock(); !presenter && p; p = p->parent_.lock()) presenter = p->presenting_.lock();
  if (!presenter || !presenter->presented_) {
    // With nothing to dismiss the completion still runs, but posted to the main loop rather than
    // inside this call.
    if (completion) RunLoop::main().post(std::move(completion));
    return;
  }
  auto gone = presenter->presented_;
  // Must be read before uncoverPresenter empties covered_. It is null when no screen was taken
  // away, as with overFullScreen.
  auto uncovered = gone->covered_.view ? gone->covered_.view->viewController() : nullptr;
  if (animated) {
    gone->beginAppearanceTransition(false, true);
    // Begun before the view goes back in, so its did-appear waits for the end of the animation.
    if (uncovered) uncovered->beginAppearanceTransition(true, true);
  }
  gone->uncoverPresenter();
  auto shown = gone->view();
  double height = shown->bounds().size.height;
  Seconds duration = animated ? kPresentationDuration : 0;
  bool fade = gone->transitionStyle_ == ModalTransitionStyle::crossDissolve;
  View::animate(duration, 0, AnimationOption::curveEaseIn, [shown, height, fade] {
    if (fade) shown->setAlpha(0); else shown->setTransform(Transform::translation(0, height));
  },
                [presenter, gone, shown, uncovered, animated, completion = std::move(completion)](bool) {
                  shown->removeFromSuperview();
                  // The transform and alpha are restored once the view is out, so the controller
                  // can be presented again from a normal state.
                  shown->setTransform(Transform::identity());
                  shown->setAlpha(1);
                  if (presenter->presented_ == gone) presenter->presented_.reset();
                  gone->presenting_.reset();
                  if (animated) gone->endAppearanceTransition();
                  if (animated && uncovered) uncovered->endAppearanceTransition();
                  if (completion) completion();
                });
}

}  // namespace platform
