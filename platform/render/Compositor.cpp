#include "platform/render/Compositor.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/render/Drawing.h"
#include "platform/render/LayerBackings.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/ShadowMask.h"

namespace platform {

namespace {

constexpr Seconds kNever = std::numeric_limits<double>::infinity();
std::atomic<std::uint64_t> frames{0};

enum Part : std::uint64_t { ownPart = 1, borderPart, shadowPart, silhouettePart };

cairo_matrix_t toCairo(const Transform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

// `first` followed by `then`.
cairo_matrix_t concat(const cairo_matrix_t& first, const cairo_matrix_t& then) {
  cairo_matrix_t result;
  cairo_matrix_multiply(&result, &first, &then);
  return result;
}

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::uint64_t hashMatrix(std::uint64_t seed, const cairo_matrix_t& m) {
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) seed = hashDouble(seed, v);
  return seed;
}

std::uint64_t hashColor(std::uint64_t seed, const Color& c) {
  for (double v : {c.red, c.green, c.blue, c.alpha}) seed = hashDouble(seed, v);
  return seed;
}

bool axisAligned(const cairo_matrix_t& m) { return std::fabs(m.xy) < 1e-9 && std::fabs(m.yx) < 1e-9; }

bool hasShadow(const LayerState& s) { return !s.masksToBounds && s.shadowOpacity > 0 && s.shadowColor.isVisible(); }

// What the layer draws below its sublayers, as one number.
std::uint64_t ownKey(const Layer& layer, const LayerState& s, Seconds time) {
  std::uint64_t key = hashColor(layer.contentsKey(time), s.backgroundColor);
  key = hashDouble(hashDouble(hashDouble(key, s.bounds.size.width), s.bounds.size.height), s.cornerRadius);
  key = hashDouble(hashDouble(key, s.bounds.origin.x), s.bounds.origin.y);
  return hashCombine(key, s.masksToBounds);
}

std::uint64_t borderKey(const LayerState& s) {
  std::uint64_t key = hashColor(hashDouble(0xb0, s.borderWidth), s.borderColor);
  key = hashDouble(hashDouble(hashDouble(key, s.bounds.size.width), s.bounds.size.height), s.cornerRadius);
  return hashDouble(hashDouble(key, s.bounds.origin.x), s.bounds.origin.y);
}

std::uint64_t shadowKey(const LayerState& s) {
  std::uint64_t key = hashColor(borderKey(s), s.shadowColor);
  key = hashDouble(hashDouble(hashDouble(key, s.shadowOpacity), s.shadowRadius), s.shadowOffset.width);
  return hashDouble(key, s.shadowOffset.height);
}

// The shadow's extent in the layer's space: the rings reach the radius beyond the shape.
Rect shadowExtent(const LayerState& s) {
  const double r = std::max(0.0, s.shadowRadius) + 1;
  return s.bounds.offsetBy(s.shadowOffset.width, s.shadowOffset.height).inset({-r, -r, -r, -r});
}

// Whether the background fills `extent` to the edge, on whole pixels.
bool opaqueFill(const LayerState& s, const Rect& extent, const cairo_matrix_t& toDevice) {
  if (s.cornerRadius > 0 || !axisAligned(toDevice) || extent != s.bounds) return false;
  // Only when the bounds fall on whole pixels: partly covered edge pixels are not opaque.
  double x0 = s.bounds.minX(), y0 = s.bounds.minY(), x1 = s.bounds.maxX(), y1 = s.bounds.maxY();
  cairo_matrix_transform_point(&toDevice, &x0, &y0);
  cairo_matrix_transform_point(&toDevice, &x1, &y1);
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
  return whole(x0) && whole(y0) && whole(x1) && whole(y1);
}

// The device pixels a layer's own opaque background surely covers: the band between its rounded
// corners, a pixel in from its edges (kept pixels and moving fills shift by up to half a pixel).
PixelRect coveredByBackground(const LayerState& s, const cairo_matrix_t& toDevice) {
  if (s.backgroundColor.alpha < 1 || !axisAligned(toDevice)) return {};
  const double corner = std::clamp(s.cornerRadius, 0.0, std::min(s.bounds.size.width, s.bounds.size.height) / 2);
  double x0 = s.bounds.minX(), y0 = s.bounds.minY() + corner, x1 = s.bounds.maxX(), y1 = s.bounds.maxY() - corner;
  cairo_matrix_transform_point(&toDevice, &x0, &y0);
  cairo_matrix_transform_point(&toDevice, &x1, &y1);
  const double left = std::ceil(std::min(x0, x1)) + 1, top = std::ceil(std::min(y0, y1)) + 1;
  const double right = std::floor(std::max(x0, x1)) - 1, bottom = std::floor(std::max(y0, y1)) - 1;
  if (right <= left || bottom <= top || std::fabs(left) > 1e9 || std::fabs(top) > 1e9) return {};
  return {int(left), int(top), int(right - left), int(bottom - top)};
}

}  // namespace

struct Compositor::Op {
  enum Kind : std::uint8_t { paint, mask, fill, clipPush, clipPop, groupPush, groupPop };
  Kind kind = paint;
  cairo_surface_t* surface = nullptr;
  Backing* backing = nullptr;      // paint, mask: where the surface comes from
  std::function<void()> prepare;   // draws the backing first, when it must be drawn again
  cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};
  double alpha = 1;
  Color color;
  Rect rect;           // clipPush, fill: the shape in the layer's space
  double radius = 0;   // clipPush, fill: its corners
  PixelRect bounds;
  PixelRect hole;  // mask: pixels a picture above surely covers, left out
  PixelRect solid;  // the pixels it covers with opaque colour, before any clip (not in a group)
  bool opaque = false;  // covers its bounds with opaque colour
  bool animated = false;  // of a layer that moves or changes by itself, or inside one
  int clipNode = -1;      // the clips around it (Builder's clip nodes)
  std::uint64_t sequence = 0;  // the order in which ops were made
  int parent = -1;  // the push this op sits in
  int match = -1;   // a push's pop, a pop's push
  std::uint64_t key = 0;
  std::uint64_t signature = 0;
  bool isDrawing() const { return kind == paint || kind == mask || kind == fill; }
};

