#pragma once
// Orders ("Appstore/index") and receipt verification ("Appstore/result").
//
// An order names the account, the game and the money but no product: the product is the game's
// product at that price (the one whose name matches the order's product name when several
// share a price). A receipt must carry the simulated store's signature, belong to the game's
// bundle (when the game names one) and be for a product at the order's price; the order is then
// credited exactly once. Verifying a credited order again with the same transaction answers
// success again and credits nothing; a transaction credits one order only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class PaymentService {
 public:
  explicit PaymentService(ServerContext& context) : context_(context) {}
  platform::Value order(const platform::Value& params);
  platform::Value verify(const platform::Value& params);

 private:
  ServerContext& context_;
};

// An amount of money as whole cents: digits, optionally "." and up to two more digits (further
// digits only zeros); positive. Nothing otherwise.
std::optional<std::int64_t> moneyCents(std::string_view text);

}  // namespace keltar::devserver
