#pragma once
// Images drawn in code: linear gradients and tinted copies, with the platform's blend modes.
#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

namespace platform {

// Blend modes under the platform's numbers (source: what is drawn; destination: what is there).
enum class BlendMode : int {
  normal = 0, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn, softLight, hardLight, difference,
  exclusion, hue, saturation, color, luminosity, clear, copy, sourceIn, sourceOut, sourceAtop, destinationOver,
  destinationIn, destinationOut, destinationAtop, exclusiveOr, plusDarker, plusLighter
};

// An opaque image of `size` points at `scale` with a linear gradient from `start` to `end` through
// the colours spread evenly, extended before the start and after the end (over black where a
// colour is not opaque). Nothing without colours or for an empty size.
std::shared_ptr<Image> linearGradientImage(const std::vector<Color>& colors, Point start, Point end, Size size,
                                           double scale = 1);

// A tinted copy of `image` at `scale`: the colour fills the image's rectangle, the image is drawn
// over it with `mode`, and then (unless `mode` is destination-in already) once more with
// destination-in, so the copy keeps the image's shape.
std::shared_ptr<Image> tintedImage(const Image& image, const Color& color, BlendMode mode, double scale);

}  // namespace platform