struct Compositor::Record {
  std::uint64_t signature = 0;
  PixelRect bounds;
  cairo_matrix_t toDevice{};
  std::uint64_t serial = 0;
};

// One frame's walk over the trees: the list of paints, and what animates.
class Compositor::Builder {
 public:
  explicit Builder(Compositor& c)
      : c_(c), frame_(frames.fetch_add(1) + 1), target_{0, 0, c.width_, c.height_}, large_(target_.area() * 4) {}

  // A root's place in the list is part of what it shows: a change of order shows it anew.
  void visitRoot(const Layer& root, std::size_t index, Seconds time) {
    Context context;
    cairo_matrix_init_scale(&context.toDevice, c_.scale_, c_.scale_);
    context.clip = target_;
    visit(root, context, time, hashCombine(0x5eed, index), 0);
  }

  std::vector<Op> ops;
  // When a frame would next find a change by itself: the soonest change of a layer that may show.
  Seconds nextChange() const;

 private:
  struct Context {
    cairo_matrix_t toDevice{1, 0, 0, 1, 0, 0};  // the superlayer's space (then the layer's) to pixels
    PixelRect clip;
    std::uint64_t chain = 0;  // the clips and groups around
    int parent = -1;
    int clipNode = -1;
    bool inGroup = false;
    bool roundClip = false;
    bool animated = false;
  };
  // A layer that changes by itself: when, and where whatever it draws must fall.
  struct Mover {
    Seconds change;
    PixelRect clip;
    int clipNode;
    std::uint64_t after;  // ops made after its subtree's
  };
  bool isCovered(const Mover& m) const;
  PixelRect reach(const Layer& layer, const LayerState& s, const Context& up, std::size_t from,
                  std::uint64_t after) const;

  void visit(const Layer& layer, const Context& up, Seconds time, std::uint64_t parentKey, int instance);
  bool moving(std::uint64_t key, const cairo_matrix_t& toDevice);
  void drawingOp(Op&& op, const Context& ctx);
  void backingOp(Backing& backing, std::uint64_t key, std::uint64_t contentKey, const Rect& extent,
                 cairo_format_t format, const std::function<void(cairo_t*)>& draw, const Context& ctx, bool move,
                 Op::Kind kind = Op::paint, const Color& color = {});
  void silhouetteOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time, const Context& ctx);
  void fillOp(const LayerState& s, std::uint64_t key, const Context& ctx, bool move);
  bool imageOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time, const Context& ctx);
  void ownOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time, const Context& ctx, bool move);
  void closeGroup(std::size_t at, double alpha);
  PixelRect visibleArea(const Rect& extent, const cairo_matrix_t& toDevice, const Context& ctx) const;

  Compositor& c_;
  std::vector<Mover> movers_;
  std::vector<int> clipParents_;  // each clip node's enclosing one
  Seconds hiddenChange_ = kNever;
  std::uint64_t sequence_ = 0;
  std::uint64_t frame_;
  PixelRect target_;
  long long large_;  // layers larger than this many pixels keep only the part near the screen
};

