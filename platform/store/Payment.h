#pragma once
#include <string>

#include "platform/store/Product.h"

namespace platform {

// A request to buy one unit of a product.
struct Payment {
  std::string productIdentifier;

  static Payment paymentWithProduct(const Product& product) { return Payment{product.productIdentifier}; }

  bool operator==(const Payment&) const = default;
};

}  // namespace platform
