/*
 * Animates the stroke of a line by moving strokeEnd from a repeating timer. The timer is made
 * paused, startLoad() sets it going, pathChanged() advances or holds the line, and finishedLoad()
 * ends the timer for good, so one layer serves one load.
 */
#include "sdk/web/VQWebProgressLayer.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Screen.h"

namespace keltar {

namespace {

constexpr double kFastStep = 0.01;
constexpr double kSlowStep = 0.001;
constexpr double kSlowFrom = 0.8;
constexpr double kHoldAt = 0.97;

}  // namespace

std::shared_ptr<VQWebProgressLayer> VQWebProgressLayer::create() {
  std::shared_ptr<VQWebProgressLayer> layer(new VQWebProgressLayer());
  layer->initialize();
  return layer;
}

std::shared_ptr<VQWebProgressLayer> VQWebProgressLayer::layerWithFrame(const platform::Rect& frame) {
  auto layer = create();
  layer->setFrame(frame);
  return layer;
}

VQWebProgressLayer::~VQWebProgressLayer() { closeTimer(); }

void VQWebProgressLayer::initialize() {
  mutableState().anchorPoint = {0, 0.5};
  lineWidth = 2;
  strokeColor = platform::Color::rgb(1, 127 / 255.0, 0, 1);
  setPath(platform::Path().moveTo({0, 2}).lineTo({platform::Screen::main().bounds().size.width, 2}));
  strokeEnd = 0;
  _plusWidth = kFastStep;
  // Bound weakly, so the timer does not keep the layer alive.
  _timer = BlockTimer::kd_scheduledTimerWithTimeInterval(kTickInterval, true,
                                                          platform::bindWeak(this, &VQWebProgressLayer::pathChanged));
  _timer->pause();
}

void VQWebProgressLayer::startLoad() {
  if (_timer) _timer->resumeWithTimeInterval(kTickInterval);
}

void VQWebProgressLayer::pathChanged(BlockTimer& timer) {
  if (strokeEnd >= kHoldAt) {
    timer.pause();
    return;
  }
  // At 0.03 s a tick, reaching 0.8 takes about 80 ticks or 2.4 s; the remaining 0.17 takes about
  // 170 slow ticks or 5.1 s.
  strokeEnd += _plusWidth;
  if (strokeEnd > kSlowFrom) _plusWidth = kSlowStep;
}

void VQWebProgressLayer::finishedLoad() {
  closeTimer();
  strokeEnd = 1;
  // The task owns the layer, as the caller may already have dropped its pointer.
  platform::postToMainAfter(kRemoveDelay, [self = platform::sharedFrom(this)] {
    self->mutableState().hidden = true;
    self->removeFromSuperlayer();
  });
}

void VQWebProgressLayer::closeTimer() {
  if (!_timer) return;
  _timer->invalidate();
  _timer.reset();
}

}  // namespace keltar