bool Compositor::Builder::moving(std::uint64_t key, const cairo_matrix_t& toDevice) {
  auto& slot = c_.records_[key];
  if (!slot) slot = std::make_unique<Record>();
  // Moving: shown in the last frame too, elsewhere (a layer's first frame shows it at rest).
  const bool moved = slot->serial != 0 && slot->serial + 1 == c_.serial_ && !sameMatrix(slot->toDevice, toDevice);
  slot->toDevice = toDevice;
  slot->serial = c_.serial_;
  return moved;
}

PixelRect Compositor::Builder::visibleArea(const Rect& extent, const cairo_matrix_t& toDevice, const Context& ctx) const {
  const PixelRect whole = deviceBounds(extent, toDevice);
  if (whole.area() <= large_) return whole;
  const PixelRect near = ctx.clip.intersection(target_);
  return {near.x - target_.width, near.y - target_.height, near.width + 2 * target_.width,
          near.height + 2 * target_.height};
}

void Compositor::Builder::drawingOp(Op&& op, const Context& ctx) {
  op.bounds = op.bounds.intersection(ctx.clip);
  if (op.bounds.isEmpty()) return;
  op.parent = ctx.parent;
  op.signature = hashCombine(hashDouble(hashMatrix(op.signature, op.matrix), op.alpha), ctx.chain);
  if (ctx.inGroup) op.solid = {};
  op.opaque = !op.solid.isEmpty() && !ctx.roundClip;
  op.animated = ctx.animated;
  op.clipNode = ctx.clipNode;
  op.sequence = ++sequence_;
  ops.push_back(std::move(op));
}

void Compositor::Builder::backingOp(Backing& backing, std::uint64_t key, std::uint64_t contentKey, const Rect& extent,
                                    cairo_format_t format, const std::function<void(cairo_t*)>& draw,
                                    const Context& ctx, bool move, Op::Kind kind, const Color& color) {
  const PixelRect visible = visibleArea(extent, ctx.toDevice, ctx);
  const PixelRect whole = deviceBounds(extent, ctx.toDevice);
  bool redraw = !backing.isValid() || backing.key() != contentKey;
  if (!redraw && visible != whole) {
    // Only part of a large layer is kept: drawn again when it moves or shows more.
    redraw = move || !backing.drawnAt().contains(visible.intersection(whole));
  }
  if (!redraw && !isPixelTranslation(backing.placement(ctx.toDevice))) {
    // At rest it shows as drawn at its own resolution and offset; while it moves the kept pixels move.
    redraw = !move && backing.drawnInFrame != frame_;
  }
  Op op;
  op.kind = kind;
  op.backing = &backing;
  op.color = color;
  op.key = key;
  op.signature = hashCombine(hashColor(contentKey, color), std::uint64_t(format));
  if (redraw) {
    // Drawn when a damaged rectangle first needs it: pixels hidden or out of the damage wait.
    const PixelRect area = Backing::area(extent, ctx.toDevice, visible);
    if (area.isEmpty()) return;
    cairo_matrix_init_translate(&op.matrix, area.x, area.y);
    op.bounds = area;
    if (format == CAIRO_FORMAT_RGB24) op.solid = area;
    const cairo_matrix_t toDevice = ctx.toDevice;
    const std::uint64_t frame = frame_;
    op.prepare = [&backing, contentKey, extent, toDevice, visible, format, draw, frame] {
      if (backing.draw(contentKey, extent, toDevice, visible, format, draw)) backing.drawnInFrame = frame;
    };
  } else {
    op.surface = backing.surface();
    op.matrix = backing.placement(ctx.toDevice);
    const Rect pixels{0, 0, double(cairo_image_surface_get_width(op.surface)),
                      double(cairo_image_surface_get_height(op.surface))};
    op.bounds = deviceBounds(pixels, op.matrix);
    if (backing.isOpaque()) op.solid = op.bounds;
  }
  if (kind != Op::paint || !isPixelTranslation(op.matrix)) op.solid = {};
  drawingOp(std::move(op), ctx);
}

void Compositor::Builder::fillOp(const LayerState& s, std::uint64_t key, const Context& ctx, bool move) {
  Op op;
  op.kind = Op::fill;
  op.matrix = ctx.toDevice;
  if (move && axisAligned(op.matrix)) {
    // While it moves it shows on whole pixels, as kept pixels do: edges stay sharp and it covers.
    double x = s.bounds.minX(), y = s.bounds.minY();
    cairo_matrix_transform_point(&op.matrix, &x, &y);
    op.matrix.x0 += std::round(x) - x;
    op.matrix.y0 += std::round(y) - y;
  }
  op.rect = s.bounds;
  op.radius = s.cornerRadius;
  op.color = s.backgroundColor;
  op.key = key;
  op.signature = hashDouble(hashColor(borderKey(s), s.backgroundColor), s.cornerRadius);
  op.bounds = deviceBounds(s.bounds, op.matrix);
  if (s.backgroundColor.alpha >= 1 && opaqueFill(s, s.bounds, op.matrix)) op.solid = op.bounds;
  drawingOp(std::move(op), ctx);
}

