/*
 * Holds secret items in memory and writes them behind as one encrypted file. add, replace, remove
 * and copyMatching each take mutex_ and call ensureLoaded, which on first use gets the key, opens
 * the sealed file and fills items_. The changing calls then edit items_ and call persist, which
 * encodes and seals the whole tree and queues it, while copyMatching reads memory. A change that
 * cannot be encoded is rolled back, so memory does not run ahead of what was queued. The private
 * helpers take no lock and count on the caller's.
 */
#include "platform/foundation/KeyStore.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sodium.h"

namespace platform {

namespace {

constexpr unsigned kSecretMode = 0600;

Bytes bytesOf(const Value& binary) {
  const auto& data = binary.get_binary();
  return Bytes(data.begin(), data.end());
}

// The decrypted items must be service -> account -> bytes; anything else does not open.
bool wellFormed(const Value& items) {
  // copyMatching and store use the items without testing their types, so a file of another shape
  // has to be refused here.
  if (!items.is_object()) return false;
  for (const auto& accounts : items) {
    if (!accounts.is_object()) return false;
    for (const auto& data : accounts) {
      if (!data.is_binary()) return false;
    }
  }
  return true;
}

// The layout is the nonce, then the authentication tag and ciphertext. With a 24-byte nonce and a
// 16-byte tag the overhead is 40, so a 140-byte file holds 100 bytes of plain text. Anything
// shorter than 40 is refused before the subtraction below could wrap around.
std::optional<Value> openSealed(const Bytes& sealed, const Bytes& key) {
  constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (sealed.size() < overhead) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
  const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
  Bytes plain(sealed.size() - overhead, '\0');
  bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                           sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                           reinterpret_cast<const unsigned char*>(key.data())) == 0;
  std::optional<Value> items = opened ? readPropertyList(plain) : std::nullopt;
  // Wiped whether or not it opened, since the buffer can hold every secret in the clear.
  sodium_memzero(plain.data(), plain.size());
  if (!items || !wellFormed(*items)) return std::nullopt;
  return items;
}

Bytes seal(const Bytes& plain, const Bytes& key) {
  Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // Each seal needs a fresh nonce, because secretbox loses its secrecy when one key and nonce
  // encrypt two different texts. The nonce itself is not secret and travels in front of the
  // ciphertext.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
  return sealed;
}

}  // namespace

KeyStore& KeyStore::shared() { return processSingleton<KeyStore>(); }

KeyStore::KeyStore()
    : items_(Value::object()),
      storePath_((dataDirectory() / "KeyStore.bin").string()),
      keyPath_((dataDirectory() / "KeyStore.key").string()) {}

KeyStore::~KeyStore() {
  if (!key_.empty()) sodium_memzero(key_.data(), key_.size());
}

// Only a missing file leads to a new key. After any other failure a new key would replace the one
// the store file may be sealed with, so those paths return nothing and leave the disk alone.
std::optional<Bytes> KeyStore::loadOrCreateKey() {
  struct stat info {};
  // lstat looks at the path itself, so a symbolic link fails the regular-file test below whatever
  // it points to.
  if (::lstat(keyPath_.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      log(LogLevel::error, "KeyStore: cannot inspect " + keyPath_ + ": " + std::strerror(errno));
      return std::nullopt;
    }
    Bytes key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    // Queued ahead of every store file sealed with it.
    PersistenceQueue::shared().write(keyPath_, key, kSecretMode);
    // Returned from memory, as the queued file may not be written yet.
    return key;
  }
  if (!S_ISREG(info.st_mode) || (info.st_mode & 0777) != kSecretMode) {
    log(LogLevel::error,
        "KeyStore: " + keyPath_ + " must be a regular file with mode 0600; the key store is unavailable");
    return std::nullopt;
  }
  auto key = readFile(keyPath_);
  if (!key || key->size() != crypto_secretbox_KEYBYTES) {
    log(LogLevel::error, "KeyStore: " + keyPath_ + " does not hold a key of " +
                             std::to_string(crypto_secretbox_KEYBYTES) + " bytes; the key store is unavailable");
    return std::nullopt;
  }
  return key;
}

bool KeyStore::setAside() {
  std::string aside = storePath_ + ".corrupt";
  // Files set aside earlier are kept: with ".corrupt" and ".corrupt.2" present the next name is
  // ".corrupt.3".
  for (int n = 2; fileExistsAtPath(aside); ++n) aside = storePath_ + ".corrupt." + std::to_string(n);
  if (std::rename(storePath_.c_str(), aside.c_str()) != 0) {
    log(LogLevel::error,
        "KeyStore: " + storePath_ + " does not open and cannot be moved aside; the key store is unavailable");
    return false;
  }
  log(LogLevel::warning, "KeyStore: " + storePath_ + " does not open with the current key; kept as " + aside +
      " and starting with an empty key store");
  return true;
}

