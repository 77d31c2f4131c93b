/*
 * Exercises VQKeyChain's save, load and delete against the key store of the test environment.
 * Values travel through a property list archive on the way in and out, so the tests look at both
 * ends: what load returns and which bytes the store holds. Failures are expected to show up as a
 * false or empty result plus a log line, not as an exception.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/KeyStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "sdk/core/VQKeyChain.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Value;

class VQKeyChainTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
};

TEST_F(VQKeyChainTest, QueryIsAGenericPasswordItemNamedAfterTheKey) {
  const platform::KeyStoreQuery query = VQKeyChain::getKeychainQuery("VQ_pwd");
  EXPECT_EQ(query.itemClass, "genp");
  EXPECT_EQ(query.service, "VQ_pwd");
  EXPECT_EQ(query.account, "VQ_pwd");
  EXPECT_EQ(query.accessible, "ck");
}

TEST_F(VQKeyChainTest, TextsListsAndBytesComeBackTheSameAfterARelaunch) {
  const Value text = "0F8E2A8C-3C1B-4E5D-9A7F-1B2C3D4E5F60";
  const Value list = Value::parse(R"([{"account": "a1", "password": "", "loginTime": "1700000000"}])");
  Value withBytes = Value::object();
  // Bytes 0 and 255 and the line breaks 10 and 13 would be damaged if the data were handled as
  // text anywhere on the way.
  withBytes["iapData"] = Value::binary({0, 255, 10, 13});
  withBytes["n"] = 7;
  ASSERT_TRUE(VQKeyChain::save("text", text));
  ASSERT_TRUE(VQKeyChain::save("list", list));
  ASSERT_TRUE(VQKeyChain::save("bytes", withBytes));
  // The relaunch comes between saving and loading so that the values must come from the store
  // rather than from memory.
  env.relaunch();
  EXPECT_EQ(VQKeyChain::load("text"), text);
  EXPECT_EQ(VQKeyChain::load("list"), list);
  EXPECT_EQ(VQKeyChain::load("bytes"), withBytes);
}

// Devices hold items in this format: a binary property list of a one-element array.
TEST_F(VQKeyChainTest, StoredDataIsAPropertyListOfAOneElementArray) {
  VQKeyChain::save("k", "value");
  std::optional<platform::Bytes> stored =
      platform::KeyStore::shared().copyMatching(VQKeyChain::getKeychainQuery("k"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->substr(0, 8), "bplist00");
  EXPECT_EQ(platform::readPropertyList(*stored), Value::array({"value"}));
}

TEST_F(VQKeyChainTest, SaveReplacesTheItemAndDeleteRemovesIt) {
  EXPECT_EQ(VQKeyChain::load("k"), std::nullopt);
  VQKeyChain::save("k", "first");
  VQKeyChain::save("k", "second");
  VQKeyChain::save("other", "kept");
  EXPECT_EQ(VQKeyChain::load("k"), Value("second"));
  VQKeyChain::deleteKeyData("k");
  // Deleting a key that was never saved must be harmless and leave the other items alone.
  VQKeyChain::deleteKeyData("never-stored");
  EXPECT_EQ(VQKeyChain::load("k"), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("other"), Value("kept"));
}

TEST_F(VQKeyChainTest, DataThatDoesNotUnarchiveIsLoggedAndReadsAsNothing) {
  const std::optional<platform::Bytes> bareDictionary =
      platform::writePropertyList(Value::object({{"root", "x"}}), platform::PlistFormat::binary);
  ASSERT_TRUE(bareDictionary);
  // Two ways to fail: the first does not parse at all, the second is a valid binary property list
  // whose top level is a dictionary instead of the one-element array.
  const platform::Bytes items[] = {"not a property list", *bareDictionary};
  for (const platform::Bytes& data : items) {
    const platform::KeyStoreQuery query = VQKeyChain::getKeychainQuery("broken");
    // Goes to the store directly, since save would wrap the data in a proper archive. The item of
    // the previous round is removed first so that load meets this round's bytes.
    platform::KeyStore::shared().remove(query);
    platform::KeyStore::shared().add(query, data);
    EXPECT_EQ(VQKeyChain::load("broken"), std::nullopt);
  }
  int logged = 0;
  for (const std::string& line : env.log().lines()) {
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 for a
    // match.
    logged += line.rfind("Unarchive of broken failed: ", 0) == 0;
  }
  EXPECT_EQ(logged, 2);
}

TEST_F(VQKeyChainTest, AValueThatCannotBeArchivedLeavesTheStoredItem) {
  VQKeyChain::save("k", "old");
  // A null inside an array cannot be archived. Archiving therefore has to succeed before the old
  // item is given up.
  EXPECT_FALSE(VQKeyChain::save("k", Value::array({"a", nullptr})));
  EXPECT_EQ(VQKeyChain::load("k"), Value("old"));
  EXPECT_TRUE(env.log().contains("Archive of k failed"));
}

}  // namespace
}  // namespace keltar
