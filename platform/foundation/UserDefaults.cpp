/*
 * Keeps one dictionary in memory, loaded from a property list by the constructor, and queues the
 * whole of it again after each change. The public reads and changes hold mutex_; the typed setters
 * go through setObject, while the typed getters read contents_ directly. unsaved_ records whether
 * a state failed to be encoded or written, and synchronize uses it to decide whether to queue the
 * contents again.
 */
#include "platform/foundation/UserDefaults.h"

#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

UserDefaults& UserDefaults::standard() { return processSingleton<UserDefaults>(); }

UserDefaults::UserDefaults()
    : contents_(Value::object()), path_((dataDirectory() / "UserDefaults.plist").string()) {
  load();
}

void UserDefaults::load() {
  removeStaleTemporaries(path_);
  // Having no file yet is a normal first start and is not logged.
  if (!fileExistsAtPath(path_)) return;
  std::string error;
  auto stored = readPropertyListFile(path_, &error);
  if (stored && stored->is_object()) {
    contents_ = std::move(*stored);
    return;
  }
  log(LogLevel::warning, "UserDefaults: " + path_ + " is unreadable (" + (stored ? "not a dictionary" : error) +
      "); starting with empty defaults");
}

// The caller holds the lock, so the queue receives the states in the order memory took them.
void UserDefaults::persist() {
  std::string error;
  auto bytes = writePropertyList(contents_, PlistFormat::binary, &error);
  if (!bytes) {
    log(LogLevel::error, "UserDefaults: cannot encode " + path_ + ": " + error);
    unsaved_->store(true);
    return;
  }
  // The callback runs on the queue's thread, so it carries its own copy of unsaved_ and leaves
  // this object and its mutex alone.
  PersistenceQueue::shared().write(path_, std::move(*bytes), 0644,
                                   [unsaved = unsaved_](bool written) { unsaved->store(!written); });
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (const Value* v = member(contents_, key)) return *v;
  return std::nullopt;
}

void UserDefaults::setObject(const std::string& key, const std::optional<Value>& value) {
  if (!value) {
    // Called before the lock is taken, since removeObject takes mutex_ itself.
    removeObject(key);
    return;
  }
  std::lock_guard lock(mutex_);
  std::string error;
  // Checked before memory changes: a value the file cannot hold is refused, not half-stored.
  if (!writePropertyList(*value, PlistFormat::binary, &error)) {
    log(LogLevel::warning, "UserDefaults: refusing to store \"" + key + "\": " + error);
    return;
  }
  contents_[key] = *value;
  persist();
}

void UserDefaults::removeObject(const std::string& key) {
  std::lock_guard lock(mutex_);
  // An absent key changes nothing, so no write is queued.
  if (!contents_.contains(key)) return;
  contents_.erase(key);
  persist();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return intValue(member(contents_, key));
}

void UserDefaults::setInteger(const std::string& key, std::int64_t value) { setObject(key, Value(value)); }

bool UserDefaults::boolForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const Value* v = member(contents_, key);
  // Tested as a double so that a stored 0.5 counts as true without going through an integer.
  if (v && v->is_number_float()) return v->get<double>() != 0;
  return intValue(v) != 0;
}

void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Value(value)); }

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  if (!unsaved_->load()) return true;
  // The new write finishes later on the queue's thread, so this call still answers false; a later
  // one answers true if it succeeded.
  persist();
  return false;
}

}  // namespace platform
