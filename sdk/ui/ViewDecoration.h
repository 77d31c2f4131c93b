#pragma once
// Decorations on any view: rounded corners, borders, shadows and an endless rotation. Radius and
// width arguments are whole points.
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

namespace platform {
class View;
}

namespace keltar {

// Corner radius, clipping to bounds and the background colour.
void viewRadiusPT(platform::View& view, int radius, const platform::Color& bgColor);
// Corner radius, clipping to bounds, a border and the background colour.
void viewRadiusPT(platform::View& view, int radius, const platform::Color& borderColor, int borderWidth,
                  const platform::Color& bgColor);
// Background colour, corner radius and a shadow of the colour all around it (offset 0, opacity 1,
// radius 3); clipping stays as it is, so the shadow shows.
void viewRadiusPT(platform::View& view, int radius, const platform::Color& bgColor, const platform::Color& shadowColor);

// viewShadowWithRadius(view, 3).
void viewShadow(platform::View& view);
// viewShadowWithCornerRadius(view, radius, 3, {0, 0}).
void viewShadowWithRadius(platform::View& view, double radius);
// A light grey shadow (230/255, opacity 0.9) with the given radius and offset, the corner radius,
// and no clipping.
void viewShadowWithCornerRadius(platform::View& view, double cornerRadius, double shadowRadius,
                                platform::Size shadowOffset);

// The layer animation key of startRotate.
inline constexpr const char* kRotationAnimationKey = "rotationAnimation";
// Turns the view once a second about its z axis, without end.
void startRotate(platform::View& view);
// Removes every animation of the view's layer.
void endRotate(platform::View& view);

}  // namespace keltar
