#pragma once
// A response cache for GET replies, in memory and on disk, bounded by both capacities
// (least recently used entries go first; one entry takes at most an eighth of a tier). Only
// replies that are cacheable by their headers are stored (status 200, no "no-store", "no-cache"
// or "private", a freshness lifetime from "Cache-Control: max-age" or "Expires"); a fresh entry
// is served without a request, an expired one is dropped. Disk entries survive a relaunch; their
// file names are digests of the URL. Thread-safe.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpTypes.h"

namespace platform {

class ResponseCache {
 public:
  // `diskPath` is a directory name under the data directory ("nsurlcache"); an empty or
  // absolute path, or one that leaves the data directory, gives a cache in memory only.
  ResponseCache(std::size_t memoryCapacity, std::size_t diskCapacity, const std::string& diskPath);
  ~ResponseCache();

  std::optional<HttpResponse> lookup(const HttpRequest& request);
  void store(const HttpRequest& request, const HttpResponse& response);
  void removeAll();

  std::size_t memoryCapacity() const;
  std::size_t diskCapacity() const;
  std::size_t currentMemoryUsage() const;
  std::size_t currentDiskUsage() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
