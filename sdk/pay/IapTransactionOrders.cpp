#include "sdk/pay/IapTransactionOrders.h"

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

platform::Value stored() {
  std::optional<platform::Value> all = platform::UserDefaults::standard().objectForKey(kKey);
  return all && all->is_object() ? *all : platform::Value::object();
}

void store(const platform::Value& all) {
  platform::UserDefaults::standard().setObject(kKey, all.empty() ? std::nullopt : std::optional(all));
}

}  // namespace

void IapTransactionOrders::bind(const std::string& transactionId, const IapOrder& order) {
  platform::Value entry = platform::Value::object();
  if (order.orderId) entry["iapOrderId"] = *order.orderId;
  if (order.money) entry["iapMoney"] = *order.money;
  std::lock_guard lock(listMutex());
  platform::Value all = stored();
  all[transactionId] = std::move(entry);
  store(all);
}

std::optional<IapOrder> IapTransactionOrders::find(const std::string& transactionId) {
  std::lock_guard lock(listMutex());
  const platform::Value all = stored();
  const platform::Value* entry = platform::member(all, transactionId);
  if (!entry) return std::nullopt;
  return IapOrder{platform::textValue(platform::member(*entry, "iapOrderId")),
                  platform::textValue(platform::member(*entry, "iapMoney"))};
}

void IapTransactionOrders::forget(const std::string& transactionId) {
  std::lock_guard lock(listMutex());
  platform::Value all = stored();
  if (all.erase(transactionId) > 0) store(all);
}

}  // namespace keltar
