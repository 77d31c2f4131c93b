#pragma once
// The shadow of a layer with a background, drawn once into the alpha mask a renderer keeps. The
// soft rectangle's middle rows and columns are all alike, so the rings (see drawRingShadow) are
// drawn only for a copy of the shape with the middle cut out, whose corners and edges fall on the
// same pixels, and the middle row and column are then repeated across the gap: the same pixels
// for a fraction of the work.
#include "platform/render/Layer.h"

typedef struct _cairo cairo_t;

namespace platform {

// Draws the shadow of `state` (in the layer's space) into the A8 surface `cr` targets, which
// covers exactly the shadow's extent as `cr`'s matrix shows it.
void drawShadowMask(cairo_t* cr, const LayerState& state);

}  // namespace platform