// An image shown pixel for pixel is painted from its own pixels: nothing is kept for it.
bool Compositor::Builder::imageOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time,
                                  const Context& ctx) {
  if (layer.drawsMoreThanContents() || !layer.contents() || (s.masksToBounds && s.cornerRadius > 0)) return false;
  const Image& image = layer.contents()->frameAt(time - layer.contentsStartTime());
  const Rect placed = imagePlacement(image, s.bounds, layer.contentsGravity());
  if (placed.isEmpty() || placed.minX() < s.bounds.minX() - 1e-6 || placed.minY() < s.bounds.minY() - 1e-6 ||
      placed.maxX() > s.bounds.maxX() + 1e-6 || placed.maxY() > s.bounds.maxY() + 1e-6) {
    return false;
  }
  cairo_matrix_t toImage;
  cairo_matrix_init_translate(&toImage, placed.origin.x, placed.origin.y);
  cairo_matrix_scale(&toImage, placed.size.width / image.pixelWidth(), placed.size.height / image.pixelHeight());
  cairo_matrix_t matrix = concat(toImage, ctx.toDevice);
  if (!isPixelTranslation(matrix)) return false;
  cairo_matrix_init_translate(&matrix, std::round(matrix.x0), std::round(matrix.y0));
  Op op;
  op.kind = Op::paint;
  op.surface = image.surface();
  op.matrix = matrix;
  op.key = key;
  op.signature = hashCombine(0x1a, std::uint64_t(reinterpret_cast<std::uintptr_t>(&image)));
  op.bounds = deviceBounds({0, 0, double(image.pixelWidth()), double(image.pixelHeight())}, matrix);
  if (image.isOpaque()) op.solid = op.bounds;
  drawingOp(std::move(op), ctx);
  return true;
}

void Compositor::Builder::ownOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time,
                                const Context& ctx, bool move) {
  const bool background = s.backgroundColor.isVisible();
  if (background && !layer.hasContents()) return fillOp(s, key, ctx, move);
  if (!background && imageOp(layer, s, key, time, ctx)) return;
  const cairo_format_t format = s.backgroundColor.alpha >= 1 && opaqueFill(s, layer.contentsExtent(s), ctx.toDevice)
                                    ? CAIRO_FORMAT_RGB24
                                    : CAIRO_FORMAT_ARGB32;
  const Rect extent = s.masksToBounds ? s.bounds : layer.contentsExtent(s);
  backingOp(layer.backings().own, key, ownKey(layer, s, time), extent, format,
            [&layer, s, time](cairo_t* cr) {
              if (s.masksToBounds) {
                roundedRectPath(cr, s.bounds, s.cornerRadius);
                cairo_clip(cr);
              }
              drawLayerBackground(cr, s);
              layer.drawContents(cr, s, time);
            },
            ctx, move);
}

namespace {

std::uint64_t hashState(std::uint64_t seed, const LayerState& s) {
  for (double v : {s.bounds.origin.x, s.bounds.origin.y, s.bounds.size.width, s.bounds.size.height, s.position.x,
                   s.position.y, s.anchorPoint.x, s.anchorPoint.y, s.opacity, s.cornerRadius, s.borderWidth}) {
    seed = hashDouble(seed, v);
  }
  seed = hashMatrix(seed, toCairo(s.transform));
  seed = hashColor(hashColor(seed, s.backgroundColor), s.borderColor);
  return hashCombine(hashCombine(seed, s.hidden), s.masksToBounds);
}

// What a subtree shows at `time`, as one number, and the device pixels it may cover.
void summarize(const Layer& layer, const LayerState& s, const cairo_matrix_t& toDevice, Seconds time,
               std::uint64_t& hash, PixelRect& bounds) {
  hash = hashCombine(hashState(hash, s), layer.contentsKey(time));
  if (s.hidden || s.opacity <= 0) return;
  bounds = bounds.united(deviceBounds(layer.contentsExtent(s), toDevice));
  layer.visitSublayers(s, time, [&](const Layer& sub, const Transform& shift, Seconds t, int) {
    const LayerState shown = sub.presentation(t);
    summarize(sub, shown, concat(concat(toCairo(shown.toSuperlayer()), toCairo(shift)), toDevice), t, hash, bounds);
  });
}

}  // namespace

