/*
 * Writes corner, border, shadow and rotation settings onto a view's layer. Two local helpers carry
 * the main choice: roundCorners() clips to the bounds, while the shadow variants avoid it, since a
 * shadow is drawn outside them. The viewShadow functions all end in viewShadowWithCornerRadius().
 */
#include "sdk/ui/ViewDecoration.h"

#include <limits>
#include <numbers>

#include "platform/ui/View.h"

namespace keltar {

using platform::Color;
using platform::View;

namespace {

void roundCorners(View& view, int radius) {
  view.layer()->mutableState().cornerRadius = radius;
  view.setClipsToBounds(true);
}

void setShadow(View& view, const Color& color, platform::Size offset, double opacity, double radius) {
  auto& state = view.layer()->mutableState();
  state.shadowColor = color;
  state.shadowOffset = offset;
  state.shadowOpacity = opacity;
  state.shadowRadius = radius;
}

}  // namespace

void viewRadiusPT(View& view, int radius, const Color& bgColor) {
  roundCorners(view, radius);
  view.setBackgroundColor(bgColor);
}

void viewRadiusPT(View& view, int radius, const Color& borderColor, int borderWidth, const Color& bgColor) {
  roundCorners(view, radius);
  auto& state = view.layer()->mutableState();
  state.borderColor = borderColor;
  state.borderWidth = borderWidth;
  view.setBackgroundColor(bgColor);
}

// Sets the corner radius directly, not through roundCorners(), whose clipping would cut the shadow
// off.
void viewRadiusPT(View& view, int radius, const Color& bgColor, const Color& shadowColor) {
  view.setBackgroundColor(bgColor);
  view.layer()->mutableState().cornerRadius = radius;
  setShadow(view, shadowColor, {0, 0}, 1.0, 3);
}

void viewShadow(View& view) { viewShadowWithRadius(view, 3); }

// `radius` is the corner radius here; the shadow's own radius is the fixed 3.
void viewShadowWithRadius(View& view, double radius) { viewShadowWithCornerRadius(view, radius, 3, {0, 0}); }

void viewShadowWithCornerRadius(View& view, double cornerRadius, double shadowRadius, platform::Size shadowOffset) {
  view.setClipsToBounds(false);
  view.layer()->mutableState().cornerRadius = cornerRadius;
  setShadow(view, Color::white(230 / 255.0), shadowOffset, 0.9, shadowRadius);
}

void startRotate(View& view) {
  platform::Animation spin;
  spin.keyPath = "transform.rotation.z";
  // A full turn ends at the angle where it began, so the repeats join without a jump.
  spin.to = 2 * std::numbers::pi;
  spin.duration = 1;
  spin.repeatCount = std::numeric_limits<double>::infinity();
  view.layer()->addAnimation(std::move(spin), kRotationAnimationKey);
}

void endRotate(View& view) { view.layer()->removeAllAnimations(); }

}  // namespace keltar
