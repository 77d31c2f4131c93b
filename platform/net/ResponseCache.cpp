/*
 * Keeps GET replies in a memory list backed by an optional disk store, both guarded by one mutex.
 * A lookup tries memory first, then disk, drops an entry that has expired from both, and copies a
 * fresh disk hit into memory. Storing removes the old reply for the URL before it decides whether
 * the new one may be kept, then writes to disk and to memory. The private helpers take no lock
 * themselves, so the public methods must hold it when they call them.
 */
#include "platform/net/ResponseCache.h"

#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/AppDirectories.h"
#include "platform/net/CacheEntry.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/DiskCacheStore.h"

namespace platform {
namespace {

// One reply may take at most this share of a tier, so a single large reply cannot flush it.
constexpr std::size_t largestEntryShare = 8;

// Dividing the capacity avoids an overflow from multiplying the size. With a capacity of 800 an
// entry of 100 fits and one of 101 does not; a capacity of 0 admits nothing but size 0.
bool fitsTier(std::size_t size, std::size_t capacity) { return size <= capacity / largestEntryShare; }

// The disk tier lives in a sub-directory of the data directory; any other path means none.
std::optional<DiskCacheStore> diskStoreFor(const std::string& diskPath, std::size_t capacity) {
  const std::filesystem::path relative(diskPath);
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  // Any ".." part is refused, even one that would stay inside, as in "a/../b".
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return DiskCacheStore(dataDirectory() / relative, capacity);
}

}  // namespace

// Each list node has exactly one index entry under its URL, and memoryUsage is the sum of the
// costs in the list. Every change to one of the three must be matched in the others.
struct ResponseCache::Impl {
  Impl(std::size_t memory, std::size_t disk, const std::string& diskPath)
      : memoryCapacity(memory), diskCapacity(disk), diskStore(diskStoreFor(diskPath, disk)) {}

  std::optional<CacheEntry> findInMemory(const std::string& url);
  void keepInMemory(CacheEntry entry);
  void forget(const std::string& url);
  void evictMemory();

  mutable std::mutex mutex;
  std::size_t memoryCapacity;
  std::list<CacheEntry> memory;  // most recently used first
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> memoryIndex;
  std::size_t memoryUsage = 0;
  std::size_t diskCapacity;
  std::optional<DiskCacheStore> diskStore;
};

std::optional<CacheEntry> ResponseCache::Impl::findInMemory(const std::string& url) {
  const auto found = memoryIndex.find(url);
  if (found == memoryIndex.end()) return std::nullopt;
  // Splicing moves the node to the front without copying it, and the iterator held in the index
  // stays valid.
  memory.splice(memory.begin(), memory, found->second);
  return *found->second;
}

// The URL must not be in memory already: a second node would take over the index entry and leave
// the first one unreachable by URL. Callers ensure this by a failed memory lookup or a preceding
// forget.
void ResponseCache::Impl::keepInMemory(CacheEntry entry) {
  if (!fitsTier(entry.cost(), memoryCapacity)) return;
  memoryUsage += entry.cost();
  memory.push_front(std::move(entry));
  // The key is read from the list node because entry has been moved from.
  memoryIndex[memory.front().url] = memory.begin();
  evictMemory();
}

void ResponseCache::Impl::evictMemory() {
  while (!memory.empty() && memoryUsage > memoryCapacity) {
    // Cost and URL are read from the last node, so it must be popped after both uses.
    memoryUsage -= memory.back().cost();
    memoryIndex.erase(memory.back().url);
    memory.pop_back();
  }
}

void ResponseCache::Impl::forget(const std::string& url) {
  const auto found = memoryIndex.find(url);
  if (found != memoryIndex.end()) {
    memoryUsage -= found->second->cost();
    memory.erase(found->second);
    memoryIndex.erase(found);
  }
  if (diskStore) diskStore->remove(url);
}

ResponseCache::ResponseCache(std::size_t memoryCapacity, std::size_t diskCapacity, const std::string& diskPath)
    : impl_(std::make_unique<Impl>(memoryCapacity, diskCapacity, diskPath)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
ResponseCache::~ResponseCache() = default;

std::optional<HttpResponse> ResponseCache::lookup(const HttpRequest& request) {
  if (request.method != "GET") return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  std::optional<CacheEntry> entry = impl_->findInMemory(request.url);
  const bool fromDisk = !entry;
  if (fromDisk && impl_->diskStore) entry = impl_->diskStore->read(request.url);
  if (!entry) return std::nullopt;
  // An entry is already stale at the very moment of expiresAt.
  if (clock().now() >= entry->expiresAt) {
    impl_->forget(request.url);
    return std::nullopt;
  }
  // The copy for memory must be made before the response is moved out of entry below.
  if (fromDisk) impl_->keepInMemory(*entry);
  return std::move(entry->response);
}

void ResponseCache::store(const HttpRequest& request, const HttpResponse& response) {
  if (request.method != "GET") return;
  const Seconds now = clock().now();
  const auto lifetime = cachePolicy::freshnessLifetime(response, now);
  std::lock_guard lock(impl_->mutex);
  impl_->forget(request.url);  // a newer reply replaces the old one, even when it is not kept
  if (!lifetime) return;
  CacheEntry entry{request.url, now + *lifetime, response};
  // The disk write comes first because the next line moves entry away.
  if (impl_->diskStore) impl_->diskStore->write(entry, impl_->diskCapacity / largestEntryShare);
  impl_->keepInMemory(std::move(entry));
}

void ResponseCache::removeAll() {
  std::lock_guard lock(impl_->mutex);
  impl_->memory.clear();
  impl_->memoryIndex.clear();
  impl_->memoryUsage = 0;
  if (impl_->diskStore) impl_->diskStore->removeAll();
}

// Both capacities stay as the constructor set them, so they are read without the lock.
std::size_t ResponseCache::memoryCapacity() const { return impl_->memoryCapacity; }

std::size_t ResponseCache::diskCapacity() const { return impl_->diskCapacity; }

std::size_t ResponseCache::currentMemoryUsage() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->memoryUsage;
}

std::size_t ResponseCache::currentDiskUsage() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->diskStore ? impl_->diskStore->usage() : 0;
}

}  // namespace platform
