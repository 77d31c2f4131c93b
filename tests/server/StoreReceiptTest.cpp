// The receipt format the simulated store and the emulator share.
#include "platform/store/StoreReceipt.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Signs a sample receipt and checks when verification gives it back. Signing yields JSON text with
// a payload and a signature, and verifying needs the same key and an unchanged payload. The last
// test covers where the key is read from, a settings file that must hold one of sufficient length.
constexpr const char* kKey = "a-shared-store-key-0123";

// Returned by value, so a test can alter its copy without touching the expected one.
StoreReceipt sample() { return {"com.qmrt.hvbnd.3", "1000000123", 1773115200123, "com.keltar.demo"}; }

TEST(StoreReceiptTest, ASignedReceiptVerifiesWithTheSameKeyOnly) {
  std::optional<Bytes> bytes = sample().sign(kKey);
  ASSERT_TRUE(bytes);
  std::optional<Value> outer = parseJson(*bytes);
  ASSERT_TRUE(outer);
  EXPECT_TRUE((*outer)["payload"].is_string());
  EXPECT_TRUE((*outer)["signature"].is_string());
  // An empty optional never equals a receipt, so this covers both success and content.
  EXPECT_EQ(StoreReceipt::verify(*bytes, kKey), sample());
  std::string error;
  // The error text shows that this key fails on the signature and not on its length.
  EXPECT_FALSE(StoreReceipt::verify(*bytes, "another-store-key-0123", &error));
  EXPECT_EQ(error, "receipt signature does not match");
  EXPECT_FALSE(sample().sign("short"));
  EXPECT_FALSE(StoreReceipt::verify(*bytes, "short"));
}

TEST(StoreReceiptTest, AnyChangeBreaksTheSignature) {
  Bytes bytes = sample().sign(kKey).value_or("");
  Value outer = parseJson(bytes).value_or(Value::object());
  Value forged = outer;
  StoreReceipt other = sample();
  other.productId = "com.qmrt.hvbnd.98";
  // Both parts are genuine: the payload was signed with the same key, but for another product.
  // Only their pairing is wrong.
  forged["payload"] = parseJson(other.sign(kKey).value_or("")).value_or(Value::object())["payload"];
  struct Case {
    const char* what;
    std::string receipt;
  } cases[] = {
      {"another payload under the signature", writeJson(forged).value_or("")},
      {"no signature", R"({"payload":")" + outer["payload"].get<std::string>() + "\"}"},
      {"not JSON", "receipt"},
      {"signature not Base64", R"({"payload":"e30=","signature":"!!!!"})"},
      {"empty", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(StoreReceipt::verify(c.receipt, kKey)) << c.what;
}

TEST(StoreReceiptTest, TheKeyComesFromTheStoreSettings) {
  std::optional<std::string> key = StoreReceipt::keyFromSettingsFile(StoreReceipt::defaultSettingsFile());
  ASSERT_TRUE(key);
  EXPECT_GE(key->size(), StoreReceipt::kMinimumKeyLength);
  keltar::testing::TestEnvironment env;
  std::filesystem::path shortKey = env.dataDir() / "short.plist";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(shortKey) << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                             R"(<key>STORE_RECEIPT_KEY</key><string>short</string></dict></plist>)";
  std::string error;
  EXPECT_FALSE(StoreReceipt::keyFromSettingsFile(shortKey, &error));
  EXPECT_FALSE(error.empty());
  // A missing file is refused too, and the error argument may be left out.
  EXPECT_FALSE(StoreReceipt::keyFromSettingsFile(env.dataDir() / "missing.plist"));
}

}  // namespace
}  // namespace platform
