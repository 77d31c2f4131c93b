/*
 * Computes what an animation shows at a given moment, without keeping any state between calls. The
 * time is first folded into a fraction of one cycle, taking repeats, reversal and fill mode into
 * account. That fraction is eased by a timing curve or a spring, and the eased progress then
 * blends either two end values or the pair of keyframes around it. The model value stands in for a
 * missing end.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

struct Blend {
  double t;
  AnimationValue operator()(double a, double b) const { return lerp(a, b, t); }
  AnimationValue operator()(const Point& a, const Point& b) const { return Point{lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
  AnimationValue operator()(const Size& a, const Size& b) const {
    return Size{lerp(a.width, b.width, t), lerp(a.height, b.height, t)};
  }
  AnimationValue operator()(const Rect& a, const Rect& b) const {
    return Rect{lerp(a.origin.x, b.origin.x, t), lerp(a.origin.y, b.origin.y, t), lerp(a.size.width, b.size.width, t),
                lerp(a.size.height, b.size.height, t)};
  }
  AnimationValue operator()(const Color& a, const Color& b) const { return a.mix(b, t); }
  // Blends scale, angle and offset instead of matrix entries: halfway through a half turn,
  // averaged entries would be zero and the layer would collapse to a point.
  AnimationValue operator()(const Transform& a, const Transform& b) const {
    return Transform::compose(lerp(a.scaleX(), b.scaleX(), t), lerp(a.scaleY(), b.scaleY(), t),
                              lerp(a.rotationAngle(), b.rotationAngle(), t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t));
  }
  // Takes the pairs of different kinds; for equal kinds overload resolution prefers the
  // non-template operators above.
  template <class A, class B>
  AnimationValue operator()(const A&, const B& b) const { return b; }
};

// A cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double p1, double p2, double s) { return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s; };
  // Bisects for the curve parameter whose x matches, then reads y there. This relies on x rising
  // with s, which holds for control points with x in 0...1; 60 halvings exhaust double precision.
  double lo = 0, hi = 1, s = x;
  for (int i = 0; i < 60; ++i) {
    s = (lo + hi) / 2;
    if (at(x1, x2, s) < x) lo = s; else hi = s;
  }
  return at(y1, y2, s);
}

double springProgress(double t, const Spring& spring, Seconds duration) {
  double zeta = std::max(spring.damping, 0.05);
  // Time runs 0...1 here, so a velocity per second becomes one per duration: 2 per second over 0.5
  // s gives 1.
  double v0 = spring.initialVelocity * duration;
  // Damping of 1 or more uses the critically damped form, whose remainder at t = 1 is about 0.0005
  // without initial velocity. This branch also keeps omegaD below from being zero.
  if (zeta >= 1) {
    double omega = 10;
    return 1 - std::exp(-omega * t) * (1 + (omega - v0) * t);
  }
  double omega = std::log(1000.0) / zeta;  // the envelope falls to 1/1000 when the duration ends
  double omegaD = omega * std::sqrt(1 - zeta * zeta);
  double envelope = std::exp(-zeta * omega * t);
  return 1 - envelope * (std::cos(omegaD * t) + (zeta * omega - v0) / omegaD * std::sin(omegaD * t));
}

}  // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t) {
  return std::visit(Blend{t}, from, to);
}

double easedProgress(double t, TimingCurve curve, const std::optional<Spring>& spring, Seconds duration) {
  if (t <= 0) return 0;
  // Returning exactly 1 removes the small remainder that a spring still has at the end.
  if (t >= 1) return 1;
  if (spring) return springProgress(t, *spring, duration);
  switch (curve) {
    case TimingCurve::easeIn: return bezier(0.42, 0, 1, 1, t);
    case TimingCurve::easeOut: return bezier(0, 0, 0.58, 1, t);
    case TimingCurve::easeInOut: return bezier(0.42, 0, 0.58, 1, t);
    case TimingCurve::linear: break;
  }
  return t;
}

Seconds Animation::endTime() const {
  double cycles = repeatCount > 0 ? repeatCount : 1;
  // Returned early because a zero duration times infinity would be NaN.
  if (std::isinf(cycles)) return std::numeric_limits<double>::infinity();
  return beginTime + std::max(0.0, duration) * cycles * (autoreverses ? 2 : 1);
}

std::optional<AnimationValue> Animation::valueAt(Seconds time, const AnimationValue& model) const {
  double local = time - beginTime;
  bool before = local < 0;
  bool after = time >= endTime();
  // Before the start t stays 0, so a backwards fill shows the first value.
  if (before && fillMode != FillMode::backwards && fillMode != FillMode::both) return std::nullopt;
  if (after && fillMode != FillMode::forwards && fillMode != FillMode::both) return std::nullopt;
  double t = 0;
  if (after) {
    t = autoreverses ? 0 : 1;
  } else if (!before && duration > 0) {
    double cycle = duration * (autoreverses ? 2 : 1);
    double within = std::fmod(local, cycle);
    // The second half of a reversing cycle runs backwards: with a duration of 2 and 3 s elapsed,
    // the cycle is 4, within is 3 and t is 2 - 1.5 = 0.5.
    t = within <= duration ? within / duration : 2 - within / duration;
  } else if (!before) {
    t = 1;
  }
  if (values.empty()) return interpolate(from.value_or(model), to.value_or(model), easedProgress(t, curve, spring, duration));
  double p = easedProgress(t, curve, spring, duration);
  std::size_t n = values.size();
  // Missing key times are spread by index. With five values and p = 0.6 the loop stops at i = 2
  // (time 0.5), and the blend towards the next key is 0.1 / 0.25 = 0.4.
  auto keyTime = [&](std::size_t i) { return i < keyTimes.size() ? keyTimes[i] : (n == 1 ? 0.0 : double(i) / double(n - 1)); };
  std::size_t i = 0;
  while (i + 1 < n && keyTime(i + 1) <= p) ++i;
  // Progress at or past the last key, as in a spring's overshoot, holds the last value.
  if (discrete || i + 1 >= n) return values[i];
  double span = keyTime(i + 1) - keyTime(i);
  return interpolate(values[i], values[i + 1], span > 0 ? (p - keyTime(i)) / span : 1);
}

}  // namespace platform
