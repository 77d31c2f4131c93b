#pragma once
// The main loop's profile: how long each of its tasks ran (posted tasks, timers, and the events
// delivered outside the loop's queue, such as touches), and how many file syncs the main thread
// made. Off until start(); while off a post costs one check. A task run inside another one counts
// as part of it. Main thread only, except start() which must come before the first task.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dispatch/TaskOrigin.h"

namespace platform {

class MainLoopProfile {
 public:
  // Tasks longer than this are counted and listed.
  static constexpr double kLongTaskSeconds = 0.001;

  struct LongTasks {
    std::string what;
    std::size_t count = 0;
    double longest = 0;  // seconds
  };
  struct Summary {
    std::size_t tasks = 0;
    double longest = 0;  // seconds
    std::string longestWhat;
    std::size_t overLimit = 0;     // tasks longer than kLongTaskSeconds
    std::vector<LongTasks> long_;  // by origin, the longest first
    std::uint64_t mainThreadFileSyncs = 0;
    std::uint64_t fileSyncs = 0;
  };

  // Begins recording anew, on the main thread (whose file syncs are counted from now on).
  static void start();
  // Ends recording; the summary stays.
  static void stop();
  static bool isRecording();
  // `task`, timed as a task of `origin` when it runs. Call only while recording.
  static std::function<void()> measured(std::function<void()> task, TaskOrigin origin);
  static Summary summary();
  // The summary as the demo prints it: "longest main-loop task: 1.23 ms (what)" and the rest.
  static void print(std::ostream& out);

  MainLoopProfile() = delete;
};

// Times the work of one event delivered outside the loop's queue, from construction to
// destruction, while recording.
class ProfiledEvent {
 public:
  explicit ProfiledEvent(const TaskOrigin& origin);
  ~ProfiledEvent();
  ProfiledEvent(const ProfiledEvent&) = delete;
  ProfiledEvent& operator=(const ProfiledEvent&) = delete;

 private:
  bool active_ = false;
  const TaskOrigin* origin_ = nullptr;  // the outermost event's
  double begin_ = 0;
};

}  // namespace platform
