#include "sdk/core/VQKeyChain.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace keltar {

namespace {

std::optional<platform::Bytes> archive(const platform::Value& value, std::string* error) {
  platform::Value root = platform::Value::array();
  root.push_back(value);
  return platform::writePropertyList(root, platform::PlistFormat::binary, error);
}

std::optional<platform::Value> unarchive(const platform::Bytes& bytes, std::string* error) {
  std::optional<platform::Value> root = platform::readPropertyList(bytes, error);
  if (!root) return std::nullopt;
  // Any other shape was not written by archive, so it is refused before the first element is read.
  if (!root->is_array() || root->size() != 1) {
    *error = "the data is not an archived value";
    return std::nullopt;
  }
  return std::move((*root)[0]);
}

}  // namespace

platform::KeyStoreQuery VQKeyChain::getKeychainQuery(const std::string& key) {
  platform::KeyStoreQuery query;
  // The key serves as both service and account. Changing how either is derived would leave values
  // saved earlier out of reach.
  query.itemClass = "genp";
  query.service = key;
  query.account = key;
  query.accessible = "ck";
  return query;
}

bool VQKeyChain::save(const std::string& key, const platform::Value& data) {
  std::string error;
  std::optional<platform::Bytes> bytes = archive(data, &error);
  if (!bytes) {
    platform::log(platform::LogLevel::error, "Archive of " + key + " failed: " + error);
    return false;
  }
  // The old item gives way to the new one in a single write, so a failed or interrupted save
  // leaves the old value rather than none.
  return platform::KeyStore::shared().replace(getKeychainQuery(key), *bytes) == platform::KeyStoreStatus::success;
}

std::optional<platform::Value> VQKeyChain::load(const std::string& key) {
  std::optional<platform::Bytes> bytes = platform::KeyStore::shared().copyMatching(getKeychainQuery(key));
  if (!bytes) return std::nullopt;
  std::string error;
  std::optional<platform::Value> value = unarchive(*bytes, &error);
  if (!value) platform::log(platform::LogLevel::error, "Unarchive of " + key + " failed: " + error);
  return value;
}

void VQKeyChain::deleteKeyData(const std::string& key) {
  platform::KeyStore::shared().remove(getKeychainQuery(key));
}

}  // namespace keltar
