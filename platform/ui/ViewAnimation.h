#pragma once
// View animations. An animation block changes model values at once; every change of an animatable
// view property (frame, bounds, center, transform, alpha, background colour) inside it becomes a
// layer animation from the value on screen to the new value, and is recorded in the animation
// log. The block's completion runs on the main run loop once delay + duration have passed on the
// process clock; `finished` is false when a later animation of the same property replaced one of
// the block's.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Animation.h"

namespace platform {

class View;

using AnimationOptions = std::uint32_t;
namespace AnimationOption {
inline constexpr AnimationOptions none = 0;
inline constexpr AnimationOptions layoutSubviews = 1u << 0;
inline constexpr AnimationOptions allowUserInteraction = 1u << 1;
inline constexpr AnimationOptions beginFromCurrentState = 1u << 2;
inline constexpr AnimationOptions repeat = 1u << 3;
inline constexpr AnimationOptions autoreverse = 1u << 4;
inline constexpr AnimationOptions curveEaseInOut = 0u << 16;
inline constexpr AnimationOptions curveEaseIn = 1u << 16;
inline constexpr AnimationOptions curveEaseOut = 2u << 16;
inline constexpr AnimationOptions curveLinear = 3u << 16;
// Keyframe blocks: how values between keyframes are calculated.
inline constexpr AnimationOptions calculationModeLinear = 0u << 10;
inline constexpr AnimationOptions calculationModeDiscrete = 1u << 10;
inline constexpr AnimationOptions calculationModePaced = 2u << 10;
inline constexpr AnimationOptions calculationModeCubic = 3u << 10;
}  // namespace AnimationOption

// The curve that the option bits choose.
TimingCurve curveFromOptions(AnimationOptions options);

struct RecordedAnimation {
  std::weak_ptr<View> view;
  std::string keyPath;  // "position", "bounds", "transform", "opacity", "backgroundColor"
  AnimationValue from;
  AnimationValue to;
  Seconds startTime = 0;  // process uptime when the block ran
  Seconds delay = 0;
  Seconds duration = 0;
  TimingCurve curve = TimingCurve::easeInOut;
  std::optional<Spring> spring;
  AnimationOptions options = 0;
  bool keyframe = false;
  bool discrete = false;
};

// The most recent view animations of the process (the last 512), oldest first.
class AnimationLog {
 public:
  static AnimationLog& shared();
  const std::vector<RecordedAnimation>& records() const { return records_; }
  // The records of one view, optionally of one key path.
  std::vector<RecordedAnimation> recordsFor(const View& view, const std::string& keyPath = {}) const;
  void add(RecordedAnimation record);
  void clear() { records_.clear(); }

 private:
  friend struct SingletonAccess;
  AnimationLog() = default;
  std::vector<RecordedAnimation> records_;
};

}  // namespace platform
