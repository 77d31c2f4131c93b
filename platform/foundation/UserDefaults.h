#pragma once
// The application's user-defaults store: one property-list file in the data directory
// ("UserDefaults.plist"). Every write replaces the file atomically and durably, so synchronize()
// has nothing left to do. Thread-safe.
#include <cstdint>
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

  // True when the stored file matches memory (every write is already durable).
  bool synchronize();

 private:
  friend struct SingletonAccess;
  UserDefaults();
  void load();
  bool persist(const Value& contents);

  mutable std::mutex mutex_;
  Value contents_;
  std::string path_;
  bool unsaved_ = false;  // the last write failed; synchronize() retries it
};

}  // namespace platform
