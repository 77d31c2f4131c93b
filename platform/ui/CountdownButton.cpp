/*
 * Each tick is a one-second post on the main run loop that schedules the next. Posts are not
 * withdrawn: starting or stopping raises generation_, and a tick carrying an older value does
 * nothing.
 */
#include "platform/ui/CountdownButton.h"

#include "platform/dispatch/RunLoop.h"

namespace platform {

void CountdownButton::startCountdown(int seconds) {
  ++generation_;
  left_ = std::max(0, seconds);
  if (left_ > 0) scheduleTick();
}

void CountdownButton::stopCountdown() {
  ++generation_;
  left_ = 0;
}

// Each tick holds the button weakly: a button that goes away stops counting.
void CountdownButton::scheduleTick() {
  std::weak_ptr<View> weak = sharedView();
  unsigned generation = generation_;
  RunLoop::main().postAfter(1, [weak, generation] {
    auto view = weak.lock();
    auto* self = static_cast<CountdownButton*>(view.get());
    if (!self || self->generation_ != generation) return;
    if (--self->left_ > 0) {
      if (self->onChange_) self->onChange_(*self, self->left_);
      // onChange_ may have restarted the count, which has then scheduled its own tick; another one
      // here would count twice as fast.
      if (self->generation_ == generation) self->scheduleTick();
    } else if (self->onFinish_) {
      self->onFinish_(*self);
    }
  });
}

}  // namespace platform
