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
// Where the image goes in `rect` as the gravity says (empty for an empty rect or image).
Rect imagePlacement(const Image& image, const Rect& rect, ContentsGravity gravity);
// Draws the image into `rect` as the gravity says (clipped to `rect`).
void drawImage(cairo_t* cr, const Image& image, const Rect& rect, ContentsGravity gravity);

// A soft rounded rectangle under the layer (its bounds at the shadow offset), built from rings
// of decreasing extent, close to a Gaussian blur of the shadow radius.
void drawRingShadow(cairo_t* cr, const LayerState& state);
// The border, inside the bounds.
void drawLayerBorder(cairo_t* cr, const LayerState& state);
// The background colour in the rounded bounds.
void drawLayerBackground(cairo_t* cr, const LayerState& state);

}  // namespace platform
