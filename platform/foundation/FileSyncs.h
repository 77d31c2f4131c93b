#pragma once
// Counts the fsync calls of the platform's durable writes. Those made on one watched thread are
// counted apart: the demo's profiler watches the main thread, which should make none.
#include <cstdint>

namespace platform {

struct FileSyncCounts {
  std::uint64_t total = 0;
  std::uint64_t onWatchedThread = 0;
};

// Watches the calling thread from now on.
void watchFileSyncsOnThisThread();
FileSyncCounts fileSyncCounts();
// Called after each fsync of a durable write. Any thread.
void noteFileSync();

}  // namespace platform