// Loads the items once. A store file that does not open (another key, damaged) is moved aside
// rather than overwritten by the next write, so its items can still be recovered by hand; the
// call that finds it reports the store unavailable, later calls see an empty store.
bool KeyStore::ensureLoaded() {
  if (loaded_) return true;
  removeStaleTemporaries(keyPath_);
  removeStaleTemporaries(storePath_);
  if (!ensureSodium()) {
    log(LogLevel::error, "KeyStore: libsodium cannot be initialised; the key store is unavailable");
    return false;
  }
  auto key = loadOrCreateKey();
  if (!key) return false;
  key_ = std::move(*key);
  if (!fileExistsAtPath(storePath_)) {
    items_ = Value::object();
    loaded_ = true;
    return true;
  }
  auto sealed = readFile(storePath_);
  if (!sealed) {
    log(LogLevel::error, "KeyStore: cannot read " + storePath_ + "; the key store is unavailable");
    return false;
  }
  if (auto items = openSealed(*sealed, key_)) {
    items_ = std::move(*items);
    loaded_ = true;
    return true;
  }
  // When the move fails loaded_ stays false, so the next call repeats the load and no write is
  // queued over the unopened file.
  if (setAside()) {
    items_ = Value::object();
    loaded_ = true;
  }
  return false;
}

// True means the sealed bytes were handed to the queue, not that they are on disk; a failed disk
// write is logged there and does not come back here.
bool KeyStore::persist() {
  std::string error;
  auto plain = writePropertyList(items_, PlistFormat::binary, &error);
  if (!plain) {
    log(LogLevel::error, "KeyStore: cannot encode the items: " + error);
    return false;
  }
  Bytes sealed = seal(*plain, key_);
  sodium_memzero(plain->data(), plain->size());
  PersistenceQueue::shared().write(storePath_, std::move(sealed), kSecretMode);
  return true;
}

KeyStoreStatus KeyStore::add(const KeyStoreQuery& query, const Bytes& data) {
  std::lock_guard lock(mutex_);
  if (!ensureLoaded()) return KeyStoreStatus::unavailable;
  // member comes first because indexing items_ with an absent service would insert it.
  if (member(items_, query.service) && member(items_[query.service], query.account)) {
    return KeyStoreStatus::duplicateItem;
  }
  return store(query, data);
}

KeyStoreStatus KeyStore::replace(const KeyStoreQuery& query, const Bytes& data) {
  std::lock_guard lock(mutex_);
  if (!ensureLoaded()) return KeyStoreStatus::unavailable;
  return store(query, data);
}

KeyStoreStatus KeyStore::store(const KeyStoreQuery& query, const Bytes& data) {
  // A full copy, so that a failed persist can put back exactly what was there, without a service
  // entry the next line may have created.
  Value before = items_;
  items_[query.service][query.account] = Value::binary(std::vector<std::uint8_t>(data.begin(), data.end()));
  if (persist()) return KeyStoreStatus::success;
  items_ = std::move(before);
  return KeyStoreStatus::unavailable;
}

KeyStoreStatus KeyStore::remove(const KeyStoreQuery& query) {
  std::lock_guard lock(mutex_);
  if (!ensureLoaded()) return KeyStoreStatus::unavailable;
  const Value* accounts = member(items_, query.service);
  if (!accounts || !member(*accounts, query.account)) return KeyStoreStatus::itemNotFound;
  Value before = items_;
  items_[query.service].erase(query.account);
  // The last account takes its service with it, so removals leave no empty service entries in the
  // file.
  if (items_[query.service].empty()) items_.erase(query.service);
  if (persist()) return KeyStoreStatus::success;
  items_ = std::move(before);
  return KeyStoreStatus::unavailable;
}

// The status pointer may be null, and the result is a copy that stays valid after the lock is
// released.
std::optional<Bytes> KeyStore::copyMatching(const KeyStoreQuery& query, KeyStoreStatus* status) {
  std::lock_guard lock(mutex_);
  auto report = [status](KeyStoreStatus s) {
    if (status) *status = s;
  };
  if (!ensureLoaded()) {
    report(KeyStoreStatus::unavailable);
    return std::nullopt;
  }
  const Value* accounts = member(items_, query.service);
  const Value* data = accounts ? member(*accounts, query.account) : nullptr;
  if (!data) {
    report(KeyStoreStatus::itemNotFound);
    return std::nullopt;
  }
  report(KeyStoreStatus::success);
  return bytesOf(*data);
}

}  // namespace platform
