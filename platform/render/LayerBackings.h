#pragma once
// The pixels kept for one layer between frames: what it draws below its sublayers (background and
// contents), its border and its shadow's mask. Each
// is drawn at the resolution and pixel offset the layer shows at, and drawn again only when what
// it shows changes (or, at rest, when it shows at another resolution or offset).
#include <cairo.h>

#include <cstdint>
#include <functional>

#include "platform/render/Damage.h"
#include "platform/render/Geometry.h"

namespace platform {

inline std::uint64_t hashCombine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4));
}
std::uint64_t hashDouble(std::uint64_t seed, double value);

class Backing {
 public:
  Backing() = default;
  ~Backing();
  Backing(const Backing&) = delete;
  Backing& operator=(const Backing&) = delete;

  bool isValid() const { return surface_ != nullptr; }
  cairo_surface_t* surface() const { return surface_; }
  std::uint64_t key() const { return key_; }
  // Changes every time it is drawn again.
  std::uint64_t version() const { return version_; }
  bool isOpaque() const { return format_ == CAIRO_FORMAT_RGB24; }
  // The layer's space to the surface's pixels.
  const cairo_matrix_t& toSurface() const { return toSurface_; }
  // Where the pixels sit on the target when the layer shows with `toDevice`.
  cairo_matrix_t placement(const cairo_matrix_t& toDevice) const;
  // The device pixels the surface covered when drawn.
  const PixelRect& drawnAt() const { return drawnAt_; }

  // The device pixels a drawing of `extent` shown with `toDevice` and cut to `visible` covers;
  // empty when there is nothing to draw or it is too large to keep.
  static PixelRect area(const Rect& extent, const cairo_matrix_t& toDevice, const PixelRect& visible);
  // Draws `extent` (the layer's space, shown with `toDevice`, cut to `visible` device pixels)
  // through `draw`, which gets a context in the layer's space. False when there is nothing to
  // draw or the surface cannot be made.
  bool draw(std::uint64_t key, const Rect& extent, const cairo_matrix_t& toDevice, const PixelRect& visible,
            cairo_format_t format, const std::function<void(cairo_t*)>& draw);
  // The same for the device pixels `area`.
  bool drawArea(std::uint64_t key, const PixelRect& area, const cairo_matrix_t& toDevice, cairo_format_t format,
                const std::function<void(cairo_t*)>& draw);
  void reset();
  // The frame (a process-wide count) in which it was last drawn.
  std::uint64_t drawnInFrame = 0;

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_format_t format_ = CAIRO_FORMAT_ARGB32;
  std::uint64_t key_ = 0;
  std::uint64_t version_ = 0;
  cairo_matrix_t toSurface_{};
  PixelRect drawnAt_;
};

struct LayerBackings {
  Backing own;
  Backing border;
  Backing shadow;
  Backing silhouette;  // the shadow of what a layer without a background holds
};

// The device rectangle, in whole pixels, that `r` covers under `m`.
PixelRect deviceBounds(const Rect& r, const cairo_matrix_t& m);
// True when `m` only moves by whole pixels.
bool isPixelTranslation(const cairo_matrix_t& m);

}  // namespace platform
