#pragma once
// The products the simulated store sells: the property list "StoreCatalogue.plist" of the main
// bundle, an array of dictionaries:
//   "identifier"  text, the product identifier (required, unique; a repeat is skipped)
//   "price"       decimal text such as "6" or "0.99" (an integer is taken as its decimal text)
//   "title"       text shown for the product (optional)
// Entries that break these rules are skipped with a log line. Without the file the store sells
// nothing: every identifier asked for is invalid.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/store/Product.h"

namespace platform {

class StoreCatalogue {
 public:
  // Reads the file of the main bundle now.
  static StoreCatalogue load();

  const std::vector<Product>& products() const { return products_; }
  std::optional<Product> product(std::string_view identifier) const;

 private:
  std::vector<Product> products_;
};

}  // namespace platform
