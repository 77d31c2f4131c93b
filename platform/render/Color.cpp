/*
 * Blends colours linearly without clamping, so t outside 0...1 can leave the component range.
 */
#include "platform/render/Color.h"

namespace platform {

Color Color::mix(const Color& to, double t) const {
  return {red + (to.red - red) * t, green + (to.green - green) * t, blue + (to.blue - blue) * t,
          alpha + (to.alpha - alpha) * t};
}

}  // namespace platform
