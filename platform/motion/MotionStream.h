#pragma once
// One sensor's stream of updates for a motion manager: while active, a timer on the global queue
// samples the simulated device every update interval and hands the sample (or the sensor's
// pending error) to the stream's operation queue. A stop, or a new start, drops what is still
// queued, so no handler of an ended stream runs. Thread-safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/motion/MotionSimulation.h"
#include "platform/motion/OperationQueue.h"

namespace platform {

class TimerSource;

class MotionStream : public std::enable_shared_from_this<MotionStream> {
 public:
  // The shortest interval the sensors deliver at; shorter or invalid intervals take it.
  static constexpr Seconds kMinimumInterval = 0.01;
  // Called with a sample (and no error) or an error (and no sample).
  using Handler = std::function<void(const MotionState* state, Seconds timestamp, const MotionError* error)>;

  explicit MotionStream(MotionSensor sensor) : sensor_(sensor) {}
  ~MotionStream();
  MotionStream(const MotionStream&) = delete;
  MotionStream& operator=(const MotionStream&) = delete;

  Seconds interval() const;
  // Takes effect at once on an active stream.
  void setInterval(Seconds interval);
  bool isActive() const;
  // Starts (or restarts) delivering to `queue`; nothing happens while the sensor is unavailable
  // or without a queue or handler.
  void start(std::shared_ptr<OperationQueue> queue, Handler handler);
  void stop();

 private:
  static Seconds effective(Seconds interval);
  void tick(std::uint64_t generation);
  void deliver(std::uint64_t generation, const MotionState& state, Seconds timestamp,
               const std::optional<MotionError>& error);
  void stopLocked();

  const MotionSensor sensor_;
  mutable std::mutex mutex_;
  Seconds interval_ = 0;                    // guarded by mutex_
  std::shared_ptr<OperationQueue> queue_;   // guarded by mutex_
  Handler handler_;                         // guarded by mutex_
  std::shared_ptr<TimerSource> timer_;      // guarded by mutex_
  std::uint64_t generation_ = 0;            // guarded by mutex_; counts starts and stops
  bool active_ = false;                     // guarded by mutex_
};

}  // namespace platform
