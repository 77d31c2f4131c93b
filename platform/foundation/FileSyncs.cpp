/*
 * Keeps two process-wide atomic counters, and noteFileSync raises the second one only when its
 * caller is the watched thread.
 */
#include "platform/foundation/FileSyncs.h"

#include <atomic>
#include <thread>

namespace platform {

namespace {

std::atomic<std::uint64_t> total{0};
std::atomic<std::uint64_t> onWatched{0};
// The default id matches no running thread, so onWatched stays 0 until one registers.
std::atomic<std::thread::id> watched{};

}  // namespace

void watchFileSyncsOnThisThread() { watched.store(std::this_thread::get_id()); }

FileSyncCounts fileSyncCounts() { return {total.load(), onWatched.load()}; }

void noteFileSync() {
  total.fetch_add(1);
  if (watched.load() == std::this_thread::get_id()) onWatched.fetch_add(1);
}

}  // namespace platform
