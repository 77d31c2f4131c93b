/*
 * Keeps a persistent map from transaction to order in one user defaults value. Both operations
 * load the whole map under a shared lock, and bind writes back a pruned copy.
 */
#include "sdk/pay/IapTransactionOrders.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace keltar {

namespace {

constexpr const char* kKey = "VQ_iapTransactions";

std::mutex& listMutex() {
  static std::mutex mutex;
  return mutex;
}

// Anything but an object counts as an empty map. Neither this nor store takes the lock, so callers
// must hold it.
platform::Value stored() {
  std::optional<platform::Value> all = platform::UserDefaults::standard().objectForKey(kKey);
  return all && all->is_object() ? *all : platform::Value::object();
}

void store(const platform::Value& all) { platform::UserDefaults::standard().setObject(kKey, all); }

}  // namespace

void IapTransactionOrders::bind(const std::string& transactionId, const IapOrder& order,
                                const std::vector<std::string>& unfinished) {
  platform::Value entry = platform::Value::object();
  if (order.orderId) entry["iapOrderId"] = *order.orderId;
  if (order.money) entry["iapMoney"] = *order.money;
  // Held from load to write, so that two concurrent binds cannot lose each other's entry.
  std::lock_guard lock(listMutex());
  const platform::Value all = stored();
  platform::Value kept = platform::Value::object();
  for (const auto& item : all.items()) {
    // With A and B stored, binding C while the queue holds B and C leaves B and C.
    if (std::find(unfinished.begin(), unfinished.end(), item.key()) != unfinished.end()) kept[item.key()] = item.value();
  }
  // Added after the pruning, so it is kept even if unfinished lacks it, and it replaces an earlier
  // entry of the same transaction.
  kept[transactionId] = std::move(entry);
  store(kept);
}

std::optional<IapOrder> IapTransactionOrders::find(const std::string& transactionId) {
  std::lock_guard lock(listMutex());
  const platform::Value all = stored();
  const platform::Value* entry = platform::member(all, transactionId);
  if (!entry) return std::nullopt;
  // A known entry may still have absent fields, because bind skips those the order lacked; only an
  // unknown transaction gives nullopt.
  return IapOrder{platform::textValue(platform::member(*entry, "iapOrderId")),
                  platform::textValue(platform::member(*entry, "iapMoney"))};
}

}  // namespace keltar
