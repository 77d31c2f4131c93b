/*
 * Keeps a tree of layers whose stored state changes at once, and works out from it what shows at a
 * given time. A presentation is a copy of the model state with the keyed animations folded over it
 * in list order: valueForKeyPath reads what has been reached so far and applyKeyPath writes the
 * result back. Changes to geometry, tree and animations bump one process-wide counter, while a
 * display version in the layer itself feeds contentsKey, which stands for the drawn contents. The
 * insert methods meet in attach, which detaches a layer from its old parent before linking it in.
 */
#include "platform/render/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/render/Drawing.h"
#include "platform/render/LayerBackings.h"

namespace platform {

namespace {

std::atomic<std::uint64_t> nextAnimationId{1};
// Hands out attachment numbers as well as layer ids; starting at 1 leaves 0 to mean a layer that
// was never attached.
std::atomic<std::uint64_t> nextLayerId{1};
std::atomic<std::uint64_t> changes{0};

// A value that is not a double reads as 0, so a numeric key path given another type is set to 0,
// whereas take leaves its target as it was.
double number(const AnimationValue& v) { return std::holds_alternative<double>(v) ? std::get<double>(v) : 0; }

template <class T>
bool take(const AnimationValue& v, T& out) {
  if (!std::holds_alternative<T>(v)) return false;
  out = std::get<T>(v);
  return true;
}

// Replaces one component of a transform without shear.
Transform withComponent(const Transform& t, const std::string& part, double v) {
  // The transform is taken apart and rebuilt, so changing one part keeps the others: scale 2 with
  // translation (10, 0) keeps both when only the rotation is set.
  double sx = t.scaleX(), sy = t.scaleY(), r = t.rotationAngle(), x = t.tx, y = t.ty;
  if (part == "rotation" || part == "rotation.z") r = v;
  if (part == "scale") sx = sy = v;
  if (part == "scale.x") sx = v;
  if (part == "scale.y") sy = v;
  if (part == "translation.x") x = v;
  if (part == "translation.y") y = v;
  return Transform::compose(sx, sy, r, x, y);
}

}  // namespace

Layer::Layer() : id_(nextLayerId.fetch_add(1, std::memory_order_relaxed)) { noteChange(); }

// Must stay where LayerBackings is a complete type, since destroying the unique_ptr deletes one
// and the header only forward-declares it.
Layer::~Layer() { noteChange(); }

void Layer::noteChange() { changes.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t Layer::changeCount() { return changes.load(std::memory_order_relaxed); }

void Layer::setNeedsDisplay() {
  ++displayVersion_;
  noteChange();
}

LayerBackings& Layer::backings() const {
  if (!backings_) backings_ = std::make_unique<LayerBackings>();
  return *backings_;
}

// Walks the whole subtree without counting a change, because what the layers show stays the same.
// References obtained earlier from backings() dangle afterwards.
void Layer::discardBackings() const {
  backings_.reset();
  for (const auto& sublayer : sublayers_) sublayer->discardBackings();
}

std::uint64_t Layer::contentsKey(Seconds time) const {
  // The frame's address stands for its pixels, so an animated image gives a new key when its frame
  // changes. The display version covers the case where a new image lands at the address of a freed
  // one.
  const Image* shown = contents_ ? &contents_->frameAt(time - contentsStart_) : nullptr;
  return hashCombine(hashCombine(displayVersion_, std::uint64_t(reinterpret_cast<std::uintptr_t>(shown))),
                     std::uint64_t(gravity_));
}

Transform LayerState::toSuperlayer() const {
  Point anchor{bounds.origin.x + anchorPoint.x * bounds.size.width, bounds.origin.y + anchorPoint.y * bounds.size.height};
  // The order matters: the anchor point is moved to the origin first, so that the transform turns
  // and scales about it, and only then is it placed at the position.
  return Transform::translation(-anchor.x, -anchor.y).concat(transform).concat(Transform::translation(position.x, position.y));
}

Rect LayerState::frame() const { return toSuperlayer().apply(bounds); }

void Layer::setFrame(const Rect& frame) {
  noteChange();
  Size size = frame.size;
  const Transform& t = state_.transform;
  // Only with no rotation or shear and non-zero scales can the bounds size be found by dividing;
  // otherwise the frame's size is used as it is and the translation is ignored.
  bool scaleOnly = t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
  if (scaleOnly) size = {frame.size.width / std::fabs(t.a), frame.size.height / std::fabs(t.d)};
  state_.bounds.size = size;
  Point centre = frame.center();
  Point shift = scaleOnly ? Point{t.tx, t.ty} : Point{};
  // With no translation, a frame from x 100 to 300 and anchor x 0 gives centre 200 and offset
  // -100, so position 100; at scale 2 the bounds are 100 wide.
  Point anchorOffset{(state_.anchorPoint.x - 0.5) * frame.size.width, (state_.anchorPoint.y - 0.5) * frame.size.height};
  state_.position = centre - shift + anchorOffset;
}

void Layer::setContents(std::shared_ptr<Image> image, Seconds startTime) {
  contents_ = std::move(image);
  contentsStart_ = startTime;
  setNeedsDisplay();
}

void Layer::attach(const std::shared_ptr<Layer>& layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  noteChange();
  // The argument may refer to an element of the old parent's own list, which the removal erases;
  // this copy keeps the layer alive and the reference harmless.
  auto keep = layer;
  keep->removeFromSuperlayer();
  // Clamped after the removal, because taking the layer out of this same list makes it one
  // shorter.
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), keep);
  keep->superlayer_ = weak_from_this();
  keep->attachment_ = nextLayerId.fetch_add(1, std::memory_order_relaxed);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { attach(layer, sublayers_.size()); }
void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) { attach(layer, index); }

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
  if (it == sublayers_.end()) return addSublayer(layer);
  std::size_t index = std::size_t(it - sublayers_.begin());
  // Moving within the same parent: attach removes the layer first, which shifts later siblings
  // down by one. In A B C, putting A below C finds index 2, lowers it to 1 and gives B A C.
  if (layer && layer->superlayer().get() == this) {
    auto current = std::find(sublayers_.begin(), sublayers_.end(), layer);
    if (current < it) --index;
  }
  attach(layer, index);
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
  if (it == sublayers_.end()) return addSublayer(layer);
  std::size_t index = std::size_t(it - sublayers_.begin()) + 1;
  if (layer && layer->superlayer().get() == this) {
    auto current = std::find(sublayers_.begin(), sublayers_.end(), layer);
    if (current < it) --index;
  }
  attach(layer, index);
}

