#include "platform/dispatch/TimerSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/TimerThread.h"

namespace platform {

namespace {

// Where the next firing is scheduled: the main loop's timers or the timer thread.
struct Pending {
  bool onTimerThread = false;
  TimerId id = 0;
};

void unschedule(Pending pending) {
  if (pending.id == 0) return;
  if (pending.onTimerThread) {
    TimerThread::shared().cancel(pending.id);
  } else {
    RunLoop::main().cancel(pending.id);
  }
}

Seconds finiteNonNegative(Seconds s) { return std::isfinite(s) && s > 0 ? s : 0; }

}  // namespace

// Firing k is due at start + k * interval. Each firing schedules the next one before the handler
// is dispatched; every scheduled task keeps the source alive, which is how a resumed source lives
// on until it is cancelled. A change of the timer or a cancel bumps the generation, so firings
// already on their way are dropped.
struct TimerSource::Impl {
  explicit Impl(DispatchQueue q) : queue(q) {}

  const DispatchQueue queue;
  std::weak_ptr<TimerSource> owner;
  mutable std::mutex mutex;
  // Guarded by mutex.
  Task handler;
  TaskOrigin origin;  // where the handler was set, for the main loop's profile
  Seconds start = 0;
  Seconds interval = 0;
  Seconds leeway = 0;
  bool timerSet = false;
  bool resumed = false;
  bool cancelled = false;
  std::uint64_t generation = 0;
  std::int64_t nextIndex = 0;
  Pending pending;

  bool isCurrent(std::uint64_t gen) const { return !cancelled && gen == generation; }
  void scheduleLocked(const std::shared_ptr<TimerSource>& source);
  std::int64_t indexAfter(Seconds now) const;
  void fire(const std::shared_ptr<TimerSource>& source, std::uint64_t gen);
  void runHandler(std::uint64_t gen);
};

void TimerSource::Impl::scheduleLocked(const std::shared_ptr<TimerSource>& source) {
  const Seconds at = nextIndex == 0 ? start : start + static_cast<Seconds>(nextIndex) * interval;
  Task task = [source, gen = generation] { source->impl_->fire(source, gen); };
  // On the virtual clock every firing lives in the main loop's timeline, so the test drivers
  // jump to it; the handler still runs on the queue the source was made for.
  if (queue == DispatchQueue::global && !clock().isVirtual()) {
    pending = {true, TimerThread::shared().scheduleAt(at, std::move(task))};
  } else {
    pending = {false, RunLoop::main().postAt(at, std::move(task), origin)};
  }
}

// The next firing after the one just made: firings that a late wake-up missed are skipped.
std::int64_t TimerSource::Impl::indexAfter(Seconds now) const {
  const Seconds elapsed = std::max(now - start, Seconds{0});
  return std::max(nextIndex + 1, static_cast<std::int64_t>(std::floor(elapsed / interval)) + 1);
}

void TimerSource::Impl::fire(const std::shared_ptr<TimerSource>& source, std::uint64_t gen) {
  {
    std::lock_guard lock(mutex);
    if (!isCurrent(gen)) return;
    pending = {};
    if (interval > 0) {
      nextIndex = indexAfter(clock().uptime());
      scheduleLocked(source);
    }
  }
  if (queue == DispatchQueue::main) {
    runHandler(gen);
  } else {
    GlobalQueue::shared().async([source, gen] { source->impl_->runHandler(gen); });
  }
}

void TimerSource::Impl::runHandler(std::uint64_t gen) {
  Task call;
  {
    std::lock_guard lock(mutex);
    if (!isCurrent(gen)) return;
    call = handler;
  }
  if (call) call();
}

std::shared_ptr<TimerSource> TimerSource::create(DispatchQueue queue) {
  std::shared_ptr<TimerSource> source(new TimerSource(queue));
  source->impl_->owner = source;
  return source;
}

TimerSource::TimerSource(DispatchQueue queue) : impl_(std::make_shared<Impl>(queue)) {}

TimerSource::~TimerSource() = default;

void TimerSource::setTimer(Seconds startDelay, Seconds interval, Seconds leeway) {
  const std::shared_ptr<TimerSource> self = weak_from_this().lock();
  Pending replaced;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->cancelled) return;
    impl_->start = clock().uptime() + (std::isnan(startDelay) ? 0 : std::max(startDelay, Seconds{0}));
    impl_->interval = finiteNonNegative(interval);
    impl_->leeway = finiteNonNegative(leeway);
    impl_->timerSet = true;
    impl_->nextIndex = 0;
    ++impl_->generation;
    replaced = std::exchange(impl_->pending, {});
    if (impl_->resumed && self) impl_->scheduleLocked(self);
  }
  unschedule(replaced);
}

void TimerSource::setEventHandler(Task handler, TaskOrigin origin) {
  Task replaced;
  std::lock_guard lock(impl_->mutex);
  if (impl_->cancelled) return;
  replaced = std::exchange(impl_->handler, std::move(handler));
  impl_->origin = std::move(origin);
}

void TimerSource::resume() {
  const std::shared_ptr<TimerSource> self = weak_from_this().lock();
  std::lock_guard lock(impl_->mutex);
  if (impl_->cancelled || impl_->resumed || !self) return;
  impl_->resumed = true;
  if (impl_->timerSet) impl_->scheduleLocked(self);
}

void TimerSource::cancel() {
  // The scheduled firing may hold the last other reference; this one outlives the unscheduling.
  const std::shared_ptr<TimerSource> self = weak_from_this().lock();
  Pending scheduled;
  Task released;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->cancelled) return;
    impl_->cancelled = true;
    ++impl_->generation;
    scheduled = std::exchange(impl_->pending, {});
    released = std::move(impl_->handler);
    impl_->handler = nullptr;
  }
  unschedule(scheduled);
}

bool TimerSource::isCancelled() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->cancelled;
}

Seconds TimerSource::leeway() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->leeway;
}

}  // namespace platform
