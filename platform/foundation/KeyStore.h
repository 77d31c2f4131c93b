#pragma once
// The secure key store: generic-password items keyed by (service, account), encrypted at rest.
// The items live in one file of the data directory ("KeyStore.bin"), sealed with libsodium's
// secretbox; the key is in a 0600 file beside it ("KeyStore.key"). Reads come from memory; writes
// go behind on the persistence queue, atomic and durable, in order. Thread-safe.
// A store file that does not open with the key is moved aside to "KeyStore.bin.corrupt" (never
// overwritten); the call that finds it reports unavailable and the store starts empty.
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"

namespace platform {

struct KeyStoreQuery {
  std::string itemClass = "genp";  // generic password
  std::string service;
  std::string account;
  std::string accessible = "ck";   // accessible after first unlock
};

enum class KeyStoreStatus { success, duplicateItem, itemNotFound, unavailable };

class KeyStore {
 public:
  static KeyStore& shared();

  // Adding an item that exists fails with duplicateItem.
  KeyStoreStatus add(const KeyStoreQuery& query, const Bytes& data);
  // Adds the item or replaces the data of the one that exists, in one write: when the write
  // fails, the store keeps what it held.
  KeyStoreStatus replace(const KeyStoreQuery& query, const Bytes& data);
  // Deletes every item matching service and account.
  KeyStoreStatus remove(const KeyStoreQuery& query);
  // The data of the item matching service and account.
  std::optional<Bytes> copyMatching(const KeyStoreQuery& query, KeyStoreStatus* status = nullptr);

  ~KeyStore();
  KeyStore(const KeyStore&) = delete;
  KeyStore& operator=(const KeyStore&) = delete;

 private:
  friend struct SingletonAccess;
  KeyStore();
  bool ensureLoaded();
  std::optional<Bytes> loadOrCreateKey();
  bool setAside();
  // Sets the item and writes the store; the caller holds the lock.
  KeyStoreStatus store(const KeyStoreQuery& query, const Bytes& data);
  // Queues the sealed items; false when they cannot be encoded.
  bool persist();

  std::mutex mutex_;
  bool loaded_ = false;
  Value items_;  // service -> account -> bytes
  Bytes key_;
  std::string storePath_;
  std::string keyPath_;
};

}  // namespace platform
