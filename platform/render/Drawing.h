#pragma once
// Drawing primitives over cairo shared by the layers and the renderer.
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"
#include "platform/render/Layer.h"

typedef struct _cairo cairo_t;

namespace platform {

void setSourceColor(cairo_t* cr, const Color& color);
// A rectangle path with corners of `radius` (limited to half the shorter side).
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius);
// Draws the image into `rect` as the gravity says (clipped to `rect`).
void drawImage(cairo_t* cr, const Image& image, const Rect& rect, ContentsGravity gravity);

}  // namespace platform
