/*
 * Draws the parts of a layer with cairo: its shadow, background, border and image contents. The
 * shadow, background and border share one rounded path builder, while images are first placed by
 * gravity and then painted through a clip. Coordinates are the caller's, and the context's current
 * transform applies to them.
 */
#include "platform/render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Layer.h"

namespace platform {

void setSourceColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  double limit = std::min(r.size.width, r.size.height) / 2;
  // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
  // requires, when a side is negative.
  double k = std::clamp(radius, 0.0, std::max(0.0, limit));
  if (k <= 0) {
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    return;
  }
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  // Without a new sub-path, cairo would draw a line from the current point to the start of the
  // first arc. The straight sides come from cairo joining each arc to the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - k, y0 + k, k, -M_PI / 2, 0);
  cairo_arc(cr, x1 - k, y1 - k, k, 0, M_PI / 2);
  cairo_arc(cr, x0 + k, y1 - k, k, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + k, y0 + k, k, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

Rect imagePlacement(const Image& image, const Rect& rect, ContentsGravity gravity) {
  Size natural = image.size();
  if (rect.isEmpty() || natural.width <= 0 || natural.height <= 0) return {};
  double sx = rect.size.width / natural.width;
  double sy = rect.size.height / natural.height;
  // A 100 x 50 image in a 200 x 200 rect has factors 2 and 4: resizeAspect takes 2 (200 x 100,
  // starting 50 down), resizeAspectFill takes 4 (400 x 200, starting 100 to the left of the rect).
  if (gravity == ContentsGravity::resizeAspect) sx = sy = std::min(sx, sy);
  if (gravity == ContentsGravity::resizeAspectFill) sx = sy = std::max(sx, sy);
  if (gravity == ContentsGravity::center) sx = sy = 1;
  double w = natural.width * sx, h = natural.height * sy;
  return {rect.origin.x + (rect.size.width - w) / 2, rect.origin.y + (rect.size.height - h) / 2, w, h};
}

void drawImage(cairo_t* cr, const Image& image, const Rect& rect, ContentsGravity gravity) {
  const Rect placed = imagePlacement(image, rect, gravity);
  if (placed.isEmpty()) return;
  const double x = placed.origin.x, y = placed.origin.y, w = placed.size.width, h = placed.size.height;
  cairo_save(cr);
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  // Filled or centred images can reach beyond the rect, so the clip is set before the transform
  // changes what the coordinates mean.
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  // The surface is painted in its own pixels, so the factor comes from pixel sizes and not from
  // the image's size in points.
  cairo_scale(cr, w / image.pixelWidth(), h / image.pixelHeight());
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void drawRingShadow(cairo_t* cr, const LayerState& s) {
  double opacity = std::clamp(s.shadowOpacity, 0.0, 1.0) * s.shadowColor.alpha;
  Rect shape = s.bounds.offsetBy(s.shadowOffset.width, s.shadowOffset.height);
  double r = std::max(0.0, s.shadowRadius);
  int steps = std::max(1, int(std::ceil(r * 2)));
  // Where all n rings overlap, their coverage adds up to 1 - (1 - alpha)^n, so this root gives
  // back the wanted opacity: 0.5 over 4 rings needs about 0.16 each. The cap at 0.999 keeps a full
  // opacity from making every ring solid, which would leave a hard edge.
  double alpha = 1 - std::pow(1 - std::min(opacity, 0.999), 1.0 / steps);
  for (int i = 0; i < steps; ++i) {
    // The rings run from outside to inside around the shape's edge: radius 2 gives 4 steps that
    // grow it by 1.5, 0.5, -0.5 and -1.5. Radius 0 gives one ring of the shape itself.
    double grow = r - 2 * r * (i + 0.5) / steps;
    Rect ring = shape.inset({-grow, -grow, -grow, -grow});
    if (ring.isEmpty()) continue;
    roundedRectPath(cr, ring, std::max(0.0, s.cornerRadius + grow));
    setSourceColor(cr, s.shadowColor.withAlpha(alpha));
    cairo_fill(cr);
  }
}


void drawLayerBorder(cairo_t* cr, const LayerState& s) {
  double w = s.borderWidth;
  // A stroke lies half on each side of its path, so the path moves in by half the width and its
  // radius shrinks as much: width 2 and radius 8 stroke a path inset by 1 with radius 7.
  Rect inner = s.bounds.inset({w / 2, w / 2, w / 2, w / 2});
  roundedRectPath(cr, inner, std::max(0.0, s.cornerRadius - w / 2));
  setSourceColor(cr, s.borderColor);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}


void drawLayerBackground(cairo_t* cr, const LayerState& s) {
  if (!s.backgroundColor.isVisible()) return;
  roundedRectPath(cr, s.bounds, s.cornerRadius);
  setSourceColor(cr, s.backgroundColor);
  cairo_fill(cr);
}

}  // namespace platform
