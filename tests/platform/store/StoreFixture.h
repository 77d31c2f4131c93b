#pragma once
// A fresh launch with an app that sells three products and names its bundle.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/store/StoreReceipt.h"
#include "tests/support/TestEnvironment.h"

namespace platform::testing {

class StoreFixture : public ::testing::Test {
 public:
  static constexpr const char* kBundleId = "com.example.game";

 protected:
  StoreFixture();

  void writeCatalogue(const Value& entries);
  // The key the store signs with by default (the source tree's settings file).
  static std::string sharedKey();
  // The receipt file of the app, verified with the shared key; nothing when absent or invalid.
  std::optional<StoreReceipt> verifiedReceipt() const;

  keltar::testing::TestEnvironment env;
};

}  // namespace platform::testing
