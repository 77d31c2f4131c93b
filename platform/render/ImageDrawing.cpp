/*
 * Draws new images through cairo: each function makes a blank image, scales the context so that
 * drawing is in points, paints, and flushes the surface before handing it out. Tinting paints the
 * source image over a colour with an operator looked up from the blend mode.
 */
#include "platform/render/ImageDrawing.h"

#include <cairo.h>

#include <cmath>

#include "platform/render/Drawing.h"

namespace platform {

namespace {

// The table is indexed by the mode's number, so its order must follow BlendMode exactly.
// plusDarker shares the darken operator, and a number outside the table falls back to OVER.
cairo_operator_t cairoOperator(BlendMode mode) {
  static const cairo_operator_t table[] = {
      CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_MULTIPLY,    CAIRO_OPERATOR_SCREEN,    CAIRO_OPERATOR_OVERLAY,
      CAIRO_OPERATOR_DARKEN,      CAIRO_OPERATOR_LIGHTEN,     CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN,
      CAIRO_OPERATOR_SOFT_LIGHT,  CAIRO_OPERATOR_HARD_LIGHT,  CAIRO_OPERATOR_DIFFERENCE, CAIRO_OPERATOR_EXCLUSION,
      CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR, CAIRO_OPERATOR_HSL_LUMINOSITY,
      CAIRO_OPERATOR_CLEAR,       CAIRO_OPERATOR_SOURCE,      CAIRO_OPERATOR_IN,        CAIRO_OPERATOR_OUT,
      CAIRO_OPERATOR_ATOP,        CAIRO_OPERATOR_DEST_OVER,   CAIRO_OPERATOR_DEST_IN,   CAIRO_OPERATOR_DEST_OUT,
      CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR,         CAIRO_OPERATOR_DARKEN,    CAIRO_OPERATOR_ADD};
  auto index = std::size_t(mode);
  return index < std::size(table) ? table[index] : CAIRO_OPERATOR_OVER;
}

void paintImage(cairo_t* cr, const Image& image, cairo_operator_t op, Size size) {
  cairo_save(cr);
  cairo_set_operator(cr, op);
  // Stretches the image's pixels to the size in points, whatever its own scale: 40 pixels across
  // 20 points are drawn at 0.5. This precedes setting the source, which is fixed to the transform
  // in force at that moment.
  cairo_scale(cr, size.width / image.pixelWidth(), size.height / image.pixelHeight());
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

std::shared_ptr<Image> linearGradientImage(const std::vector<Color>& colors, Point start, Point end, Size size,
                                           double scale) {
  if (colors.empty()) return nullptr;
  auto image = Image::blank(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)), scale);
  if (!image) return nullptr;
  cairo_t* cr = cairo_create(image->surface());
  cairo_scale(cr, scale, scale);
  // The black base makes the result opaque even where the gradient's colours are not.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Three colours land at 0, 0.5 and 1. A single colour is placed at 0, since the division would
    // be 0 by 0.
    double at = colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(gradient, at, c.red, c.green, c.blue, c.alpha);
  }
  cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_destroy(cr);
  cairo_surface_flush(image->surface());
  return image;
}

std::shared_ptr<Image> tintedImage(const Image& image, const Color& color, BlendMode mode, double scale) {
  Size size = image.size();
  auto out = Image::blank(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)), scale);
  if (!out) return nullptr;
  cairo_t* cr = cairo_create(out->surface());
  cairo_scale(cr, scale, scale);
  setSourceColor(cr, color);
  cairo_paint(cr);
  paintImage(cr, image, cairoOperator(mode), size);
  // Destination-in multiplies what is there by the image's alpha. Doing it again after that same
  // mode would apply the alpha twice, turning 0.5 into 0.25.
  if (mode != BlendMode::destinationIn) paintImage(cr, image, CAIRO_OPERATOR_DEST_IN, size);
  cairo_destroy(cr);
  cairo_surface_flush(out->surface());
  return out;
}

}  // namespace platform
