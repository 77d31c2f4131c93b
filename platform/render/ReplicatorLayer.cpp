/*
 * Visits the sublayers once per instance, in instance order, so later instances are drawn over
 * earlier ones; a count of zero or less visits nothing.
 */
#include "platform/render/ReplicatorLayer.h"

namespace platform {

void ReplicatorLayer::visitSublayers(const LayerState& state, Seconds time, const SublayerVisitor& visit) const {
  Point anchor{state.bounds.origin.x + state.anchorPoint.x * state.bounds.size.width,
               state.bounds.origin.y + state.anchorPoint.y * state.bounds.size.height};
  // Moving the anchor to the origin and back makes a rotation or scale turn about the anchor.
  Transform step = Transform::translation(-anchor.x, -anchor.y)
                       .concat(instanceTransform)
                       .concat(Transform::translation(anchor.x, anchor.y));
  Transform current;
  for (int i = 0; i < instanceCount; ++i) {
    // With a delay of 0.5 at time 3, instance 2 shows time 2.
    for (const auto& sublayer : sublayers()) visit(*sublayer, current, time - instanceDelay * i, i);
    current = current.concat(step);
  }
}

}  // namespace platform
