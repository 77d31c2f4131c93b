#pragma once
// The server order each store transaction was paid for, kept across launches (user defaults
// "VQ_iapTransactions": transaction identifier -> {"iapOrderId", "iapMoney"}), so that a
// transaction the store delivers again in a later run is verified under its own order and no
// other. An entry lives from the payment's first store callback until a later payment finds its
// transaction gone from the store's queue (a finish is carried out by the store later, so only
// the queue tells that it happened). Any thread.
#include <optional>
#include <string>
#include <vector>

namespace keltar {

struct IapOrder {
  std::optional<std::string> orderId;
  std::optional<std::string> money;
};

class IapTransactionOrders {
 public:
  IapTransactionOrders() = delete;

  // Keeps the order of `transactionId` and drops the entries of transactions not in `unfinished`
  // (the store's queue now).
  static void bind(const std::string& transactionId, const IapOrder& order,
                   const std::vector<std::string>& unfinished);
  static std::optional<IapOrder> find(const std::string& transactionId);
};

}  // namespace keltar
