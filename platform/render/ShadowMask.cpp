#include "platform/render/ShadowMask.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Drawing.h"
#include "platform/render/LayerBackings.h"

namespace platform {

namespace {

// How many device pixels of one axis can be cut out of the middle: what lies beyond the corner
// spans on both sides (the rings reach twice the radius past the corner), less a margin.
int cutFor(int pixels, double cornerSpan, double scale) {
  const int keep = 2 * int(std::ceil(cornerSpan * scale)) + 4;
  return std::max(0, pixels - keep);
}

// big[y][x] = small[map(y)][map(x)], where the middle row and column of the small mask fill the gap.
void expand(const unsigned char* small, int smallStride, int smallWidth, int smallHeight, unsigned char* big,
            int bigStride, int cutX, int cutY) {
  const int midX = smallWidth / 2, midY = smallHeight / 2;
  const int bigWidth = smallWidth + cutX, bigHeight = smallHeight + cutY;
  for (int y = 0; y < bigHeight; ++y) {
    const int from = y < midY ? y : (y < midY + cutY ? midY : y - cutY);
    const unsigned char* in = small + std::ptrdiff_t(from) * smallStride;
    unsigned char* out = big + std::ptrdiff_t(y) * bigStride;
    std::memcpy(out, in, std::size_t(midX));
    std::memset(out + midX, in[midX], std::size_t(cutX));
    std::memcpy(out + midX + cutX, in + midX, std::size_t(smallWidth - midX));
  }
  (void)bigWidth;
}

}  // namespace

void drawShadowMask(cairo_t* cr, const LayerState& s) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double r = std::max(0.0, s.shadowRadius);
  const double k = std::max(0.0, s.cornerRadius);
  const Size size = s.bounds.size;
  const double r2 = r + 1;
  const Rect extent = s.bounds.offsetBy(s.shadowOffset.width, s.shadowOffset.height).inset({-r2, -r2, -r2, -r2});
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  // Corners are alike only while no ring's corner is cut short by the shape's size.
  const bool plain = cairo_image_surface_get_format(target) == CAIRO_FORMAT_A8 && m.xy == 0 && m.yx == 0 && m.xx > 0 &&
                     m.yy > 0 && k <= std::min(size.width, size.height) / 2 && size.width > 2 * r + 1 &&
                     size.height > 2 * r + 1 && deviceBounds(extent, m) == (PixelRect{0, 0, width, height});
  const double span = k + 2 * r + 2;
  const int cutX = plain ? cutFor(width, span, m.xx) : 0, cutY = plain ? cutFor(height, span, m.yy) : 0;
  if (cutX == 0 && cutY == 0) {
    drawRingShadow(cr, s);
    return;
  }
  LayerState small = s;
  small.bounds.size = {size.width - cutX / m.xx, size.height - cutY / m.yy};
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_A8, width - cutX, height - cutY);
  cairo_t* partCr = cairo_create(part);
  cairo_set_matrix(partCr, &m);
  drawRingShadow(partCr, small);
  cairo_destroy(partCr);
  cairo_surface_flush(part);
  cairo_surface_flush(target);
  expand(cairo_image_surface_get_data(part), cairo_image_surface_get_stride(part), width - cutX, height - cutY,
         cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), cutX, cutY);
  cairo_surface_mark_dirty(target);
  cairo_surface_destroy(part);
}

}  // namespace platform
