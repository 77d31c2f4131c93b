#pragma once
// The server order each store transaction was paid for, kept across launches (user defaults
// "VQ_iapTransactions": transaction identifier -> {"iapOrderId", "iapMoney"}), so that a
// transaction the store delivers again in a later run is verified under its own order and no
// other. An entry lives from the payment's first store callback until its transaction is
// finished. Any thread.
#include <optional>
#include <string>

namespace keltar {

struct IapOrder {
  std::optional<std::string> orderId;
  std::optional<std::string> money;
};

class IapTransactionOrders {
 public:
  IapTransactionOrders() = delete;

  static void bind(const std::string& transactionId, const IapOrder& order);
  static std::optional<IapOrder> find(const std::string& transactionId);
  static void forget(const std::string& transactionId);
};

}  // namespace keltar
