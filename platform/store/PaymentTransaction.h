#pragma once
#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/store/Payment.h"
#include "platform/store/StoreError.h"

namespace platform {

enum class TransactionState { purchasing = 0, purchased = 1, failed = 2, restored = 3, deferred = 4 };

// A payment in the queue, as it stood when the store delivered it (a copy: later changes arrive
// as new copies with the same identifier).
struct PaymentTransaction {
  std::string transactionIdentifier;
  Payment payment;
  TransactionState transactionState = TransactionState::purchasing;
  std::optional<StoreError> error;  // set for failed transactions only
  Seconds transactionDate = 0;      // wall time of the last change, seconds since 1970

  bool operator==(const PaymentTransaction&) const = default;
};

}  // namespace platform
