#include "platform/ui/View.h"

#include <algorithm>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(std::move(layer)) { layer_->setFrame(frame); }

View::~View() {
  // Subviews owned elsewhere can outlive this view, so their back references are cleared.
  for (const auto& sub : subviews_) sub->superview_.reset();
}

// --- Geometry --------------------------------------------------------------------------------

void View::setFrame(const Rect& frame) {
  // The frame is split by the layer into position and bounds, so a copy of the old state is
  // compared afterwards and just the parts that changed are recorded. Moving a view without
  // resizing it leaves its subviews alone.
  LayerState before = layer_->state();
  layer_->setFrame(frame);
  const LayerState& after = layer_->state();
  if (before.position != after.position) record("position", before.position, after.position);
  if (before.bounds != after.bounds) record("bounds", before.bounds, after.bounds);
  if (before.bounds.size != after.bounds.size) resizeSubviews(before.bounds.size);
}

void View::setBounds(const Rect& bounds) {
  Rect before = layer_->bounds();
  if (before == bounds) return;
  layer_->setBounds(bounds);
  record("bounds", before, bounds);
  // A new size asks for layout inside resizeSubviews; a change of origin alone has to ask here.
  if (before.size != bounds.size) resizeSubviews(before.size);
  else setNeedsLayout();
}

void View::setCenter(Point center) {
  Point before = layer_->position();
  if (before == center) return;
  layer_->setPosition(center);
  record("position", before, center);
}

void View::setTransform(const Transform& transform) {
  Transform before = layer_->transform();
  if (before == transform) return;
  layer_->setTransform(transform);
  record("transform", before, transform);
}

void View::setAlpha(double alpha) {
  double before = layer_->state().opacity;
  // An equal value returns early, so no animation is recorded for a change that is none.
  if (before == alpha) return;
  layer_->mutableState().opacity = alpha;
  record("opacity", before, alpha);
}

// Nothing is recorded here, so hiding takes effect without a fade even inside an animation block.
void View::setHidden(bool hidden) { layer_->mutableState().hidden = hidden; }

void View::setBackgroundColor(const Color& color) {
  Color before = layer_->state().backgroundColor;
  if (before == color) return;
  layer_->mutableState().backgroundColor = color;
  record("backgroundColor", before, color);
}

void View::resizeSubviews(Size old) {
  setNeedsLayout();
  if (!autoresizesSubviews_) return;
  Size now = bounds().size;
  // Loops over a copy, so the list may change while subviews are resized.
  for (const auto& sub : std::vector(subviews_)) sub->autoresize(old, now);
}

// Spreads the change of the superview's size over the flexible margins and sizes.
void View::autoresize(Size oldSuper, Size newSuper) {
  if (autoresizing_ == Autoresizing::none) return;
  Rect f = frame();
  // Each flexible part takes a share of the change in proportion to its present length. With
  // origin 10, size 80 and a superview going from 100 to 200, all three parts flexible give origin
  // 20 and size 160; flexible size alone gives origin 10 and size 180. The trailing margin is not
  // returned, as it follows from the other two.
  auto axis = [](double origin, double size, double oldTotal, double newTotal, bool lead, bool flex, bool trail) {
    double delta = newTotal - oldTotal;
    double leadPart = lead ? origin : 0, flexPart = flex ? size : 0, trailPart = trail ? oldTotal - origin - size : 0;
    double sum = leadPart + flexPart + trailPart;
    int parts = int(lead) + int(flex) + int(trail);
    if (parts == 0) return std::pair{origin, size};
    // When the flexible parts add up to zero there is no proportion to keep, so they split the
    // change equally.
    auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / parts; };
    return std::pair{origin + (lead ? share(leadPart) : 0), size + (flex ? share(flexPart) : 0)};
  };
  using namespace Autoresizing;
  auto [x, w] = axis(f.origin.x, f.size.width, oldSuper.width, newSuper.width, autoresizing_ & flexibleLeftMargin,
                     autoresizing_ & flexibleWidth, autoresizing_ & flexibleRightMargin);
  auto [y, h] = axis(f.origin.y, f.size.height, oldSuper.height, newSuper.height, autoresizing_ & flexibleTopMargin,
                     autoresizing_ & flexibleHeight, autoresizing_ & flexibleBottomMargin);
  // Going through setFrame carries the resize on to this view's own subviews.
  setFrame({x, y, w, h});
}

// --- Hierarchy -------------------------------------------------------------------------------

