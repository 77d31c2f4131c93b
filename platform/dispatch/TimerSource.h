#pragma once
// A cancellable repeating timer whose handler runs on a queue (the main loop or the global queue).
//
// Started with a start delay of 0 it fires at once, then every `interval` seconds; `leeway` is
// the slack the system may take (recorded, not used for ordering). Firings follow the process
// clock: on the virtual clock they are timers of the main loop's timeline (also for a
// global-queue source, whose handler then runs on the global queue as an activity), so the test
// drivers of RunLoop reach them; on the real clock a timer thread drives global-queue sources.
//
// Cancelling: once cancel() has returned no firing starts and the handler (with what it captured)
// is released; a cancelled source never fires again and cannot be restarted. A firing that had
// already begun on another thread when cancel() was called may still run its handler to the end;
// cancel() does not wait for it. Cancelling from inside the handler is fine.
//
// Lifetime: a source that has been resumed and not cancelled is kept alive by its scheduled
// firing, so it keeps firing after its owner has dropped every reference (until cancel(), or its
// single firing when the interval is 0). A source never resumed, or cancelled, lives only as long
// as its owner's references.
#include <memory>

#include "platform/dispatch/RunLoop.h"

namespace platform {

enum class DispatchQueue { main, global };

class TimerSource : public std::enable_shared_from_this<TimerSource> {
 public:
  static std::shared_ptr<TimerSource> create(DispatchQueue queue);

  // Seconds from now to the first firing, the repeat interval (0: fire once), the leeway. Called
  // on a running source, it starts the new schedule from now. Late firings on the real clock are
  // not made up: the next one is the next due after the late one.
  void setTimer(Seconds startDelay, Seconds interval, Seconds leeway);
  // `origin` (the calling site by default) names the firings in the main loop's profile.
  void setEventHandler(Task handler, TaskOrigin origin = {});
  // Starts firing (a source starts suspended); without setTimer it never fires. Once only.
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
