#pragma once
// A layer that draws its sublayers `instanceCount` times: instance i with the instance transform
// applied i times (about the layer's anchor point) and its animations running i x instanceDelay
// seconds behind the first instance.
#include "platform/render/Layer.h"

namespace platform {

class ReplicatorLayer : public Layer {
 public:
  int instanceCount = 1;
  Transform instanceTransform;
  Seconds instanceDelay = 0;

  void drawSublayers(cairo_t* cr, const LayerState& state, Seconds time, const DrawSublayer& draw) const override;
};

}  // namespace platform
