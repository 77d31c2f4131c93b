#include "tests/platform/store/StoreFixture.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/store/AppReceipt.h"

namespace platform::testing {

namespace {

keltar::testing::TestEnvironment::Options options() {
  keltar::testing::TestEnvironment::Options o;
  o.info = {{"CFBundleShortVersionString", "1.0.0"}, {"CFBundleIdentifier", StoreFixture::kBundleId}};
  return o;
}

}  // namespace

StoreFixture::StoreFixture() : env(options()) {
  writeCatalogue(Value::array({{{"identifier", "gems.60"}, {"price", "6"}, {"title", "60 颗宝石"}},
                               {{"identifier", "coins.small"}, {"price", "0.99"}, {"title", "Coins"}},
                               {{"identifier", "pass.month"}, {"price", 30}, {"title", "Monthly pass"}}}));
}

// The checks sit in this void function because a fatal gtest assertion returns without a value,
// which a constructor does not allow.
void StoreFixture::writeCatalogue(const Value& entries) {
  std::optional<Bytes> bytes = writePropertyList(entries, PlistFormat::xml);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(writeFileAtomically((env.bundleDir() / "StoreCatalogue.plist").string(), *bytes));
}

std::string StoreFixture::sharedKey() {
  return StoreReceipt::keyFromSettingsFile(StoreReceipt::defaultSettingsFile()).value_or("");
}

// No receipt file gives nullopt quietly, while a file that does not verify also fails the running
// test with the reason.
std::optional<StoreReceipt> StoreFixture::verifiedReceipt() const {
  std::optional<std::string> bytes = readFile(appStoreReceiptPath().string());
  if (!bytes) return std::nullopt;
  std::string error;
  std::optional<StoreReceipt> receipt = StoreReceipt::verify(*bytes, sharedKey(), &error);
  EXPECT_TRUE(receipt) << error;
  return receipt;
}

}  // namespace platform::testing
