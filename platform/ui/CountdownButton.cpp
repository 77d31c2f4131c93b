#include "platform/ui/CountdownButton.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/BindWeak.h"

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
void CountdownButton::scheduleTick() { RunLoop::main().postAfter(1, bindWeak(this, &CountdownButton::tick, generation_)); }

// A tick of an earlier count (stopped or restarted since) does nothing.
void CountdownButton::tick(unsigned generation) {
  if (generation_ != generation) return;
  if (--left_ > 0) {
    if (onChange_) onChange_(*this, left_);
    if (generation_ == generation) scheduleTick();
  } else if (onFinish_) {
    onFinish_(*this);
  }
}

}  // namespace platform
