#pragma once
// A cancellable repeating timer whose handler runs on a queue (the main loop or the global queue).
//
// Started with a start delay of 0 it fires at once, then every `interval` seconds; `leeway` is
// the slack the system may take (recorded, not used for ordering). After cancel() returns the
// handler is never called again; a cancelled source cannot be restarted.
#include <memory>

#include "platform/dispatch/RunLoop.h"

namespace platform {

enum class DispatchQueue { main, global };

class TimerSource : public std::enable_shared_from_this<TimerSource> {
 public:
  static std::shared_ptr<TimerSource> create(DispatchQueue queue);

  // Seconds from now to the first firing, the repeat interval (0: fire once), the leeway.
  void setTimer(Seconds startDelay, Seconds interval, Seconds leeway);
  void setEventHandler(Task handler);
  // Starts firing (a source starts suspended).
  void resume();
  void cancel();
  bool isCancelled() const;
  Seconds leeway() const;

  ~TimerSource();

 private:
  explicit TimerSource(DispatchQueue queue);
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
