/*
 * Draws a layer tree recursively on a cairo context: drawLayerTree places one layer, then paints
 * shadow, background, contents, sublayers and border in that order, and drawSublayers calls it
 * again for each sublayer with the transform and time that visitSublayers hands over. Saves and
 * restores are paired at each level, so a layer's transform and clip do not reach its siblings.
 * The functions that return an image check the pixel size and leave the drawing to a Compositor.
 */
#include "platform/render/LayerRenderer.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "platform/render/Compositor.h"
#include "platform/render/Drawing.h"

namespace platform {

namespace {

void applyTransform(cairo_t* cr, const Transform& t) {
  // The initialiser is positional: cairo_matrix_t lists xx, yx, xy, yy, x0, y0, which a, b, c, d,
  // tx, ty must match in that order.
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(cr, &m);
}

void drawSublayers(cairo_t* cr, const Layer& layer, const LayerState& s, Seconds time) {
  layer.visitSublayers(s, time, [cr](const Layer& sub, const Transform& instance, Seconds t, int) {
    cairo_save(cr);
    applyTransform(cr, instance);
    drawLayerTree(cr, sub, t);
    cairo_restore(cr);
  });
}

// A layer without a background casts the shadow of what it draws: its contents and sublayers,
// by their alpha. The silhouette is painted in the shadow colour at the offset and averaged over
// points of a disc of the shadow radius, which blurs it.
}  // namespace

void drawSilhouetteShadow(cairo_t* cr, const Layer& layer, const LayerState& s, Seconds time) {
  cairo_push_group(cr);
  layer.drawContents(cr, s, time);
  drawSublayers(cr, layer, s, time);
  cairo_pattern_t* silhouette = cairo_pop_group(cr);
  double r = std::max(0.0, s.shadowRadius);
  // A radius of 5 gives 3 steps, hence grid points 5/3 apart, 29 of which lie in the disc; the cap
  // of 4 steps limits the work to 49 masks. Radius 0 leaves the single offset (0, 0), a sharp
  // shadow.
  int steps = r > 0 ? std::min(4, int(std::ceil(r / 2))) : 0;
  std::vector<Point> offsets;
  for (int i = -steps; i <= steps; ++i) {
    for (int j = -steps; j <= steps; ++j) {
      if (i * i + j * j <= steps * steps) offsets.push_back({steps ? i * r / steps : 0, steps ? j * r / steps : 0});
    }
  }
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  // Each of the n copies adds 1/n of full alpha, so the sum is 1 where all overlap; the colour's
  // own alpha is left out here and applied in the final paint.
  setSourceColor(cr, s.shadowColor.withAlpha(1.0 / double(offsets.size())));
  for (const Point& o : offsets) {
    cairo_save(cr);
    cairo_translate(cr, s.shadowOffset.width + o.x, s.shadowOffset.height + o.y);
    cairo_mask(cr, silhouette);
    cairo_restore(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, std::clamp(s.shadowOpacity, 0.0, 1.0) * s.shadowColor.alpha);
  cairo_pattern_destroy(silhouette);
}

void drawLayerTree(cairo_t* cr, const Layer& layer, Seconds time) {
  LayerState s = layer.presentation(time);
  if (s.hidden || s.opacity <= 0) return;
  cairo_save(cr);
  applyTransform(cr, s.toSuperlayer());
  // A translucent layer is drawn into a group and faded once as a whole; fading each part by
  // itself would let the background show through the sublayers.
  bool group = s.opacity < 1;
  if (group) cairo_push_group(cr);
  bool hasBackground = s.backgroundColor.isVisible();
  if (!s.masksToBounds && s.shadowOpacity > 0 && s.shadowColor.isVisible()) {
    if (hasBackground) drawRingShadow(cr, s);
    else drawSilhouetteShadow(cr, layer, s, time);
  }
  cairo_save(cr);
  if (s.masksToBounds) {
    roundedRectPath(cr, s.bounds, s.cornerRadius);
    cairo_clip(cr);
  }
  if (hasBackground) {
    roundedRectPath(cr, s.bounds, s.cornerRadius);
    setSourceColor(cr, s.backgroundColor);
    cairo_fill(cr);
  }
  layer.drawContents(cr, s, time);
  drawSublayers(cr, layer, s, time);
  cairo_restore(cr);
  // Drawn after the restore, so the border lies over the sublayers and the bounds clip does not
  // cut it.
  if (s.borderWidth > 0 && s.borderColor.isVisible()) drawLayerBorder(cr, s);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, s.opacity);
  }
  cairo_restore(cr);
}

std::shared_ptr<Image> renderLayerTree(const Layer& root, Size size, double scale, Seconds time, const Color& background) {
  return renderLayerTrees({&root}, size, scale, time, background);
}

std::shared_ptr<Image> renderLayerTrees(const std::vector<const Layer*>& roots, Size size, double scale, Seconds time,
                                        const Color& background) {
  const int width = int(std::ceil(size.width * scale)), height = int(std::ceil(size.height * scale));
  if (width <= 0 || height <= 0 || !Image::isAcceptableSize(std::uint64_t(width), std::uint64_t(height))) return nullptr;
  Compositor compositor(width, height, scale, background);
  compositor.render(roots, time);
  return compositor.image();
}

}  // namespace platform
