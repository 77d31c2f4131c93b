/*
 * Keeps a stack of open animation blocks and turns each view property change made while one is
 * open into a layer animation. The static View functions push a block and run the caller's
 * changes, and View::record reads the timing from the innermost block, adds the animation to the
 * layer and logs it. Blocks opened through runBlock then schedule a completion on the main run
 * loop, which takes their animations off the layers again. Pushes and pops must pair up, because
 * the top of the stack alone decides how a change animates.
 */
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

constexpr std::size_t kLogLimit = 512;

// Identifies one layer animation for the later cleanup. The weak pointer lets a layer go away
// before its block ends, and the id tells this animation from a later one under the same key.
struct Added {
  std::weak_ptr<Layer> layer;
  std::string key;
  std::uint64_t id;
};

// One open animation block: its timing and the layer animations it added.
struct Block {
  Seconds duration = 0;
  Seconds delay = 0;
  AnimationOptions options = 0;
  std::optional<Spring> spring;
  TimingCurve curve = TimingCurve::easeInOut;
  bool keyframe = false;
  bool disabled = false;  // performWithoutAnimation
  bool legacy = false;    // beginAnimations ... commitAnimations
  // Shared, so that keyframes and the pending completion work on one list.
  std::shared_ptr<std::vector<Added>> added = std::make_shared<std::vector<Added>>();
};

std::vector<Block>& blocks() {
  static std::vector<Block> stack;  // main thread only
  return stack;
}

// Only the innermost block counts: performWithoutAnimation inside animate suppresses animation,
// and an animate nested inside that turns it on again.
bool isAnimating() { return !blocks().empty() && !blocks().back().disabled; }

// Runs the completion once the block's time has passed, telling whether every animation it added
// was still in place (not replaced by a later one of the same property).
void scheduleCompletion(const Block& block, std::function<void(bool)> completion) {
  // A repeating block has no end time, so its completion is not called.
  if (block.options & AnimationOption::repeat) return;
  auto added = block.added;
  RunLoop::main().postAfter(block.delay + block.duration, [added, completion = std::move(completion)] {
    bool finished = true;
    for (const auto& entry : *added) {
      // removeAnimation stands before the && so that it runs for every entry, even once finished
      // is false. A layer that no longer exists does not count as an interruption.
      if (auto layer = entry.layer.lock()) finished = layer->removeAnimation(entry.key, entry.id) && finished;
    }
    if (completion) completion(finished);
  });
}

void runBlock(Block block, const std::function<void()>& animations, std::function<void(bool)> completion) {
  blocks().push_back(std::move(block));
  if (animations) animations();
  // Any beginAnimations made inside animations must be committed by now, or this would take the
  // wrong block.
  Block done = std::move(blocks().back());
  blocks().pop_back();
  scheduleCompletion(done, std::move(completion));
}

}  // namespace

TimingCurve curveFromOptions(AnimationOptions options) {
  // The curve is a number in bits 16 to 19: curveEaseOut is 2 << 16, which shifts down to 2.
  // Values without a case fall back to easeInOut.
  switch ((options >> 16) & 0xf) {
    case 1: return TimingCurve::easeIn;
    case 2: return TimingCurve::easeOut;
    case 3: return TimingCurve::linear;
    default: return TimingCurve::easeInOut;
  }
}

AnimationLog& AnimationLog::shared() { return processSingleton<AnimationLog>(); }

void AnimationLog::add(RecordedAnimation record) {
  if (records_.size() >= kLogLimit) records_.erase(records_.begin());
  records_.push_back(std::move(record));
}

std::vector<RecordedAnimation> AnimationLog::recordsFor(const View& view, const std::string& keyPath) const {
  std::vector<RecordedAnimation> out;
  for (const auto& r : records_) {
    // A record whose view is gone locks to null and never matches. An empty keyPath selects every
    // property.
    if (r.view.lock().get() == &view && (keyPath.empty() || r.keyPath == keyPath)) out.push_back(r);
  }
  return out;
}