std::shared_ptr<Window> View::window() const {
  for (const View* v = this; v; v = v->superview_.lock().get()) {
    if (auto* w = dynamic_cast<const Window*>(v)) {
      return const_cast<Window*>(w)->sharedAs<Window>();
    }
  }
  return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { attachSubview(view, subviews_.size()); }
void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attachSubview(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
  std::size_t index = std::size_t(it - subviews_.begin());
  // attachSubview takes the view out of the list before inserting, which shifts later entries down
  // by one. In [a, b, c], putting a below c finds index 2, lowers it to 1 and gives [b, a, c]. An
  // unknown sibling puts the view in front.
  if (view && view->superview().get() == this && std::find(subviews_.begin(), it, view) != it) --index;
  attachSubview(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
  std::size_t index = it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1;
  if (view && view->superview().get() == this && std::find(subviews_.begin(), it, view) != it) --index;
  attachSubview(view, index);
}

void View::attachSubview(const std::shared_ptr<View>& view, std::size_t index) {
  if (!view || view.get() == this || isDescendantOf(view.get())) return;
  auto keep = view;
  auto oldWindow = keep->window();
  auto newWindow = window();
  keep->willMoveToSuperview(this);
  if (auto old = keep->superview()) {
    old->willRemoveSubview(keep.get());
    std::erase(old->subviews_, keep);
  }
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), keep);
  keep->superview_ = sharedView();
  if (index + 1 < subviews_.size()) layer_->insertSublayerBelow(keep->layer_, subviews_[index + 1]->layer_.get());
  else layer_->addSublayer(keep->layer_);
  if (oldWindow != newWindow) keep->moveToWindow(oldWindow.get(), newWindow.get());
  keep->didMoveToSuperview();
  didAddSubview(keep.get());
  setNeedsLayout();
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // The parent's list may hold the last reference, so this one keeps the view alive to the end.
  auto keep = sharedView();
  auto oldWindow = window();
  willMoveToSuperview(nullptr);
  parent->willRemoveSubview(this);
  // Editing ends while the view is still linked, so code run by the resigning responder still
  // finds it in its window.
  if (oldWindow) endEditing(true);
  std::erase(parent->subviews_, keep);
  superview_.reset();
  layer_->removeFromSuperlayer();
  if (oldWindow) moveToWindow(oldWindow.get(), nullptr);
  didMoveToSuperview();
  parent->setNeedsLayout();
}

// The superview link has already changed, so window() gives the new window even in
// willMoveToWindow. Descendants finish before this view's didMoveToWindow and its controller's
// update; refreshAppearance goes the other way, parent first.
void View::moveToWindow(Window* from, Window* to) {
  willMoveToWindow(to);
  for (const auto& sub : std::vector(subviews_)) sub->moveToWindow(from, to);
  didMoveToWindow();
  if (auto controller = controller_.lock()) controller->updateAppearance();
}

void View::refreshAppearance() {
  if (auto controller = controller_.lock()) controller->updateAppearance();
  for (const auto& sub : std::vector(subviews_)) sub->refreshAppearance();
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  // The last entry is the front-most, the order hitTest relies on. No hooks are sent for a
  // reorder.
  subviews_.push_back(keep);
  layer_->addSublayer(keep->layer_);
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
  layer_->insertSublayer(keep->layer_, 0);
}

