#pragma once
// A layer that draws its sublayers `instanceCount` times: instance i with the instance transform
// applied i times (about the layer's anchor point) and its animations running i x instanceDelay
// seconds behind the first instance.
#include "platform/render/Layer.h"
#include "platform/render/LayerProperty.h"

namespace platform {

class ReplicatorLayer : public Layer {
 public:
  LayerProperty<int> instanceCount{this, 1};
  LayerProperty<Transform> instanceTransform{this, {}};
  LayerProperty<Seconds> instanceDelay{this, 0};

  void visitSublayers(const LayerState& state, Seconds time, const SublayerVisitor& visit) const override;
};

}  // namespace platform
