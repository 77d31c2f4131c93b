#pragma once
// What was made from a file (a parsed layout, a decoded image), kept by path so that the file is
// read and made once. An entry is made again when the file changes (its size, modification time
// or inode, seen by one stat, which reads nothing). The least recently used entries go beyond
// `capacity`. Thread-safe; `make` runs outside the lock.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {

template <class T>
class FileCache {
 public:
  using Make = std::function<std::shared_ptr<T>(const std::filesystem::path&)>;

  explicit FileCache(std::size_t capacity) : capacity_(capacity) {}

  // The entry of `path`, made by `make` when there is none for the file as it is now. What `make`
  // gives null for (a missing or unreadable file) is not kept.
  std::shared_ptr<T> get(const std::filesystem::path& path, const Make& make) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return make(path);
    const Stamp stamp{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ino};
    const std::string key = path.string();
    {
      std::lock_guard lock(mutex_);
      auto found = entries_.find(key);
      if (found != entries_.end() && found->second->stamp == stamp) {
        order_.splice(order_.begin(), order_, found->second);
        return found->second->value;
      }
    }
    std::shared_ptr<T> value = make(path);
    if (value) keep(key, stamp, value);
    return value;
  }

 private:
  struct Stamp {
    off_t size;
    time_t seconds;
    long nanoseconds;
    ino_t inode;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    std::string key;
    Stamp stamp;
    std::shared_ptr<T> value;
  };

  void keep(const std::string& key, const Stamp& stamp, const std::shared_ptr<T>& value) {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(key); found != entries_.end()) {
      order_.erase(found->second);
      entries_.erase(found);
    }
    order_.push_front({key, stamp, value});
    entries_[key] = order_.begin();
    while (order_.size() > capacity_) {
      entries_.erase(order_.back().key);
      order_.pop_back();
    }
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> order_;  // the most recently used first
  std::unordered_map<std::string, typename std::list<Entry>::iterator> entries_;
};

}  // namespace platform
