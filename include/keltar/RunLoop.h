#pragma once
/// @file keltar/RunLoop.h
/// The main loop the game drives. Everything of the SDK runs on it, on the thread that first
/// called RunLoop::main() (the main thread); network and store work run on threads of their own
/// and post their results back to it.
#include <cstddef>
#include <functional>

namespace keltar {

/// The SDK's main run loop.
class RunLoop {
 public:
  /// The main loop; the thread that calls this first is the main thread.
  static RunLoop& main();

  /// One turn, for a game's frame loop: runs the work that is ready and the timers that are due
  /// (callbacks included), then returns at once. Gives the number of tasks and timers run.
  std::size_t pump();
  /// Turns until stop(), sleeping until work arrives or a timer is due.
  void run();
  /// Ends run() after its current turn. Any thread.
  void stop();
  /// Turns the loop until `done()` holds or `seconds` pass on the loop's clock; false when the
  /// time passed first.
  bool runUntil(const std::function<bool()>& done, double seconds);
  /// Runs `task` on the main loop on a later turn. Any thread.
  void post(std::function<void()> task);
  /// True on the main thread.
  bool isMainThread() const;

 private:
  RunLoop() = default;
};

}  // namespace keltar