// A view counts as its own descendant, which attachSubview and endEditing depend on; null gives
// false.
bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_.lock().get()) {
    if (v == view) return true;
  }
  return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  // Tags start at 0, so a search for 0 stops at this view unless it was given another tag.
  if (tag_ == tag) return sharedView();
  for (const auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<View> View::viewWithAccessibilityIdentifier(const std::string& id) {
  if (accessibilityId_ == id) return sharedView();
  for (const auto& sub : subviews_) {
    if (auto found = sub->viewWithAccessibilityIdentifier(id)) return found;
  }
  return nullptr;
}

// --- Coordinates -----------------------------------------------------------------------------

Transform View::toRoot() const {
  // Up to the root's own space (a window's, for a view in a window).
  Transform t;
  // Stops before the root's own transform, so the result is in the root's coordinates and not in
  // those around it.
  for (const View* v = this;;) {
    auto parent = v->superview_.lock();
    if (!parent) break;
    t = t.concat(v->layer_->state().toSuperlayer());
    v = parent.get();
  }
  return t;
}

Point View::convertPoint(Point p, const View* to) const {
  // For plain offsets, with this view at (10, 20) in the root and the target at (10, 0), the point
  // (5, 5) becomes (15, 25) in the root and (5, 25) in the target.
  Point root = toRoot().apply(p);
  return to ? to->toRoot().inverted().apply(root) : root;
}

Point View::convertPointFrom(Point p, const View* from) const {
  Point root = from ? from->toRoot().apply(p) : p;
  return toRoot().inverted().apply(root);
}

Rect View::convertRect(const Rect& r, const View* to) const {
  Transform t = toRoot();
  // The transforms are joined first, so the rectangle is mapped once and not boxed at the root on
  // the way.
  if (to) t = t.concat(to->toRoot().inverted());
  return t.apply(r);
}

// --- Touches ---------------------------------------------------------------------------------

std::shared_ptr<View> View::hitTest(Point p) {
  if (isHidden() || alpha() < 0.01 || !userInteractionEnabled_ || isAnimatingWithoutInteraction()) return nullptr;
  // A point outside the bounds ends the search here, so parts of subviews that stick out take no
  // touches, even when they are drawn.
  if (!pointInside(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto& sub = *it;
    Point local = sub->layer_->state().toSuperlayer().inverted().apply(p);
    if (auto hit = sub->hitTest(local)) return hit;
  }
  // No subview took the point, so this view does.
  return sharedView();
}

bool View::isAnimatingWithoutInteraction() const { return clock().uptime() < interactionBlockedUntil_; }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer serves one view at a time; adding it again to the same view moves it to the end
  // of the list.
  if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer.get());
  recognizers_.push_back(recognizer);
  recognizer->setView(sharedView());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  std::erase_if(recognizers_, [&](const auto& r) { return r.get() == recognizer; });
}

std::shared_ptr<Responder> View::nextResponder() const {
  // A controller's root view passes events to the controller first; other views pass them straight
  // to the superview.
  if (auto controller = controller_.lock()) return controller;
  return superview();
}

bool View::endEditing(bool force) {
  auto responder = Application::shared().firstResponder();
  auto* view = dynamic_cast<View*>(responder.get());
  // True also when there is no first responder, it is not a view, or it lies outside this subtree:
  // nothing here is left to end.
  if (!view || !view->isDescendantOf(this)) return true;
  if (force) {
    Application::shared().resignFirstResponderForcibly();
    return true;
  }
  return view->resignFirstResponder();
}

// --- Layout ----------------------------------------------------------------------------------

void View::setNeedsLayout() {
  needsLayout_ = true;
  Application::shared().scheduleLayout();
}

void View::layoutIfNeeded() {
  auto keep = sharedView();
  if (needsLayout_) {
    // Cleared before the layout runs, so a setNeedsLayout call made during it stays pending for
    // another pass.
    needsLayout_ = false;
    auto controller = controller_.lock();
    if (controller) controller->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller) controller->viewDidLayoutSubviews();
  }
  // Visits subviews even when this view is up to date, since a pending view does not mark its
  // ancestors. The list is copied after layoutSubviews, so views added there are laid out in this
  // pass too.
  for (const auto& sub : std::vector(subviews_)) sub->layoutIfNeeded();
}

// The default answer is the current size, so sizeToFit changes nothing unless a subclass overrides
// this.
Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  Rect f = frame();
  setFrame({f.origin, sizeThatFits(bounds().size)});
}

EdgeInsets View::safeAreaInsets() const {
  auto w = window();
  // The window itself gets zero insets here; asking it again would call this method without end
  // unless it is overridden.
  if (!w || w.get() == this) return {};
  EdgeInsets outer = w->safeAreaInsets();
  Rect inWindow = convertRect(bounds(), nullptr);
  Size ws = w->bounds().size;
  // Gives the part of an inset that reaches into the view. With a window 800 high and a bottom
  // inset of 34, a view ending at 780 is 20 from the edge and gets 14; one ending at 766 or higher
  // up gets 0. A view that runs past the edge counts as distance 0, so it gets no more than the
  // full inset.
  auto clampPart = [](double inset, double distance) { return std::max(0.0, inset - std::max(0.0, distance)); };
  return {clampPart(outer.top, inWindow.minY()), clampPart(outer.left, inWindow.minX()),
          clampPart(outer.bottom, ws.height - inWindow.maxY()), clampPart(outer.right, ws.width - inWindow.maxX())};
}

}  // namespace platform
