#pragma once
// The store's own record of the transactions not yet finished, so that none is lost when the app
// ends before finishing it: "store/transactions.plist" in the data directory, an XML property
// list
//   {"transactions": [{"identifier": text, "product": text, "state": 1 purchased | 2 failed |
//                      3 restored | 4 deferred, "date": seconds since 1970 (real),
//                      "errorCode": integer and "errorMessage": text (failed only),
//                      "approveAt": seconds since 1970 (real, deferred only)}]}
// Transactions still purchasing are not kept. The file is replaced atomically on every change.
// A file that cannot be read is moved aside to "transactions.plist.unreadable" (so the next write
// does not destroy it) and the store starts empty.
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/store/PaymentTransaction.h"

namespace platform {

struct StoredTransaction {
  PaymentTransaction transaction;
  std::optional<Seconds> approveAt;  // a deferred payment is approved then (wall time)
};

class TransactionFile {
 public:
  static std::filesystem::path path();
  static std::vector<StoredTransaction> read();
  // Writes the transactions that are not purchasing; false when the file cannot be written.
  static bool write(const std::vector<StoredTransaction>& transactions);
};

}  // namespace platform
