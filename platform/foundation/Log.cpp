/*
 * Sends each line to standard error unless silenced, then to every live capture, then to the sink.
 * One LogState holds the sink and the list of captures under its mutex; captures register
 * themselves while they live and keep their lines under a mutex of their own. log takes the state
 * mutex first and a capture's second, and the methods that read a capture take only the latter.
 */
#include "platform/foundation/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace platform {

namespace {

// Every live LogCapture receives every line; captures may nest or overlap (a test environment
// and a capture of the test's own both see the lines).
struct LogState {
  std::mutex mutex;
  std::shared_ptr<const LevelledLogSink> sink;
  std::vector<LogCapture*> captures;
  std::atomic<bool> toStderr{true};
};

LogState& state() {
  static LogState* instance = new LogState();  // outlives every static that logs on exit
  return *instance;
}

void writeToStderr(const std::string& line) {
  // Joined with its newline first so that a line normally leaves in one write and is not split by
  // another thread's.
  std::string text = line;
  text.push_back('\n');
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

class LogCaptureAccess {
 public:
  static void append(LogCapture& capture, const std::string& line) {
    std::lock_guard lock(capture.mutex_);
    capture.lines_.push_back(line);
  }
};

void log(const std::string& line) { log(LogLevel::info, line); }

void log(LogLevel level, const std::string& line) {
  LogState& s = state();
  if (s.toStderr.load(std::memory_order_relaxed)) writeToStderr(line);
  // This shared pointer keeps the sink alive through the call below even if another thread
  // replaces it meanwhile.
  std::shared_ptr<const LevelledLogSink> sink;
  {
    std::lock_guard lock(s.mutex);
    for (LogCapture* capture : s.captures) LogCaptureAccess::append(*capture, line);
    sink = s.sink;
  }
  // Called outside the lock so that a sink may log or replace itself.
  if (sink && *sink) (*sink)(level, line);
}

void setLogSink(LogSink sink) {
  // An empty sink is passed on as null, because a lambda around it would look set and throw when
  // called.
  if (!sink) return setLevelledLogSink(nullptr);
  setLevelledLogSink([sink = std::move(sink)](LogLevel, const std::string& line) { sink(line); });
}

void setLevelledLogSink(LevelledLogSink sink) {
  auto shared = sink ? std::make_shared<const LevelledLogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(state().mutex);
  state().sink = std::move(shared);
}

void setLogToStderr(bool enabled) { state().toStderr.store(enabled, std::memory_order_relaxed); }

LogCapture::LogCapture() {
  std::lock_guard lock(state().mutex);
  state().captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a log call that is still appending, so no line reaches a destroyed capture.
  std::lock_guard lock(state().mutex);
  auto& captures = state().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace platform