// The silhouette follows everything below: drawn again whenever what it follows changes. It is
// drawn whole into kept pixels, as its blur reaches across any damaged rectangle's edge.
void Compositor::Builder::silhouetteOp(const Layer& layer, const LayerState& s, std::uint64_t key, Seconds time,
                                       const Context& ctx) {
  std::uint64_t hash = hashColor(hashDouble(hashDouble(0x51, s.shadowRadius), s.shadowOpacity), s.shadowColor);
  hash = hashDouble(hashDouble(hash, s.shadowOffset.width), s.shadowOffset.height);
  PixelRect drawn;
  summarize(layer, s, ctx.toDevice, time, hash, drawn);
  const cairo_matrix_t& m = ctx.toDevice;
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  const double offset = std::hypot(s.shadowOffset.width, s.shadowOffset.height);
  const int reach = int(std::ceil((std::max(0.0, s.shadowRadius) + offset) * scale)) + 2;
  const PixelRect area{drawn.x - reach, drawn.y - reach, drawn.width + 2 * reach, drawn.height + 2 * reach};
  Backing& backing = layer.backings().silhouette;
  Op op;
  op.key = key;
  op.signature = hash;
  op.backing = &backing;
  if (!backing.isValid() || backing.key() != hash || !isPixelTranslation(backing.placement(m))) {
    cairo_matrix_init_translate(&op.matrix, area.x, area.y);
    op.bounds = area;
    op.prepare = [&backing, &layer, s, m, area, hash, time] {
      backing.drawArea(hash, area, m, CAIRO_FORMAT_ARGB32,
                       [&layer, &s, time](cairo_t* cr) { drawSilhouetteShadow(cr, layer, s, time); });
    };
  } else {
    op.surface = backing.surface();
    op.matrix = backing.placement(m);
    op.bounds = deviceBounds({0, 0, double(cairo_image_surface_get_width(op.surface)),
                              double(cairo_image_surface_get_height(op.surface))}, op.matrix);
  }
  drawingOp(std::move(op), ctx);
}

void Compositor::Builder::closeGroup(std::size_t at, double alpha) {
  std::size_t drawings = 0;
  bool nested = false;
  for (std::size_t i = at + 1; i < ops.size(); ++i) {
    if (ops[i].isDrawing()) ++drawings;
    else nested = true;
  }
  if (drawings == 0) {
    ops.resize(at);
    return;
  }
  if (drawings == 1 && !nested) {
    // One picture needs no group: it is drawn with the opacity itself.
    Op single = std::move(ops.back());
    single.alpha *= alpha;
    single.parent = ops[at].parent;
    single.signature = hashDouble(single.signature, alpha);
    ops.resize(at);
    ops.push_back(single);
    return;
  }
  PixelRect bounds;
  for (std::size_t i = at + 1; i < ops.size(); ++i) bounds = bounds.united(ops[i].bounds);
  ops[at].bounds = bounds;
  Op pop;
  pop.kind = Op::groupPop;
  pop.alpha = alpha;
  pop.match = int(at);
  pop.parent = ops[at].parent;
  ops[at].match = int(ops.size());
  ops.push_back(pop);
}