void Layer::removeFromSuperlayer() {
  auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return;
  noteChange();
  auto& list = parent->sublayers_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; });
  // The list may hold the last reference, so this can destroy the layer; nothing may touch its
  // members after it.
  if (it != list.end()) list.erase(it);
}

std::uint64_t Layer::addAnimation(Animation animation, const std::string& key) {
  if (animation.beginTime == 0) animation.beginTime = clock().uptime();
  animation.id = nextAnimationId.fetch_add(1);
  noteChange();
  // Read before the animation is moved into the list.
  std::uint64_t id = animation.id;
  // Replacing erases the old entry and appends the new one, so a replaced animation moves to the
  // end and is applied after the others.
  removeAnimation(key);
  animations_.emplace_back(key, std::move(animation));
  return id;
}

void Layer::removeAnimation(const std::string& key) {
  noteChange();
  std::erase_if(animations_, [&](const auto& entry) { return entry.first == key; });
}

bool Layer::removeAnimation(const std::string& key, std::uint64_t id) {
  noteChange();
  // The id guards a newer animation: if id 7 was replaced by 8 under the same key, removing 7
  // erases nothing and gives false.
  return std::erase_if(animations_, [&](const auto& entry) { return entry.first == key && entry.second.id == id; }) > 0;
}

void Layer::removeAllAnimations() {
  noteChange();
  animations_.clear();
}

const Animation* Layer::animationForKey(const std::string& key) const {
  Seconds now = clock().uptime();
  for (const auto& [k, a] : animations_) {
    // A finished animation is hidden here but stays in the list until it is removed or replaced.
    // The pointer refers into the vector, so adding or removing animations invalidates it.
    if (k == key) return a.removedOnCompletion && a.isFinished(now) ? nullptr : &a;
  }
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& entry : animations_) {
    if (animationForKey(entry.first)) keys.push_back(entry.first);
  }
  return keys;
}

