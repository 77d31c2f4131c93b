#pragma once
// A retained view: a rectangle in its superview with a layer that the renderer draws. Geometry
// lives in the layer: frame is derived from center (the layer's position), bounds and transform,
// so setting a transform keeps center and bounds and changes what frame reports. Subviews are
// owned; the superview is a weak back reference. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Animation.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Layer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimation.h"

namespace platform {

class GestureRecognizer;
class ViewController;
class Window;

// Which margins and sizes follow the superview when its size changes.
using AutoresizingMask = std::uint32_t;
namespace Autoresizing {
inline constexpr AutoresizingMask none = 0;
inline constexpr AutoresizingMask flexibleLeftMargin = 1u << 0;
inline constexpr AutoresizingMask flexibleWidth = 1u << 1;
inline constexpr AutoresizingMask flexibleRightMargin = 1u << 2;
inline constexpr AutoresizingMask flexibleTopMargin = 1u << 3;
inline constexpr AutoresizingMask flexibleHeight = 1u << 4;
inline constexpr AutoresizingMask flexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

// The size a view reports when it has no intrinsic size along an axis.
inline constexpr double kNoIntrinsicMetric = -1;

class View : public Responder {
 public:
  explicit View(const Rect& frame = {});
  ~View() override;

  std::shared_ptr<View> sharedView() { return sharedAs<View>(); }
  const std::shared_ptr<Layer>& layer() const { return layer_; }

  // --- Geometry (points, in the superview's coordinates) -------------------------------------
  Rect frame() const { return layer_->frame(); }
  void setFrame(const Rect& frame);
  Rect bounds() const { return layer_->bounds(); }
  void setBounds(const Rect& bounds);
  Point center() const { return layer_->position(); }
  void setCenter(Point center);
  Transform transform() const { return layer_->transform(); }
  void setTransform(const Transform& transform);

  // --- Appearance ----------------------------------------------------------------------------
  double alpha() const { return layer_->state().opacity; }
  void setAlpha(double alpha);
  bool isHidden() const { return layer_->state().hidden; }
  virtual void setHidden(bool hidden);
  // A drawing hint: the view fills its bounds with opaque content.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  Color backgroundColor() const { return layer_->state().backgroundColor; }
  void setBackgroundColor(const Color& color);
  bool clipsToBounds() const { return layer_->state().masksToBounds; }
  void setClipsToBounds(bool clips) { layer_->mutableState().masksToBounds = clips; }
  ContentMode contentMode() const { return contentMode_; }
  virtual void setContentMode(ContentMode mode) { contentMode_ = mode; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // A name for tests and tools to find the view by.
  const std::string& accessibilityIdentifier() const { return accessibilityId_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityId_ = std::move(id); }

  // --- Hierarchy -----------------------------------------------------------------------------
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window the view is in (itself for a window), or null.
  std::shared_ptr<Window> window() const;
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  bool isDescendantOf(const View* view) const;
  // This view or the first descendant (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(int tag);
  // This view or the first descendant (depth first) with the accessibility identifier.
  std::shared_ptr<View> viewWithAccessibilityIdentifier(const std::string& id);

  // --- Coordinates ---------------------------------------------------------------------------
  // Converts between this view's coordinates and `other`'s (the root's, the window's for a view
  // in a window, when `other` is null). Both views must share a root.
  Point convertPoint(Point p, const View* to) const;
  Point convertPointFrom(Point p, const View* from) const;
  Rect convertRect(const Rect& r, const View* to) const;

  // --- Touches -------------------------------------------------------------------------------
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // The front-most descendant (or this view) under `p` (this view's coordinates) that takes
  // touches: hidden views, views with alpha below 0.01, views with user interaction off and
  // views in an animation that does not allow interaction are skipped with their subviews.
  virtual std::shared_ptr<View> hitTest(Point p);
  virtual bool pointInside(Point p) const { return bounds().contains(p); }
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  std::shared_ptr<Responder> nextResponder() const override;
  // Resigns the first responder if it is this view or inside it; `force` ignores a delegate
  // that wants to keep editing. True when no first responder is left inside.
  bool endEditing(bool force);

  // --- Layout --------------------------------------------------------------------------------
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Runs layoutSubviews now where a layout is pending, here and below.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual Size sizeThatFits(Size size) const;
  // Sets the size to sizeThatFits the current size, keeping the frame's origin.
  void sizeToFit();
  virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
  AutoresizingMask autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(AutoresizingMask mask) { autoresizing_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
  // The parts of the view that the window's safe-area insets cover.
  virtual EdgeInsets safeAreaInsets() const;

  // --- Hooks ---------------------------------------------------------------------------------
  virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) { (void)subview; }
  virtual void willRemoveSubview(View* subview) { (void)subview; }

  // --- Animations (model values change at once; see ViewAnimation.h) -------------------------
  static void animate(Seconds duration, std::function<void()> animations, std::function<void(bool)> completion = {});
  static void animate(Seconds duration, Seconds delay, AnimationOptions options, std::function<void()> animations,
                      std::function<void(bool)> completion = {});
  static void animateWithSpring(Seconds duration, Seconds delay, double damping, double initialVelocity,
                                AnimationOptions options, std::function<void()> animations,
                                std::function<void(bool)> completion = {});
  static void animateKeyframes(Seconds duration, Seconds delay, AnimationOptions options,
                               std::function<void()> animations, std::function<void(bool)> completion = {});
  // Inside animateKeyframes: changes made by `animations` run over the part of the duration
  // from `relativeStart` for `relativeDuration` (fractions 0...1).
  static void addKeyframe(double relativeStart, double relativeDuration, std::function<void()> animations);
  static void performWithoutAnimation(const std::function<void()>& changes);
  // The older block form: changes between begin and commit animate together.
  static void beginAnimations();
  static void setAnimationDuration(Seconds duration);
  static void setAnimationDelay(Seconds delay);
  static void setAnimationCurve(TimingCurve curve);
  static void commitAnimations();
  // True while a view animation that blocks touches runs on this view.
  bool isAnimatingWithoutInteraction() const;

  // The controller whose root view this is (set by the controller).
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
  void setViewController(const std::shared_ptr<ViewController>& controller) { controller_ = controller; }

 protected:
  View(const Rect& frame, std::shared_ptr<Layer> layer);
  // Tells the controllers in this subtree whether they are now on screen.
  void refreshAppearance();

 private:
  friend class ViewAnimationRecorder;
  void attachSubview(const std::shared_ptr<View>& view, std::size_t index);
  void moveToWindow(Window* from, Window* to);
  void resizeSubviews(Size old);
  void autoresize(Size oldSuper, Size newSuper);
  Transform toRoot() const;
  void record(const char* keyPath, const AnimationValue& from, const AnimationValue& to);

  std::shared_ptr<Layer> layer_;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::weak_ptr<ViewController> controller_;
  int tag_ = 0;
  std::string accessibilityId_;
  bool opaque_ = true;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  bool autoresizesSubviews_ = true;
  AutoresizingMask autoresizing_ = Autoresizing::none;
  ContentMode contentMode_ = ContentMode::scaleToFill;
  Seconds interactionBlockedUntil_ = 0;
};

}  // namespace platform
