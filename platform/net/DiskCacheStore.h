#pragma once
// The disk tier of the response cache: one file per entry in a directory, bounded by a capacity
// in bytes, least recently used files removed first. Files are named by the SHA-256 of the URL,
// so no URL can choose a path; the URL inside the file is checked on reading. The order survives
// a relaunch through the files' modification times. Not thread-safe (the cache locks it).
#include <cstddef>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/net/CacheEntry.h"

namespace platform {

class DiskCacheStore {
 public:
  DiskCacheStore(std::filesystem::path directory, std::size_t capacity);

  std::optional<CacheEntry> read(const std::string& url);
  // False when the entry's file would exceed `largestEntry` bytes or cannot be written.
  bool write(const CacheEntry& entry, std::size_t largestEntry);
  void remove(const std::string& url);
  void removeAll();
  std::size_t usage();

 private:
  struct Item {
    std::size_t size = 0;
    std::list<std::string>::iterator position;
  };

  void loadIndex();
  void touch(const std::string& name);
  void insert(const std::string& name, std::size_t size);
  void erase(const std::string& name);
  void evictToFit(std::size_t incoming);
  std::filesystem::path pathOf(const std::string& name) const;

  std::filesystem::path directory_;
  std::size_t capacity_;
  bool loaded_ = false;
  std::list<std::string> order_;  // file names, most recently used first
  std::unordered_map<std::string, Item> items_;
  std::size_t usage_ = 0;
};

}  // namespace platform
