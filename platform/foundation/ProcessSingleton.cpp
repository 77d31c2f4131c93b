#include "platform/foundation/ProcessSingleton.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

struct ResetRegistry {
  std::mutex mutex;
  std::vector<std::function<void()>> destroyers;  // oldest first
};

ResetRegistry& registry() {
  static ResetRegistry* instance = new ResetRegistry();  // lives for the whole process
  return *instance;
}

}  // namespace

namespace detail {

void registerSingletonReset(std::function<void()> destroy) {
  std::lock_guard lock(registry().mutex);
  registry().destroyers.push_back(std::move(destroy));
}

}  // namespace detail

void resetProcessState() {
  // A destructor may use (and so create) another singleton; those register anew and are
  // destroyed in the next round, so the process ends with none alive.
  for (;;) {
    std::vector<std::function<void()>> round;
    {
      std::lock_guard lock(registry().mutex);
      round.swap(registry().destroyers);
    }
    if (round.empty()) return;
    for (auto it = round.rbegin(); it != round.rend(); ++it) (*it)();
  }
}

}  // namespace platform
