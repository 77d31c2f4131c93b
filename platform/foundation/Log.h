#pragma once
// Diagnostic log lines. Lines go to standard error and to an optional sink (tests read the lines
// through LogCapture). Plain lines are info; failures are logged as warnings or errors.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel { debug, info, warning, error };

void log(const std::string& line);
void log(LogLevel level, const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
using LevelledLogSink = std::function<void(LogLevel level, const std::string& line)>;
// Replaces the sink (nullptr removes it). Thread-safe.
void setLogSink(LogSink sink);
void setLevelledLogSink(LevelledLogSink sink);
// Silences standard error (tests that expect noisy failures).
void setLogToStderr(bool enabled);

// Collects every line logged while it lives. Captures may overlap: every live capture receives
// every line, independently of the sink.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines() const;
  bool contains(const std::string& fragment) const;

 private:
  friend class LogCaptureAccess;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace platform
