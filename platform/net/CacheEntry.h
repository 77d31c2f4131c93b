#pragma once
// One reply kept by the response cache, and its file form on disk.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/net/HttpTypes.h"

namespace platform {

struct CacheEntry {
  std::string url;
  Seconds expiresAt = 0;  // wall time
  HttpResponse response;

  // Bytes the entry takes in memory: URL, headers and body.
  std::size_t cost() const;
  std::string serialize() const;
  // Nothing when the bytes are not a whole entry (a torn or foreign file).
  static std::optional<CacheEntry> deserialize(const std::string& bytes);
};

}  // namespace platform