void Compositor::Builder::visit(const Layer& layer, const Context& up, Seconds time, std::uint64_t parentKey,
                                int instance) {
  const LayerState s = layer.presentation(time);
  // A hidden layer changes nothing on the screen until it is shown, which is a change of its own.
  if (s.hidden) return;
  const Seconds change = layer.nextChangeAfter(time);
  if (s.opacity <= 0) {
    hiddenChange_ = std::min(hiddenChange_, change);
    return;
  }
  // A layer put back in another place among its siblings shows anew: what lies above it may differ.
  const std::uint64_t key =
      hashCombine(hashCombine(hashCombine(parentKey, layer.layerId()), layer.attachment()), std::uint64_t(instance));
  Context ctx = up;
  ctx.toDevice = concat(toCairo(s.toSuperlayer()), up.toDevice);
  ctx.animated = up.animated || change < kNever;
  const bool move = moving(key, ctx.toDevice);

  const std::size_t groupAt = ops.size();
  const std::uint64_t sequenceAt = sequence_;
  const bool group = s.opacity < 1;
  if (group) {
    Op push;
    push.kind = Op::groupPush;
    push.parent = ctx.parent;
    ops.push_back(push);
    ctx.parent = int(groupAt);
    ctx.inGroup = true;
    ctx.chain = hashDouble(hashCombine(ctx.chain, key), s.opacity);
  }
  const bool background = s.backgroundColor.isVisible();
  if (hasShadow(s)) {
    if (background) {
      const std::size_t at = ops.size();
      backingOp(layer.backings().shadow, hashCombine(key, shadowPart), shadowKey(s), shadowExtent(s), CAIRO_FORMAT_A8,
                [s](cairo_t* cr) { drawShadowMask(cr, s); }, ctx, move, Op::mask, s.shadowColor.withAlpha(1));
      if (ops.size() > at) ops.back().hole = coveredByBackground(s, ctx.toDevice).intersection(ops.back().bounds);
    } else {
      silhouetteOp(layer, s, hashCombine(key, silhouettePart), time, ctx);
    }
  }
  if (background || layer.hasContents()) ownOp(layer, s, hashCombine(key, ownPart), time, ctx, move);
  if (!layer.sublayers().empty()) {
    Context inner = ctx;
    int clipAt = -1;
    if (s.masksToBounds) {
      Op clip;
      clip.kind = Op::clipPush;
      clip.matrix = ctx.toDevice;
      clip.rect = s.bounds;
      clip.radius = s.cornerRadius;
      clip.parent = ctx.parent;
      clip.bounds = deviceBounds(s.bounds, ctx.toDevice).intersection(ctx.clip);
      clipAt = int(ops.size());
      ops.push_back(clip);
      inner.clip = clip.bounds;
      inner.parent = clipAt;
      inner.clipNode = int(clipParents_.size());
      clipParents_.push_back(ctx.clipNode);
      inner.roundClip = ctx.roundClip || s.cornerRadius > 0 || !axisAligned(ctx.toDevice);
      inner.chain = hashDouble(hashMatrix(hashCombine(inner.chain, key), ctx.toDevice), s.cornerRadius);
      inner.chain = hashDouble(hashDouble(hashDouble(hashDouble(inner.chain, s.bounds.origin.x), s.bounds.origin.y),
                                          s.bounds.size.width), s.bounds.size.height);
    }
    if (!inner.clip.isEmpty()) {
      layer.visitSublayers(s, time, [&](const Layer& sub, const Transform& shift, Seconds t, int index) {
        Context c = inner;
        c.toDevice = concat(toCairo(shift), inner.toDevice);
        visit(sub, c, t, key, index);
      });
    }
    if (clipAt >= 0) {
      if (ops.size() == std::size_t(clipAt) + 1) {
        ops.pop_back();
      } else {
        Op pop;
        pop.kind = Op::clipPop;
        pop.match = clipAt;
        pop.parent = ctx.parent;
        ops[std::size_t(clipAt)].match = int(ops.size());
        ops.push_back(pop);
      }
    }
  }
  if (s.borderWidth > 0 && s.borderColor.isVisible()) {
    backingOp(layer.backings().border, hashCombine(key, borderPart), borderKey(s), s.bounds, CAIRO_FORMAT_ARGB32,
              [s](cairo_t* cr) { drawLayerBorder(cr, s); }, ctx, move);
  }
  if (group) closeGroup(groupAt, s.opacity);
  if (change < kNever) movers_.push_back({change, reach(layer, s, up, groupAt, sequenceAt), up.clipNode, sequence_});
}

namespace {

// Whether what the layer's animations change leaves where it draws as it is, or turns it about its
// anchor point (a spinner).
bool turnsInPlace(const Layer& layer) {
  for (const auto& key : layer.animationKeys()) {
    const std::string& path = layer.animationForKey(key)->keyPath;
    if (path != "transform.rotation.z" && path != "transform.rotation" && path != "opacity") return false;
  }
  return true;
}

}  // namespace

// Where a mover may draw until a layer changes: the circle its drawing turns in, else its clip.
PixelRect Compositor::Builder::reach(const Layer& layer, const LayerState& s, const Context& up, std::size_t from,
                                     std::uint64_t after) const {
  if (!turnsInPlace(layer)) return up.clip;
  PixelRect drawn;
  for (std::size_t i = std::min(from, ops.size()); i < ops.size(); ++i) {
    if (ops[i].isDrawing() && ops[i].sequence > after) drawn = drawn.united(ops[i].bounds);
  }
  if (drawn.isEmpty()) return up.clip;
  double x = s.position.x, y = s.position.y;
  cairo_matrix_transform_point(&up.toDevice, &x, &y);
  double radius = 0;
  for (double cx : {double(drawn.x), double(drawn.maxX())}) {
    for (double cy : {double(drawn.y), double(drawn.maxY())}) radius = std::max(radius, std::hypot(cx - x, cy - y));
  }
  const int r = int(std::ceil(radius)) + 1, left = int(std::floor(x)), top = int(std::floor(y));
  return PixelRect{left - r, top - r, 2 * r + 1, 2 * r + 1}.intersection(up.clip);
}

