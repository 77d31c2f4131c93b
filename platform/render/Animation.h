#pragma once
// Animations of layer properties. An animation changes nothing in the model: the renderer asks it
// for the value to show at a moment (the presentation value).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

namespace platform {

using AnimationValue = std::variant<double, Point, Size, Rect, Color, Transform>;

// `from` at t = 0, `to` at t = 1; t may leave 0...1 (a spring overshoots). Values of different
// kinds give `to`.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t);

enum class TimingCurve { linear, easeIn, easeOut, easeInOut };

// A damped spring that comes to rest at its target when the duration ends. Damping is the ratio
// (1 = no overshoot); the initial velocity is in distances to the target per second.
struct Spring {
  double damping = 1;
  double initialVelocity = 0;
  friend bool operator==(const Spring&, const Spring&) = default;
};

// Progress 0...1 through the curve (or spring) at the fraction `t` of the duration.
double easedProgress(double t, TimingCurve curve, const std::optional<Spring>& spring, Seconds duration);

enum class FillMode { removed, forwards, backwards, both };

struct Animation {
  std::string keyPath;
  // A basic animation: from and to; either missing means the model value.
  std::optional<AnimationValue> from;
  std::optional<AnimationValue> to;
  // A keyframe animation when not empty; key times (0...1) are spread evenly when not given.
  std::vector<AnimationValue> values;
  std::vector<double> keyTimes;
  bool discrete = false;  // keyframes jump instead of blending
  Seconds beginTime = 0;  // process uptime; 0 means when the layer receives it
  Seconds duration = 0.25;
  TimingCurve curve = TimingCurve::linear;
  std::optional<Spring> spring;
  double repeatCount = 0;  // cycles; infinity repeats without end
  bool autoreverses = false;
  FillMode fillMode = FillMode::removed;
  bool removedOnCompletion = true;
  std::uint64_t id = 0;  // given by the layer

  // The value to show at `time`, or nothing when the animation does not apply then.
  std::optional<AnimationValue> valueAt(Seconds time, const AnimationValue& model) const;
  // When the animation ends (infinity for one that repeats without end).
  Seconds endTime() const;
  bool isFinished(Seconds time) const { return time >= endTime(); }
};

}  // namespace platform
