#pragma once
// One value per key in the secure key store.
//
// The item for key k is a generic-password item with service k and account k, accessible after
// first unlock. Its data is the value archived as a binary property list of a one-element array
// ([value]), so that a bare text round-trips as well as a list or a dictionary. The format is
// what installed devices hold: keep it.
#include <optional>
#include <string>

#include "platform/foundation/KeyStore.h"
#include "platform/foundation/Value.h"

namespace keltar {

class VQKeyChain {
 public:
  // Deletes every item of the key, then adds the archived value. True when the add succeeded
  // (callers may ignore it). A value that cannot be archived (a null inside) is logged and leaves
  // the stored item as it was.
  static bool save(const std::string& key, const platform::Value& data);
  // The stored value, or nothing (no item, key store unavailable, or data that does not
  // unarchive, logged as "Unarchive of <key> failed: <reason>").
  static std::optional<platform::Value> load(const std::string& key);
  static void deleteKeyData(const std::string& key);
  static platform::KeyStoreQuery getKeychainQuery(const std::string& key);
};

}  // namespace keltar
