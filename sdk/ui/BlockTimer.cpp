/*
 * Reduces starting, pausing, resuming and repeating to one absolute fire date and at most one
 * pending run-loop post. setFireDate stores the date and schedule replaces the post, whose lambda
 * owns the timer, so the timer must be held by a shared_ptr. pending_ is that post's id, 0 when
 * there is none.
 */
#include "sdk/ui/BlockTimer.h"

#include <cmath>
#include <limits>

#include "platform/dispatch/RunLoop.h"

namespace keltar {

using platform::Seconds;

namespace {

constexpr Seconds kMinimumRepeatInterval = 0.0001;
constexpr Seconds kDistantFuture = std::numeric_limits<Seconds>::infinity();

}  // namespace

std::shared_ptr<BlockTimer> BlockTimer::kd_scheduledTimerWithTimeInterval(Seconds interval, bool repeats,
                                                                          Block block) {
  auto timer = std::make_shared<BlockTimer>(interval, repeats, std::move(block));
  timer->setFireDate(platform::clock().uptime() + timer->interval_);
  return timer;
}

BlockTimer::BlockTimer(Seconds interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      userInfo_(block ? std::make_shared<const Block>(std::move(block)) : nullptr) {}

void BlockTimer::timeFired(BlockTimer& timer) {
  if (const auto block = timer.userInfo_) (*block)(timer);
}

void BlockTimer::pause() {
  if (valid_) setFireDate(kDistantFuture);
}

void BlockTimer::resume() {
  if (valid_) setFireDate(platform::clock().uptime());
}

void BlockTimer::resumeWithTimeInterval(Seconds interval) {
  if (valid_) setFireDate(platform::clock().uptime() + interval);
}

void BlockTimer::invalidate() {
  valid_ = false;
  unschedule();
  userInfo_ = nullptr;
}

void BlockTimer::setFireDate(Seconds uptime) {
  // NaN compares unequal to the infinite date and would get past the check in schedule, so it is
  // treated as paused.
  fireDate_ = std::isnan(uptime) ? kDistantFuture : uptime;
  schedule();
}

void BlockTimer::schedule() {
  unschedule();
  if (!valid_ || fireDate_ == kDistantFuture) return;
  pending_ = platform::RunLoop::main().postAt(fireDate_, [self = shared_from_this()] { self->fire(); });
}

void BlockTimer::unschedule() {
  if (pending_ != 0) platform::RunLoop::main().cancel(pending_);
  pending_ = 0;
}

void BlockTimer::fire() {
  // This post has just run, so setFireDate must not cancel its id.
  pending_ = 0;
  if (!valid_) return;
  if (repeats_) {
    // The next firing is the first whole interval after now, skipping those that were missed.
    const Seconds late = platform::clock().uptime() - fireDate_;
    // With interval 1, fire date 10 and now 12.5, late is 2.5 and the next date is 10 + 1 * (2 +
    // 1) = 13. Planning before the callback lets a pause or invalidate inside it stand.
    setFireDate(fireDate_ + interval_ * (std::floor(std::max(late, 0.0) / interval_) + 1));
  }
  auto protector = shared_from_this();
  timeFired(*this);
  if (!repeats_) invalidate();
}

}  // namespace keltar
