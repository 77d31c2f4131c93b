#pragma once
// The application's user-defaults store: one property-list file in the data directory
// ("UserDefaults.plist"). Reads come from memory and see every write at once; each write hands
// the new contents to the persistence queue, which replaces the file atomically and durably off
// the caller's thread (PersistenceQueue::afterQueuedWrites waits for it). Thread-safe.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"

namespace platform {

class UserDefaults {
 public:
  static UserDefaults& standard();

  // An absent key reads as nothing.
  std::optional<Value> objectForKey(const std::string& key) const;
  // Storing nothing removes the key. A value that cannot be stored (a null inside) is refused
  // with a log line and leaves the store unchanged.
  void setObject(const std::string& key, const std::optional<Value>& value);
  void removeObject(const std::string& key);

  // An absent or non-numeric key reads as 0 / NO (a text reads as its leading integer).
  std::int64_t integerForKey(const std::string& key) const;
  void setInteger(const std::string& key, std::int64_t value);
  bool boolForKey(const std::string& key) const;
  void setBool(const std::string& key, bool value);

  // Never waits: false when the last write that finished failed, in which case the contents are
  // queued again; true otherwise (every write is already on its way).
  bool synchronize();

 private:
  friend struct SingletonAccess;
  UserDefaults();
  void load();
  void persist();

  mutable std::mutex mutex_;
  Value contents_;
  std::string path_;
  // Set by the queue when the last write that finished failed; outlives this store.
  std::shared_ptr<std::atomic<bool>> unsaved_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace platform
