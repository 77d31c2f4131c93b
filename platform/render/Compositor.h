#pragma once
// Retained drawing of layer trees into one target (a window's pixels, or a game's overlay
// buffer). Each layer keeps its pixels between frames (see LayerBackings.h); a frame lays the
// kept pixels out in order (a list of paints), compares the list with the last frame's, and
// draws again only inside what changed: the damage. When no layer changed and nothing animates,
// a frame returns at once with no damage and draws nothing.
//
// Layers with opacity below 1 draw through a group the size of their own pixels (shadow
// included); what lies under an opaque layer covering a damaged rectangle is skipped, and kept
// pixels are drawn only when a damaged rectangle needs them. Main thread.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Damage.h"
#include "platform/render/Image.h"
#include "platform/render/Layer.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace platform {

class Compositor {
 public:
  // Draws into pixels of its own.
  Compositor(int pixelWidth, int pixelHeight, double scale, const Color& background = Color::clear());
  // Draws into `pixels` (premultiplied ARGB32, native byte order, `stride` bytes a row), which the
  // caller owns, keeps alive and leaves as the last frame left them: a frame writes only inside
  // its damage. The first frame draws everything. Not valid (every frame empty) without pixels,
  // with a side below 1 or a stride that is not a multiple of 4 of at least 4 bytes a pixel.
  Compositor(unsigned char* pixels, int pixelWidth, int pixelHeight, int stride, double scale,
             const Color& background = Color::clear());
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Brings the target up to date with `roots` (drawn in order, in the target's space in points)
  // as they show at `time`, and gives what changed. Empty damage means nothing was drawn.
  const Damage& render(const std::vector<const Layer*>& roots, Seconds time);
  // When a frame would next find a change that no layer change causes: the last frame's time
  // while an animation runs, the start of one still to begin, infinity when nothing moves. (A
  // frame for an earlier time than the last one draws what changed too.)
  Seconds nextFrameTime() const { return nextFrame_; }
  // Whether a frame at `time` would draw anything for the same roots.
  bool needsFrame(const std::vector<const Layer*>& roots, Seconds time) const;
  // The next frame draws everything again (the target's pixels were lost).
  void invalidate() { everything_ = true; }

  // Whether there are pixels to draw into.
  bool isValid() const { return target_ != nullptr; }
  cairo_surface_t* surface() const { return target_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  // A copy of the target's pixels.
  std::shared_ptr<Image> image() const;

  struct Op;
  struct Record;

 private:
  class Builder;
  void drawDamage(std::vector<Op>& ops);
  void drawPiece(cairo_t* cr, std::vector<Op>& ops, const PixelRect& r, int start);
  static void drawOp(cairo_t* cr, Op& op);

  cairo_surface_t* target_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  double scale_ = 1;
  Color background_;
  bool everything_ = true;
  std::uint64_t changeCount_ = 0;
  std::vector<const Layer*> roots_;
  Seconds time_ = 0;
  Seconds nextFrame_ = 0;
  std::uint64_t serial_ = 0;
  std::unordered_map<std::uint64_t, std::unique_ptr<Record>> records_;
  Damage damage_;
};

}  // namespace platform
