#pragma once
// Draws a layer tree with cairo: backgrounds, corners, clipping, borders, shadows, contents, text
// and the current frame of running animations (each layer's presentation at the given time).
#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"
#include "platform/render/Layer.h"

typedef struct _cairo cairo_t;

namespace platform {

// Draws `layer` (placed by its position and transform in the current user space) and its
// sublayers as they show at `time`.
void drawLayerTree(cairo_t* cr, const Layer& layer, Seconds time);
// The shadow of a layer without a background: the silhouette of what it and its sublayers draw
// (by their alpha) in the shadow colour at the offset, averaged over points of a disc of the
// shadow radius, which blurs it. In the layer's space.
void drawSilhouetteShadow(cairo_t* cr, const Layer& layer, const LayerState& state, Seconds time);

// An image of `size` points at `scale` pixels per point, filled with `background`, with the layer
// tree drawn over it (its superlayer's space is the image's). Nothing for an empty size.
std::shared_ptr<Image> renderLayerTree(const Layer& root, Size size, double scale, Seconds time,
                                       const Color& background = Color::clear());

// The same for several trees drawn in order (the windows of a screen, back to front).
std::shared_ptr<Image> renderLayerTrees(const std::vector<const Layer*>& roots, Size size, double scale, Seconds time,
                                        const Color& background = Color::clear());

}  // namespace platform