void View::record(const char* keyPath, const AnimationValue& from, const AnimationValue& to) {
  if (!isAnimating()) return;
  Block& block = blocks().back();
  Seconds now = clock().uptime();
  LayerState shown = layer_->presentation(now);
  // When an animation of this property is already on the layer, the new one starts from the value
  // on screen, since starting from the model value would make the view jump.
  AnimationValue start = (block.options & AnimationOption::beginFromCurrentState) || layer_->animationForKey(keyPath)
                             ? valueForKeyPath(shown, keyPath) : from;
  Animation a;
  a.keyPath = keyPath;
  a.from = start;
  a.to = to;
  a.beginTime = now + block.delay;
  a.duration = block.duration;
  a.curve = block.curve;
  a.spring = block.spring;
  // The mode is a two-bit number, so both bits are compared; testing the discrete bit alone would
  // also match calculationModeCubic.
  a.discrete = block.keyframe && (block.options & (3u << 10)) == AnimationOption::calculationModeDiscrete;
  if (a.discrete) {
    a.values = {to};
    a.from.reset();
  }
  // The model already holds the new value, so the start value has to be shown during the delay.
  a.fillMode = FillMode::backwards;
  if (block.options & AnimationOption::repeat) a.repeatCount = std::numeric_limits<double>::infinity();
  a.autoreverses = block.options & AnimationOption::autoreverse;
  std::uint64_t id = layer_->addAnimation(a, keyPath);
  block.added->push_back({layer_, keyPath, id});
  if (!(block.options & AnimationOption::allowUserInteraction)) {
    // The maximum keeps a shorter animation from ending a longer block on touches early.
    interactionBlockedUntil_ = std::max(interactionBlockedUntil_, a.endTime());
  }
  AnimationLog::shared().add({sharedView(), keyPath, start, to, now, block.delay,
                              block.duration, block.curve, block.spring, block.options, block.keyframe, a.discrete});
}

void View::animate(Seconds duration, std::function<void()> animations, std::function<void(bool)> completion) {
  animate(duration, 0, AnimationOption::none, std::move(animations), std::move(completion));
}

void View::animate(Seconds duration, Seconds delay, AnimationOptions options, std::function<void()> animations,
                   std::function<void(bool)> completion) {
  Block block;
  block.duration = std::max(0.0, duration);
  block.delay = std::max(0.0, delay);
  block.options = options;
  block.curve = curveFromOptions(options);
  runBlock(std::move(block), animations, std::move(completion));
}

void View::animateWithSpring(Seconds duration, Seconds delay, double damping, double initialVelocity,
                             AnimationOptions options, std::function<void()> animations,
                             std::function<void(bool)> completion) {
  Block block;
  block.duration = std::max(0.0, duration);
  block.delay = std::max(0.0, delay);
  block.options = options;
  block.curve = curveFromOptions(options);
  block.spring = Spring{damping, initialVelocity};
  runBlock(std::move(block), animations, std::move(completion));
}

void View::animateKeyframes(Seconds duration, Seconds delay, AnimationOptions options,
                            std::function<void()> animations, std::function<void(bool)> completion) {
  Block block;
  block.duration = std::max(0.0, duration);
  block.delay = std::max(0.0, delay);
  block.options = options;
  // Keyframe blocks run linearly, whatever curve bits the options hold.
  block.curve = TimingCurve::linear;
  block.keyframe = true;
  runBlock(std::move(block), animations, std::move(completion));
}

void View::addKeyframe(double relativeStart, double relativeDuration, std::function<void()> animations) {
  if (blocks().empty() || !blocks().back().keyframe) {
    if (animations) animations();
    return;
  }
  Block frame = blocks().back();
  // The delay must be worked out before the duration is scaled. With delay 1 and duration 2, a
  // keyframe at 0.25 lasting 0.5 gets delay 1.5 and duration 1.
  frame.delay += std::clamp(relativeStart, 0.0, 1.0) * frame.duration;
  frame.duration *= std::clamp(relativeDuration, 0.0, 1.0);
  frame.added = blocks().back().added;  // the outer block's completion covers its keyframes
  blocks().push_back(std::move(frame));
  if (animations) animations();
  blocks().pop_back();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  Block block;
  block.disabled = true;
  blocks().push_back(std::move(block));
  if (changes) changes();
  blocks().pop_back();
}

void View::beginAnimations() {
  Block block;
  block.duration = 0.2;
  block.legacy = true;
  blocks().push_back(std::move(block));
}

void View::setAnimationDuration(Seconds duration) {
  // Applies only while a beginAnimations block is innermost. record copies the timing at each
  // change, so changes made before this call keep the earlier duration.
  if (!blocks().empty() && blocks().back().legacy) blocks().back().duration = std::max(0.0, duration);
}

void View::setAnimationDelay(Seconds delay) {
  if (!blocks().empty() && blocks().back().legacy) blocks().back().delay = std::max(0.0, delay);
}

void View::setAnimationCurve(TimingCurve curve) {
  if (!blocks().empty() && blocks().back().legacy) blocks().back().curve = curve;
}

void View::commitAnimations() {
  // Without this check, a stray commit could pop a block that runBlock still expects to find.
  if (blocks().empty() || !blocks().back().legacy) return;
  blocks().pop_back();
}

}  // namespace platform
