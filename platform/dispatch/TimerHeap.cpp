/*
 * Stores timers in two parts: a heap of fire times and ids, and a map from id to task that decides
 * which timers are still pending. Removal touches just the map; the stale heap entry is discarded
 * when it reaches the top.
 */
#include "platform/dispatch/TimerHeap.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
// Starts at 1, leaving 0 free to mean that no timer was set.
std::atomic<TimerId> nextTimerId{1};
}  // namespace

// The standard heap functions put the greatest element on top, so ordering by "later" brings the
// earliest timer there.
bool TimerHeap::later(const Entry& a, const Entry& b) {
  return a.fireTime != b.fireTime ? a.fireTime > b.fireTime : a.id > b.id;
}

TimerId TimerHeap::add(Seconds fireTime, Task task) {
  const TimerId id = nextTimerId.fetch_add(1, std::memory_order_relaxed);
  tasks_.emplace(id, std::move(task));
  heap_.push_back({fireTime, id});
  std::push_heap(heap_.begin(), heap_.end(), later);
  return id;
}

Task TimerHeap::remove(TimerId id) {
  auto found = tasks_.find(id);
  if (found == tasks_.end()) return {};
  Task task = std::move(found->second);
  tasks_.erase(found);
  return task;
}

void TimerHeap::dropRemovedTop() {
  while (!heap_.empty() && !tasks_.contains(heap_.front().id)) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    heap_.pop_back();
  }
}

std::optional<Seconds> TimerHeap::nextFireTime() {
  dropRemovedTop();
  if (heap_.empty()) return std::nullopt;
  return heap_.front().fireTime;
}

std::vector<Task> TimerHeap::takeDue(Seconds now) {
  std::vector<Task> due;
  while (isDue(nextFireTime(), now)) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    // pop_heap has moved the earliest entry to the back, and nextFireTime() has just ensured that
    // its task is still in the map.
    due.push_back(remove(heap_.back().id));
    heap_.pop_back();
  }
  return due;
}

std::vector<Task> TimerHeap::takeAll() {
  std::vector<Task> all;
  all.reserve(tasks_.size());
  for (auto& [id, task] : tasks_) all.push_back(std::move(task));
  tasks_.clear();
  heap_.clear();
  return all;
}

}  // namespace platform
