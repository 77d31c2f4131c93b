#pragma once
// Process-wide single instances, all ended together when an SDK instance ends (and between test
// cases).
//
// processSingleton<T>() creates T on first use, exactly once even under concurrent first calls,
// and returns the same object until resetProcessState(). Classes with a private constructor
// declare `friend struct platform::SingletonAccess;`.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

struct SingletonAccess {
  template <class T>
  static T* create() { return new T(); }
};

namespace detail {
// Registers the destroyer of a created singleton; resetProcessState() calls them newest first.
void registerSingletonReset(std::function<void()> destroy);
}  // namespace detail

template <class T>
std::shared_ptr<T> processSharedInstance() {
  struct Slot {
    std::mutex mutex;
    std::shared_ptr<T> value;
    std::atomic<bool> ready{false};
  };
  static Slot slot;
  if (slot.ready.load(std::memory_order_acquire)) {
    std::lock_guard lock(slot.mutex);
    if (slot.value) return slot.value;
  }
  std::lock_guard lock(slot.mutex);
  if (!slot.value) {
    slot.value = std::shared_ptr<T>(SingletonAccess::create<T>());
    slot.ready.store(true, std::memory_order_release);
    detail::registerSingletonReset([] {
      std::shared_ptr<T> old;
      {
        std::lock_guard inner(slot.mutex);
        old.swap(slot.value);
        slot.ready.store(false, std::memory_order_release);
      }
    });
  }
  return slot.value;
}

template <class T>
T& processSingleton() {
  return *processSharedInstance<T>();
}

// Destroys every process singleton (newest first), so the next use starts as a fresh launch
// would: the end of an SDK instance (keltar_destroy) and of a test case. Call it on the main
// thread while no other thread uses the SDK or the platform.
void resetProcessState();

}  // namespace platform
