/*
 * Draws the sublayers once per instance, carrying the accumulated transform from one instance to
 * the next.
 */
#include "platform/render/ReplicatorLayer.h"

#include <cairo.h>

namespace platform {

void ReplicatorLayer::drawSublayers(cairo_t* cr, const LayerState& state, Seconds time, const DrawSublayer& draw) const {
  Point anchor{state.bounds.origin.x + state.anchorPoint.x * state.bounds.size.width,
               state.bounds.origin.y + state.anchorPoint.y * state.bounds.size.height};
  // The anchor is moved to the origin and back, so that a rotation or scale turns about it.
  Transform step = Transform::translation(-anchor.x, -anchor.y).concat(instanceTransform).concat(Transform::translation(anchor.x, anchor.y));
  Transform current;
  for (int i = 0; i < instanceCount; ++i) {
    cairo_save(cr);
    cairo_matrix_t m{current.a, current.b, current.c, current.d, current.tx, current.ty};
    cairo_transform(cr, &m);
    // With a delay of 0.1, instance 2 shows its sublayers as they were 0.2 seconds earlier.
    for (const auto& sublayer : sublayers()) draw(cr, *sublayer, time - instanceDelay * i);
    cairo_restore(cr);
    current = current.concat(step);
  }
}

}  // namespace platform
