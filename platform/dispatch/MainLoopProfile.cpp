/*
 * Times main-loop tasks with a scoped timer and gathers the results in one static record.
 * measured() wraps a task so that a ProfiledEvent surrounds it, and the outermost event hands its
 * duration to note(). summary() copies the record out, sorts it and subtracts the file sync counts
 * that start() took as its baseline.
 */
#include "platform/dispatch/MainLoopProfile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>

#include "platform/foundation/FileSyncs.h"

namespace platform {

namespace {

std::atomic<bool> recording{false};

// Touched by the main thread only, once recording.
struct Record {
  int depth = 0;
  std::size_t tasks = 0;
  double longest = 0;
  std::string longestWhat;
  std::map<std::string, MainLoopProfile::LongTasks> long_;
};

Record& record() {
  static Record r;
  return r;
}

FileSyncCounts& syncsBefore() {
  static FileSyncCounts counts;
  return counts;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void note(const TaskOrigin& origin, double seconds) {
  Record& r = record();
  ++r.tasks;
  if (seconds > r.longest) {
    r.longest = seconds;
    r.longestWhat = origin.describe();
  }
  // A task of 0.4 ms raises `tasks` and perhaps `longest` but gets no entry here; one of 3 ms is
  // also counted under its origin.
  if (seconds <= MainLoopProfile::kLongTaskSeconds) return;
  const std::string what = origin.describe();
  MainLoopProfile::LongTasks& entry = r.long_[what];
  entry.what = what;
  ++entry.count;
  entry.longest = std::max(entry.longest, seconds);
}

std::string milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds * 1000);
  return text;
}

}  // namespace

void MainLoopProfile::start() {
  watchFileSyncsOnThisThread();
  record() = Record{};
  syncsBefore() = fileSyncCounts();
  recording.store(true);
}

void MainLoopProfile::stop() { recording.store(false); }

bool MainLoopProfile::isRecording() { return recording.load(std::memory_order_relaxed); }

std::function<void()> MainLoopProfile::measured(std::function<void()> task, TaskOrigin origin) {
  return [task = std::move(task), origin = std::move(origin)] {
    ProfiledEvent timing(origin);
    task();
  };
}

ProfiledEvent::ProfiledEvent(const TaskOrigin& origin) {
  if (!MainLoopProfile::isRecording()) return;
  active_ = true;
  // A nested event raises the depth too, because its destructor lowers it, but origin_ stays null
  // and so nothing is noted for it.
  if (record().depth++ > 0) return;
  // Only the address is kept, so the caller's origin must outlive the event; in measured() the
  // closure owns both.
  origin_ = &origin;
  begin_ = now();
}

ProfiledEvent::~ProfiledEvent() {
  // Tests active_ and not isRecording(): recording may stop while the event runs, and the depth it
  // raised must still come down.
  if (!active_) return;
  --record().depth;
  if (origin_) note(*origin_, now() - begin_);
}

MainLoopProfile::Summary MainLoopProfile::summary() {
  const Record& r = record();
  Summary s;
  s.tasks = r.tasks;
  s.longest = r.longest;
  s.longestWhat = r.longestWhat;
  for (const auto& [what, entry] : r.long_) {
    s.overLimit += entry.count;
    s.long_.push_back(entry);
  }
  std::sort(s.long_.begin(), s.long_.end(), [](const LongTasks& a, const LongTasks& b) { return a.longest > b.longest; });
  const FileSyncCounts syncs = fileSyncCounts();
  s.mainThreadFileSyncs = syncs.onWatchedThread - syncsBefore().onWatchedThread;
  s.fileSyncs = syncs.total - syncsBefore().total;
  return s;
}

void MainLoopProfile::print(std::ostream& out) {
  const Summary s = summary();
  out << "longest main-loop task: " << milliseconds(s.longest) << " ms ("
      << (s.longestWhat.empty() ? "no task ran" : s.longestWhat) << ")\n";
  out << "main-loop tasks over 1 ms: " << s.overLimit << " of " << s.tasks << "\n";
  for (const LongTasks& entry : s.long_) {
    out << "  " << milliseconds(entry.longest) << " ms  x" << entry.count << "  " << entry.what << "\n";
  }
  out << "file syncs on the main thread: " << s.mainThreadFileSyncs << " (of " << s.fileSyncs << " in all)\n";
}

}  // namespace platform
