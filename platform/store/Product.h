#pragma once
#include <string>

namespace platform {

// A product of the store's catalogue.
struct Product {
  std::string productIdentifier;
  // The price as a decimal text ("6", "0.99"): exact, never a binary floating-point number.
  std::string price;
  std::string localizedTitle;

  bool operator==(const Product&) const = default;
};

}  // namespace platform
