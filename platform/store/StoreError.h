#pragma once
#include <string>

namespace platform {

// Why a payment or a products request failed.
struct StoreError {
  static constexpr int unknown = 0;            // any other failure
  static constexpr int paymentCancelled = 2;   // the player cancelled the payment sheet
  static constexpr int paymentInvalid = 3;     // the product is not in the store's catalogue
  static constexpr int paymentNotAllowed = 4;  // the device does not allow payments

  int code = unknown;
  std::string localizedDescription;

  bool operator==(const StoreError&) const = default;
};

}  // namespace platform
