/*
 * Draws a ring by replicating one dot layer and runs a title with cycling dots below it. The
 * constructor builds the layers, show starts the pulse, and showWithTitle adds the label and its
 * timer. Layers, label and timer are held weakly, so each use locks its pointer first and copes
 * with a missing object. After dismiss the ring is no longer in the layer tree, and show does not
 * put it back.
 */
#include "sdk/ui/VQProgressDP.h"

#include <limits>

#include "platform/dispatch/TimerSource.h"
#include "platform/render/ReplicatorLayer.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Label.h"

namespace keltar {

namespace {

constexpr int kDotCount = 9;
// Nine steps of 40 degrees make the full 360, so this and kDotCount have to change together.
constexpr double kDotStep = 0.6981317007977318;  // 40 degrees
constexpr double kPulse = 0.7;
constexpr platform::Seconds kTitleInterval = 0.2;
const char* const kScaleKey = "transform.scale";

}  // namespace

VQProgressDP::VQProgressDP(const platform::Rect& frame) : View(frame) { setup(); }

// A running timer keeps itself alive, so without this it would go on ticking after the view is
// gone.
VQProgressDP::~VQProgressDP() { stopTimer(); }

void VQProgressDP::setup() { initLoadView(); }

void VQProgressDP::initLoadView() {
  auto dot = std::make_shared<platform::Layer>();
  dot->setBounds({0, 0, 13, 13});
  dot->setPosition({bounds().size.width * 0.5, 10});
  platform::LayerState& look = dot->mutableState();
  look.backgroundColor = platform::Color::gray();
  look.cornerRadius = 6.5;
  look.masksToBounds = true;
  // Scaled to nothing, so the dots stay invisible until the pulse runs.
  dot->setTransform(platform::Transform::scale(0, 0));

  auto ring = std::make_shared<platform::ReplicatorLayer>();
  ring->setFrame(bounds());
  // Nine copies sharing a 0.7 s pulse start about 0.078 s apart, so the delays around the ring add
  // up to one pulse and the wave runs on without a gap.
  ring->instanceCount = kDotCount;
  ring->instanceTransform = platform::Transform::rotation(kDotStep);
  // The pulse's length in single precision, shared out over the dots.
  ring->instanceDelay = static_cast<double>(static_cast<float>(kPulse)) / kDotCount;
  ring->addSublayer(dot);
  layer()->addSublayer(ring);
  // The layer tree owns both layers, so they have to be attached before the local pointers go out
  // of scope.
  dotLayer_ = dot;
  replayer_ = ring;
}

void VQProgressDP::show() { showLoadView(); }

void VQProgressDP::showLoadView() {
  auto dot = dotLayer_.lock();
  if (!dot) return;
  platform::Animation pulse;
  pulse.keyPath = kScaleKey;
  pulse.from = 1.0;
  pulse.to = 0.0;
  pulse.duration = kPulse;
  pulse.curve = platform::TimingCurve::easeInOut;
  pulse.repeatCount = std::numeric_limits<float>::max();
  dot->addAnimation(pulse, kScaleKey);
}

void VQProgressDP::showWithTitle(const std::string& title) {
  title_ = title;
  show();
  // The old label and timer go first, so one label shows and one timer drives it.
  if (auto old = label_.lock()) old->removeFromSuperview();
  stopTimer();

  auto label = std::make_shared<platform::Label>();
  label->setTextColor(platform::Color::gray());
  label->setFont(platform::Font::system(15));
  label->setText(title_ + "...");
  label->sizeToFit();
  auto replicator = replayer_.lock();
  // Once the ring is gone, the view's own bounds place the title.
  const platform::Rect ring = replicator ? replicator->frame() : bounds();
  const platform::Size size = label->frame().size;
  // For a ring 100 by 100 at the origin the label's top is at 108, and the next line centres it on
  // x = 50.
  label->setFrame({label->frame().origin.x, ring.maxY() + 8, size.width, size.height});
  label->setCenter({ring.size.width / 2, label->center().y});
  addSubview(label);
  label_ = label;
  // The tag selects the text of the next tick. From 0 the first tick writes three dots again, then
  // come two, one and three.
  label->setTag(0);

  auto timer = platform::TimerSource::create(platform::DispatchQueue::main);
  timer->setEventHandler(platform::bindWeak(this, &VQProgressDP::changeLable));
  timer->setTimer(kTitleInterval, kTitleInterval, 0);
  timer->resume();
  timer_ = timer;
}

void VQProgressDP::changeLable() {
  auto label = label_.lock();
  if (!label) return;
  switch (label->tag()) {
    case 0:
      label->setText(title_ + "...");
      label->setTag(1);
      break;
    case 1:
      label->setText(title_ + "..");
      label->setTag(2);
      break;
    case 2:
      label->setText(title_ + ".");
      label->setTag(0);
      break;
    default: break;
  }
}

void VQProgressDP::dismiss() {
  dimssLoadView();
  if (auto label = label_.lock()) label->removeFromSuperview();
  stopTimer();
}

void VQProgressDP::dimssLoadView() {
  if (auto dot = dotLayer_.lock()) dot->removeAllAnimations();
  // The tree gives up its ownership here; unless someone else holds the layers, both weak pointers
  // expire and a later show() returns at once.
  if (auto ring = replayer_.lock()) ring->removeFromSuperlayer();
}

void VQProgressDP::stopTimer() {
  if (auto timer = timer_.lock()) timer->cancel();
  // With the pointer cleared, timer() returns null and another stopTimer does nothing.
  timer_.reset();
}

}  // namespace keltar
