/*
 * Turns the property list in the main bundle into a list of products and answers lookups by
 * identifier. load() takes the entries in file order and passes each through productOf, which
 * checks the fields and leaves the price to priceText. Lookups use the same product() with which
 * load() detects repeats. A missing or malformed file gives an empty catalogue and a log line.
 */
#include "platform/store/StoreCatalogue.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits with an optional fraction: "6", "0.99".
bool isDecimalText(std::string_view text) {
  // Only the first point splits the text, so "1.2.3" leaves "2.3", which is not all digits, and is
  // refused. ".5" and "6." are refused too, because isDigits rejects an empty part.
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return isDigits(text);
  return isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
}

std::optional<std::string> priceText(const Value* price) {
  // A price stored as a real is refused. A negative integer passes here but fails isDecimalText on
  // its minus sign.
  if (!price || !(price->is_string() || price->is_number_integer() || price->is_number_unsigned())) {
    return std::nullopt;
  }
  std::optional<std::string> text = textValue(price);
  if (!text || !isDecimalText(*text)) return std::nullopt;
  return text;
}

std::optional<Product> productOf(const Value& entry) {
  const Value* identifier = member(entry, "identifier");
  const Value* title = member(entry, "title");
  std::optional<std::string> price = priceText(member(entry, "price"));
  if (!identifier || !identifier->is_string() || identifier->get<std::string>().empty() || !price) {
    return std::nullopt;
  }
  // A missing title becomes empty text, while a title of another type rejects the whole entry.
  if (title && !title->is_string()) return std::nullopt;
  return Product{identifier->get<std::string>(), *price, title ? title->get<std::string>() : std::string()};
}

}  // namespace

StoreCatalogue StoreCatalogue::load() {
  StoreCatalogue catalogue;
  std::optional<std::filesystem::path> file = Bundle::main()->pathForResource("StoreCatalogue", "plist");
  if (!file) {
    log(LogLevel::warning, "Store: no StoreCatalogue.plist in the main bundle; no products on sale");
    return catalogue;
  }
  std::string error;
  std::optional<Value> entries = readPropertyListFile(file->string(), &error);
  if (!entries || !entries->is_array()) {
    log(LogLevel::error, "Store: StoreCatalogue.plist is not an array of products: " + error);
    return catalogue;
  }
  for (std::size_t i = 0; i < entries->size(); ++i) {
    std::optional<Product> product = productOf((*entries)[i]);
    // The search covers only entries already accepted, so the first valid one wins and a rejected
    // entry does not reserve its identifier.
    if (!product || catalogue.product(product->productIdentifier)) {
      log(LogLevel::warning, "Store: StoreCatalogue.plist entry " + std::to_string(i) +
          " skipped: identifier, price or title invalid, or a repeated identifier");
      continue;
    }
    catalogue.products_.push_back(std::move(*product));
  }
  return catalogue;
}

std::optional<Product> StoreCatalogue::product(std::string_view identifier) const {
  auto it = std::find_if(products_.begin(), products_.end(),
                         [&](const Product& p) { return p.productIdentifier == identifier; });
  if (it == products_.end()) return std::nullopt;
  return *it;
}

}  // namespace platform