LayerState Layer::presentation(Seconds time) const {
  LayerState shown = state_;
  for (const auto& [key, animation] : animations_) {
    // Each animation gets the value left by those before it as its model, so two on one key path
    // build on each other; one that gives no value leaves the state alone.
    if (auto value = animation.valueAt(time, valueForKeyPath(shown, animation.keyPath))) {
      applyKeyPath(shown, animation.keyPath, *value);
    }
  }
  return shown;
}

Seconds Layer::nextChangeAfter(Seconds time) const {
  if (contents_ && contents_->isAnimated()) return time;
  Seconds next = std::numeric_limits<double>::infinity();
  for (const auto& [key, animation] : animations_) {
    if (animation.isFinished(time)) continue;
    // A running animation settles the answer at once; otherwise the earliest start wins. At time
    // 10, starts at 12 and 15 give 12.
    if (animation.beginTime <= time) return time;
    next = std::min(next, animation.beginTime);
  }
  return next;
}

AnimationValue Layer::presentationValue(const std::string& keyPath, AnimationValue model, Seconds time) const {
  for (const auto& [key, animation] : animations_) {
    if (animation.keyPath != keyPath) continue;
    if (auto value = animation.valueAt(time, model)) model = *value;
  }
  return model;
}

void Layer::drawContents(cairo_t* cr, const LayerState& state, Seconds time) const {
  if (!contents_) return;
  drawImage(cr, contents_->frameAt(time - contentsStart_), state.bounds, gravity_);
}

void Layer::visitSublayers(const LayerState&, Seconds time, const SublayerVisitor& visit) const {
  for (const auto& sublayer : sublayers_) visit(*sublayer, Transform{}, time, 0);
}

AnimationValue valueForKeyPath(const LayerState& s, const std::string& k) {
  if (k == "position") return s.position;
  if (k == "position.x") return s.position.x;
  if (k == "position.y") return s.position.y;
  if (k == "bounds") return s.bounds;
  if (k == "bounds.size") return s.bounds.size;
  if (k == "opacity") return s.opacity;
  if (k == "transform") return s.transform;
  if (k == "transform.rotation" || k == "transform.rotation.z") return s.transform.rotationAngle();
  // The uniform scale reads the horizontal factor, while writing it sets both.
  if (k == "transform.scale" || k == "transform.scale.x") return s.transform.scaleX();
  if (k == "transform.scale.y") return s.transform.scaleY();
  if (k == "transform.translation.x") return s.transform.tx;
  if (k == "transform.translation.y") return s.transform.ty;
  if (k == "backgroundColor") return s.backgroundColor;
  if (k == "cornerRadius") return s.cornerRadius;
  if (k == "borderWidth") return s.borderWidth;
  if (k == "borderColor") return s.borderColor;
  if (k == "shadowOpacity") return s.shadowOpacity;
  if (k == "shadowRadius") return s.shadowRadius;
  if (k == "shadowOffset") return s.shadowOffset;
  if (k == "shadowColor") return s.shadowColor;
  return 0.0;
}

// For the parts of a transform the ten characters of "transform." are cut off, so
// "transform.scale.x" reaches withComponent as "scale.x". A path that matches nothing there
// rebuilds the transform from its present parts.
void applyKeyPath(LayerState& s, const std::string& k, const AnimationValue& v) {
  if (k == "position") take(v, s.position);
  else if (k == "position.x") s.position.x = number(v);
  else if (k == "position.y") s.position.y = number(v);
  else if (k == "bounds") take(v, s.bounds);
  else if (k == "bounds.size") take(v, s.bounds.size);
  else if (k == "opacity") s.opacity = number(v);
  else if (k == "transform") take(v, s.transform);
  else if (k.starts_with("transform.")) s.transform = withComponent(s.transform, k.substr(10), number(v));
  else if (k == "backgroundColor") take(v, s.backgroundColor);
  else if (k == "cornerRadius") s.cornerRadius = number(v);
  else if (k == "borderWidth") s.borderWidth = number(v);
  else if (k == "borderColor") take(v, s.borderColor);
  else if (k == "shadowOpacity") s.shadowOpacity = number(v);
  else if (k == "shadowRadius") s.shadowRadius = number(v);
  else if (k == "shadowOffset") take(v, s.shadowOffset);
  else if (k == "shadowColor") take(v, s.shadowColor);
}

}  // namespace platform
