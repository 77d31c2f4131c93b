#pragma once
// A thin orange bar along the top of a web page that runs while the page loads: a tick every
// 0.03 s adds 0.01 of its length up to 0.8, then 0.001 a tick, and it holds at 0.97 until the
// page finishes; then it fills, and 0.25 s later hides and leaves its superlayer. Create it with
// create() or layerWithFrame(). Main thread only.
#include <memory>

#include "platform/render/ShapeLayer.h"
#include "sdk/ui/BlockTimer.h"

namespace keltar {

class VQWebProgressLayer : public platform::ShapeLayer {
 public:
  static constexpr platform::Seconds kTickInterval = 0.03;
  static constexpr platform::Seconds kRemoveDelay = 0.25;

  static std::shared_ptr<VQWebProgressLayer> create();
  static std::shared_ptr<VQWebProgressLayer> layerWithFrame(const platform::Rect& frame);
  ~VQWebProgressLayer() override;

  void startLoad();
  void finishedLoad();
  // One tick of the timer.
  void pathChanged(BlockTimer& timer);
  void closeTimer();

  const std::shared_ptr<BlockTimer>& timer() const { return _timer; }
  double plusWidth() const { return _plusWidth; }

 private:
  VQWebProgressLayer() = default;
  void initialize();

  std::shared_ptr<BlockTimer> _timer;
  double _plusWidth = 0;
};

}  // namespace keltar
