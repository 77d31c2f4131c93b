/*
 * Draws parts of a layer into cairo image surfaces that can be shown again without repeating the
 * drawing. An area in device pixels is worked out first, then drawArea fills a surface of that
 * size and records the key, matrix and area it was drawn with. Later, placement combines the
 * recorded matrix with the current one to tell where those pixels belong. Comparing keys is left
 * to the caller: each successful draw call really draws.
 */
#include "platform/render/LayerBackings.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace platform {

namespace {

// Shared by all backings, so no two drawings have the same version; 0 means never drawn.
std::atomic<std::uint64_t> nextVersion{1};

// Large enough for a scroll view's content several screens long at 3x.
constexpr long long kMaxPixels = 4096LL * 4096LL;

}  // namespace

std::uint64_t hashDouble(std::uint64_t seed, double value) {
  // Negative zero equals zero but has other bits, so both are hashed as 0.0.
  return hashCombine(seed, std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value));
}

PixelRect deviceBounds(const Rect& r, const cairo_matrix_t& m) {
  if (r.isEmpty()) return {};
  double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
  double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_matrix_transform_point(&m, &x, &y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  // A hair of slack so that edges on whole pixels do not grow by one.
  const double eps = 1e-6;
  // A right edge at 10.0000001 rounds up to 10, not 11. The clamp keeps the conversion to int in
  // range, and even the widest span, 2e9, fits.
  auto lo = [&](double v) { return std::clamp(std::floor(v + eps), -1e9, 1e9); };
  auto hi = [&](double v) { return std::clamp(std::ceil(v - eps), -1e9, 1e9); };
  const double left = lo(x0), top = lo(y0);
  return {int(left), int(top), int(hi(x1) - left), int(hi(y1) - top)};
}

bool isPixelTranslation(const cairo_matrix_t& m) {
  const double eps = 1e-6;
  return std::fabs(m.xx - 1) < eps && std::fabs(m.yy - 1) < eps && std::fabs(m.xy) < eps && std::fabs(m.yx) < eps &&
         std::fabs(m.x0 - std::round(m.x0)) < 1e-3 && std::fabs(m.y0 - std::round(m.y0)) < 1e-3;
}

Backing::~Backing() { reset(); }

void Backing::reset() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  key_ = 0;
}

cairo_matrix_t Backing::placement(const cairo_matrix_t& toDevice) const {
  cairo_matrix_t fromSurface = toSurface_;
  cairo_matrix_invert(&fromSurface);
  cairo_matrix_t result;
  // Surface pixel to layer space, then to the device. Pixels drawn at x 10 and since moved by 5.3
  // land at 15.3, which is rounded to 15 below.
  cairo_matrix_multiply(&result, &fromSurface, &toDevice);
  // Moved by a part of a pixel with the same scale: shown on whole pixels, as drawn.
  const double eps = 1e-6;
  if (std::fabs(result.xx - 1) < eps && std::fabs(result.yy - 1) < eps && std::fabs(result.xy) < eps &&
      std::fabs(result.yx) < eps) {
    cairo_matrix_init_translate(&result, std::round(result.x0), std::round(result.y0));
  }
  return result;
}

PixelRect Backing::area(const Rect& extent, const cairo_matrix_t& toDevice, const PixelRect& visible) {
  const PixelRect area = deviceBounds(extent, toDevice).intersection(visible);
  // The limit applies after cutting to the visible part, so a huge layer is still kept when little
  // of it shows. Exactly 4096 x 4096 passes.
  return area.area() > kMaxPixels ? PixelRect{} : area;
}

bool Backing::draw(std::uint64_t key, const Rect& extent, const cairo_matrix_t& toDevice, const PixelRect& visible,
                   cairo_format_t format, const std::function<void(cairo_t*)>& drawInto) {
  return drawArea(key, Backing::area(extent, toDevice, visible), toDevice, format, drawInto);
}

bool Backing::drawArea(std::uint64_t key, const PixelRect& area, const cairo_matrix_t& toDevice, cairo_format_t format,
                       const std::function<void(cairo_t*)>& drawInto) {
  if (area.isEmpty() || area.area() > kMaxPixels) {
    reset();
    return false;
  }
  const bool reuse = surface_ && format_ == format && cairo_image_surface_get_width(surface_) == area.width &&
                     cairo_image_surface_get_height(surface_) == area.height;
  if (!reuse) {
    reset();
    surface_ = cairo_image_surface_create(format, area.width, area.height);
    // On failure cairo returns an error surface, not null, so the status has to be checked.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      reset();
      return false;
    }
  }
  format_ = format;
  cairo_t* cr = cairo_create(surface_);
  // A reused surface still holds the last drawing, while a new one starts cleared.
  if (reuse) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -area.x, -area.y);
  // Moves the area's corner to pixel (0, 0): with area.x 120, device x 125 becomes surface x 5.
  cairo_matrix_multiply(&toSurface_, &toDevice, &shift);
  cairo_set_matrix(cr, &toSurface_);
  drawInto(cr);
  cairo_destroy(cr);
  // Finishes pending drawing before the surface's pixels are read directly.
  cairo_surface_flush(surface_);
  key_ = key;
  drawnAt_ = area;
  version_ = nextVersion.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace platform
