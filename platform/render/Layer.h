#pragma once
// A layer: the drawable node of the tree the renderer draws. Geometry: `bounds` is the layer's own
// coordinate space, `position` is where its anchor point sits in the superlayer, and `transform`
// turns it about the anchor point. Keyed animations change what is shown (the presentation),
// never the model values. Layers never animate by themselves: a changed property shows at once,
// as with implicit animations off. Every change counts as a change of the scene (changeCount()),
// so a renderer that keeps what it drew knows when there is nothing to redraw. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Animation.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

typedef struct _cairo cairo_t;

namespace platform {

struct LayerBackings;

// The animatable state of a layer.
struct LayerState {
  Rect bounds;
  Point position;
  Point anchorPoint{0.5, 0.5};
  Transform transform;
  double opacity = 1;
  bool hidden = false;
  bool masksToBounds = false;
  Color backgroundColor;
  double cornerRadius = 0;
  double borderWidth = 0;
  Color borderColor = Color::black();
  Color shadowColor = Color::black();
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;

  // The frame the state gives in the superlayer: the transformed bounds around the position.
  Rect frame() const;
  // Maps a point of the layer's space into the superlayer's.
  Transform toSuperlayer() const;
};

// How a contents image fills the bounds.
enum class ContentsGravity { resize, resizeAspect, resizeAspectFill, center };

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // --- Model values --------------------------------------------------------------------------
  const LayerState& state() const { return state_; }
  // For changing the state in place; counts as a change.
  LayerState& mutableState() {
    noteChange();
    return state_;
  }
  Rect bounds() const { return state_.bounds; }
  void setBounds(const Rect& r) { mutableState().bounds = r; }
  Point position() const { return state_.position; }
  void setPosition(Point p) { mutableState().position = p; }
  Transform transform() const { return state_.transform; }
  void setTransform(const Transform& t) { mutableState().transform = t; }
  Rect frame() const { return state_.frame(); }
  // Sets position and bounds size so that the untransformed layer covers `frame`.
  void setFrame(const Rect& frame);

  const std::shared_ptr<Image>& contents() const { return contents_; }
  // An animated image plays from `startTime` (process uptime).
  void setContents(std::shared_ptr<Image> image, Seconds startTime = 0);
  Seconds contentsStartTime() const { return contentsStart_; }
  ContentsGravity contentsGravity() const { return gravity_; }
  void setContentsGravity(ContentsGravity g) {
    gravity_ = g;
    setNeedsDisplay();
  }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- Tree ----------------------------------------------------------------------------------
  std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(const std::shared_ptr<Layer>& layer);
  void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
  void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
  void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
  void removeFromSuperlayer();

  // --- Animations ----------------------------------------------------------------------------
  // Adds (or replaces under the same key) an animation; gives its id. A begin time of 0 becomes
  // the current uptime.
  std::uint64_t addAnimation(Animation animation, const std::string& key);
  void removeAnimation(const std::string& key);
  // Removes the animation under `key` if it is still the one with `id`; false when it is not.
  bool removeAnimation(const std::string& key, std::uint64_t id);
  void removeAllAnimations();
  // The animation under `key` unless it has finished and is removed on completion.
  const Animation* animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  // The state shown at `time`: the model values with every applying animation over them.
  LayerState presentation(Seconds time) const;
  // When what the layer shows changes next by itself after `time`: `time` while an animation
  // runs or an animated image plays, the start of one still to begin, infinity when none.
  Seconds nextChangeAfter(Seconds time) const;
  // The value of a key path outside the state (a subclass's own property) shown at `time`:
  // `model` with every applying animation of that key path over it.
  AnimationValue presentationValue(const std::string& keyPath, AnimationValue model, Seconds time) const;

  // --- Drawing -------------------------------------------------------------------------------
  // Draws what the layer shows inside its bounds (above the background, below sublayers). The
  // base draws the contents image.
  virtual void drawContents(cairo_t* cr, const LayerState& state, Seconds time) const;
  // Whether drawContents draws anything at all.
  virtual bool hasContents() const { return contents_ != nullptr; }
  // Whether drawContents draws more than the contents image (a subclass's text or path).
  virtual bool drawsMoreThanContents() const { return false; }
  // The part of the layer's space that drawContents may cover (the bounds; a path may reach out).
  virtual Rect contentsExtent(const LayerState& state) const { return state.bounds; }
  // What drawContents draws at `time` in one number: equal numbers draw the same pixels.
  virtual std::uint64_t contentsKey(Seconds time) const;
  // Each sublayer once, in order, with the transform to put before its own (identity) and the
  // time it shows; a replicator visits them several times.
  using SublayerVisitor = std::function<void(const Layer& layer, const Transform& instance, Seconds time, int instanceIndex)>;
  virtual void visitSublayers(const LayerState& state, Seconds time, const SublayerVisitor& visit) const;

  // --- Retained rendering --------------------------------------------------------------------
  // Marks what drawContents draws as changed, so that kept pixels of it are drawn again.
  void setNeedsDisplay();
  // A number no other layer of the process has.
  std::uint64_t layerId() const { return id_; }
  // Changes each time the layer is put into a superlayer (a move to the front included).
  std::uint64_t attachment() const { return attachment_; }
  // Counts every change to any layer of the process (state, tree, animations, drawing).
  static std::uint64_t changeCount();
  // The pixels renderers keep for this layer (made on first use, dropped with the layer).
  LayerBackings& backings() const;
  // Drops the kept pixels of this layer and its sublayers.
  void discardBackings() const;

 protected:
  static void noteChange();

 private:
  void attach(const std::shared_ptr<Layer>& layer, std::size_t index);

  std::uint64_t id_;
  std::uint64_t displayVersion_ = 0;
  std::uint64_t attachment_ = 0;
  mutable std::unique_ptr<LayerBackings> backings_;
  LayerState state_;
  std::shared_ptr<Image> contents_;
  Seconds contentsStart_ = 0;
  ContentsGravity gravity_ = ContentsGravity::resize;
  std::string name_;
  std::weak_ptr<Layer> superlayer_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::vector<std::pair<std::string, Animation>> animations_;
};

// The model value of an animatable key path of a state, and its change. Key paths: position,
// position.x, position.y, bounds, bounds.size, opacity, transform, transform.rotation(.z),
// transform.scale(.x, .y), transform.translation(.x, .y), backgroundColor, cornerRadius,
// borderWidth, borderColor, shadowOpacity, shadowRadius, shadowOffset, shadowColor. Unknown key
// paths read as 0 and change nothing.
AnimationValue valueForKeyPath(const LayerState& state, const std::string& keyPath);
void applyKeyPath(LayerState& state, const std::string& keyPath, const AnimationValue& value);

}  // namespace platform
