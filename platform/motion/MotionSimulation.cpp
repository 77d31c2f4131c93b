/*
 * Answers what state the simulated device is in at the current uptime, and keeps each sensor's
 * availability and pending error. Nothing advances by itself: play stores a sorted script with its
 * start time, and stateNow looks up the keyframe for the time elapsed since.
 */
#include "platform/motion/MotionSimulation.h"

#include <algorithm>

#include "platform/foundation/ProcessSingleton.h"

namespace platform {

MotionSimulation& MotionSimulation::shared() { return processSingleton<MotionSimulation>(); }

void MotionSimulation::setAvailable(MotionSensor sensor, bool available) {
  std::lock_guard lock(mutex_);
  unavailable_[sensor] = !available;
}

bool MotionSimulation::isAvailable(MotionSensor sensor) const {
  std::lock_guard lock(mutex_);
  auto it = unavailable_.find(sensor);
  // A sensor without an entry was never switched and counts as available.
  return it == unavailable_.end() || !it->second;
}

void MotionSimulation::play(std::vector<MotionKeyframe> keyframes) {
  // The search in stateNow needs this order. Keyframes with equal times keep their given order, so
  // the last of them wins.
  std::stable_sort(keyframes.begin(), keyframes.end(),
                   [](const MotionKeyframe& a, const MotionKeyframe& b) { return a.at < b.at; });
  std::lock_guard lock(mutex_);
  script_ = std::move(keyframes);
  scriptStart_ = clock().uptime();
}

MotionState MotionSimulation::stateNow() const {
  const Seconds now = clock().uptime();
  std::lock_guard lock(mutex_);
  const Seconds elapsed = now - scriptStart_;
  // Finds the first keyframe later than elapsed. With keyframes at 0, 1 and 2, an elapsed time of
  // 1 finds the one at 2, so the one at 1 applies.
  auto after = std::upper_bound(script_.begin(), script_.end(), elapsed,
                                [](Seconds t, const MotionKeyframe& k) { return t < k.at; });
  if (after == script_.begin()) return {};
  const MotionKeyframe& current = *std::prev(after);
  return {current.rotationRate, current.acceleration};
}

void MotionSimulation::failNextUpdate(MotionSensor sensor, MotionError error) {
  std::lock_guard lock(mutex_);
  failures_[sensor] = std::move(error);
}

std::optional<MotionError> MotionSimulation::takeFailure(MotionSensor sensor) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(sensor);
  if (it == failures_.end()) return std::nullopt;
  MotionError error = std::move(it->second);
  failures_.erase(it);
  return error;
}

}  // namespace platform