// A mover cannot show while an opaque picture made after it, of no mover, covers all the clip
// it draws in, with the same clips around or fewer: until a layer changes, nothing it does shows.
bool Compositor::Builder::isCovered(const Mover& m) const {
  if (m.clip.isEmpty()) return true;
  for (const Op& op : ops) {
    if (op.sequence <= m.after || !op.isDrawing() || op.animated || !op.solid.contains(m.clip)) continue;
    for (int node = m.clipNode;; node = clipParents_[std::size_t(node)]) {
      if (node == op.clipNode) return true;
      if (node < 0) break;
    }
  }
  return false;
}

Seconds Compositor::Builder::nextChange() const {
  Seconds soonest = hiddenChange_;
  for (const Mover& m : movers_) {
    if (m.change < soonest && !isCovered(m)) soonest = m.change;
  }
  return soonest;
}

namespace {

// The surface, or nothing when cairo could not make it.
cairo_surface_t* usable(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace

Compositor::Compositor(int pixelWidth, int pixelHeight, double scale, const Color& background)
    : width_(std::max(1, pixelWidth)), height_(std::max(1, pixelHeight)), scale_(scale), background_(background) {
  target_ = usable(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
}

Compositor::Compositor(unsigned char* pixels, int pixelWidth, int pixelHeight, int stride, double scale,
                       const Color& background)
    : width_(pixelWidth), height_(pixelHeight), scale_(scale), background_(background) {
  const bool fits = pixels && pixelWidth > 0 && pixelHeight > 0 && stride % 4 == 0 && stride / 4 >= pixelWidth;
  if (fits) target_ = usable(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width_, height_, stride));
}

Compositor::~Compositor() {
  if (target_) cairo_surface_destroy(target_);
}

bool Compositor::needsFrame(const std::vector<const Layer*>& roots, Seconds time) const {
  if (!target_) return false;
  return everything_ || Layer::changeCount() != changeCount_ || roots != roots_ || time >= nextFrame_ || time < time_;
}

const Damage& Compositor::render(const std::vector<const Layer*>& roots, Seconds time) {
  damage_.clear();
  if (!needsFrame(roots, time)) return damage_;
  ++serial_;
  Builder builder(*this);
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (roots[i]) builder.visitRoot(*roots[i], i, time);
  }
  const PixelRect all{0, 0, width_, height_};
  if (everything_) damage_.add(all, all);
  for (const Op& op : builder.ops) {
    if (!op.isDrawing()) continue;
    auto& slot = records_[op.key];
    if (!slot) slot = std::make_unique<Record>();
    Record& record = *slot;
    const bool fresh = record.serial == 0;
    if (fresh || record.signature != op.signature) {
      if (!fresh) damage_.add(record.bounds, all);
      damage_.add(op.bounds, all);
    }
    record.signature = op.signature;
    record.bounds = op.bounds;
    record.serial = serial_;
  }
  for (auto it = records_.begin(); it != records_.end();) {
    if (it->second->serial != serial_) {
      damage_.add(it->second->bounds, all);
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
  drawDamage(builder.ops);
  everything_ = false;
  changeCount_ = Layer::changeCount();
  roots_ = roots;
  time_ = time;
  nextFrame_ = builder.nextChange();
  return damage_;
}

namespace {

void applyClip(cairo_t* cr, const Compositor::Op& op);

}  // namespace

namespace {

// The part of `r` outside `cut` (which lies inside it), as up to four rectangles.
void addOutside(const PixelRect& r, const PixelRect& cut, std::vector<PixelRect>& into) {
  const PixelRect parts[] = {{r.x, r.y, r.width, cut.y - r.y},
                             {r.x, cut.maxY(), r.width, r.maxY() - cut.maxY()},
                             {r.x, cut.y, cut.x - r.x, cut.height},
                             {cut.maxX(), cut.y, r.maxX() - cut.maxX(), cut.height}};
  for (const PixelRect& p : parts) {
    if (!p.isEmpty()) into.push_back(p);
  }
}

// A damaged rectangle is cut into pieces with at most this many pieces.
constexpr int kMaxPieces = 24;

}  // namespace

// Each damaged rectangle is drawn in pieces: where a front opaque picture covers much of it,
// that part starts with the picture and nothing under it is drawn; the rest is looked at again.
void Compositor::drawDamage(std::vector<Op>& ops) {
  if (damage_.isEmpty()) return;
  cairo_t* cr = cairo_create(target_);
  std::vector<PixelRect> pending;
  for (const PixelRect& r : damage_.rects()) {
    pending.assign(1, r);
    int pieces = 0;
    while (!pending.empty()) {
      const PixelRect piece = pending.back();
      pending.pop_back();
      int start = -1;
      for (std::size_t i = ops.size(); i-- > 0;) {
        if (!ops[i].opaque) continue;
        const long long covered = ops[i].bounds.intersection(piece).area();
        if (covered == piece.area() || (pieces < kMaxPieces && covered * 2 >= piece.area())) {
          start = int(i);
          break;
        }
      }
      if (start < 0) {
        drawPiece(cr, ops, piece, -1);
        continue;
      }
      const PixelRect covered = ops[std::size_t(start)].bounds.intersection(piece);
      drawPiece(cr, ops, covered, start);
      addOutside(piece, covered, pending);
      ++pieces;
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(target_);
}

// Draws the ops from `start` (an opaque picture covering `r`; -1: from the background) inside `r`.
void Compositor::drawPiece(cairo_t* cr, std::vector<Op>& ops, const PixelRect& r, int start) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
  if (start < 0) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSourceColor(cr, background_);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  const std::size_t first = start < 0 ? 0 : std::size_t(start);
  std::vector<int> around;
  for (int p = ops.empty() || start < 0 ? -1 : ops[first].parent; p >= 0; p = ops[std::size_t(p)].parent) {
    around.push_back(p);
  }
  for (auto it = around.rbegin(); it != around.rend(); ++it) {
    cairo_save(cr);
    applyClip(cr, ops[std::size_t(*it)]);
  }
  for (std::size_t i = first; i < ops.size(); ++i) {
    Op& op = ops[i];
    switch (op.kind) {
      case Op::clipPush:
      case Op::groupPush:
        if (!op.bounds.intersects(r)) {
          i = std::size_t(op.match);
          break;
        }
        cairo_save(cr);
        if (op.kind == Op::clipPush) {
          applyClip(cr, op);
        } else {
          cairo_rectangle(cr, op.bounds.x, op.bounds.y, op.bounds.width, op.bounds.height);
          cairo_clip(cr);
          cairo_push_group(cr);
        }
        break;
      case Op::clipPop: cairo_restore(cr); break;
      case Op::groupPop:
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, op.alpha);
        cairo_restore(cr);
        break;
      case Op::paint:
      case Op::mask:
      case Op::fill:
        if (op.bounds.intersects(r)) drawOp(cr, op);
        break;
    }
  }
  cairo_restore(cr);
}

void Compositor::drawOp(cairo_t* cr, Op& op) {
  if (op.prepare) {
    op.prepare();
    op.prepare = nullptr;
    op.surface = op.backing->isValid() ? op.backing->surface() : nullptr;
  }
  if (op.kind != Op::fill && !op.surface) return;
  cairo_save(cr);
  cairo_set_matrix(cr, &op.matrix);
  if (op.kind == Op::fill) {
    roundedRectPath(cr, op.rect, op.radius);
    setSourceColor(cr, op.color.withAlpha(op.color.alpha * op.alpha));
    cairo_fill(cr);
  } else if (op.kind == Op::mask) {
    setSourceColor(cr, op.color.withAlpha(op.color.alpha * op.alpha));
    if (op.hole.isEmpty()) {
      cairo_mask_surface(cr, op.surface, 0, 0);
    } else {
      // Around the hole only: what the layer's background covers is not drawn twice.
      std::vector<PixelRect> around;
      addOutside(op.bounds, op.hole, around);
      for (const PixelRect& r : around) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &op.matrix);
        cairo_mask_surface(cr, op.surface, 0, 0);
        cairo_restore(cr);
      }
    }
  } else {
    cairo_set_source_surface(cr, op.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             isPixelTranslation(op.matrix) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    if (op.opaque && op.parent < 0) {
      // Opaque pixels replace what is under them: a copy, no blending (in a clip its edge would blend).
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(op.surface), cairo_image_surface_get_height(op.surface));
      cairo_fill(cr);
    } else if (op.alpha < 1) {
      cairo_paint_with_alpha(cr, op.alpha);
    } else {
      cairo_paint(cr);
    }
  }
  cairo_restore(cr);
}

namespace {

void applyClip(cairo_t* cr, const Compositor::Op& op) {
  cairo_set_matrix(cr, &op.matrix);
  roundedRectPath(cr, op.rect, op.radius);
  cairo_identity_matrix(cr);
  cairo_clip(cr);
}

}  // namespace

std::shared_ptr<Image> Compositor::image() const {
  if (!target_) return nullptr;
  auto copy = Image::blank(width_, height_, scale_);
  if (!copy) return nullptr;
  cairo_t* cr = cairo_create(copy->surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, target_, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy->surface());
  return copy;
}

}  // namespace platform
