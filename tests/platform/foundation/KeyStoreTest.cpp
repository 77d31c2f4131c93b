/*
 * Checks that the key store keeps secrets under a service and account pair, and that they outlast
 * a relaunch through KeyStore.bin, sealed with the key in KeyStore.key. Each test sets up its own
 * TestEnvironment and, where the files matter, relaunches and asks KeyStore::shared() again.
 * Saving happens behind the caller on the persistence queue, so a test that edits a file by hand
 * first waits for that queue.
 */
#include "platform/foundation/KeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using keltar::testing::TestEnvironment;

KeyStoreQuery item(const std::string& service, const std::string& account) {
  KeyStoreQuery q;
  q.service = service;
  q.account = account;
  return q;
}

// A failed stat gives 0, which equals no mode expected here, so a missing file fails the check.
// The mask drops the file type that st_mode also holds.
unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(KeyStoreTest, AddDuplicateCopyRemoveReplace) {
  TestEnvironment env;
  auto& store = KeyStore::shared();
  KeyStoreStatus status{};
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "VQ_pwd"), &status), std::nullopt);
  EXPECT_EQ(status, KeyStoreStatus::itemNotFound);
  EXPECT_EQ(store.add(item("VQ_pwd", "VQ_pwd"), "one"), KeyStoreStatus::success);
  EXPECT_EQ(store.add(item("VQ_pwd", "VQ_pwd"), "two"), KeyStoreStatus::duplicateItem);
  // The length is passed because the value starts with a NUL byte: built from the bare literal,
  // the string would be empty. Values must be kept as bytes.
  EXPECT_EQ(store.add(item("VQ_pwd", "other"), std::string("\0x", 2)), KeyStoreStatus::success);
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "VQ_pwd"), &status), "one");
  EXPECT_EQ(status, KeyStoreStatus::success);
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "other")), std::string("\0x", 2));
  EXPECT_EQ(store.remove(item("VQ_pwd", "VQ_pwd")), KeyStoreStatus::success);
  EXPECT_EQ(store.remove(item("VQ_pwd", "VQ_pwd")), KeyStoreStatus::itemNotFound);
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "VQ_pwd")), std::nullopt);
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "other")), std::string("\0x", 2));
  // The first replace finds no item, since it was removed above, and the second finds three; both
  // succeed without a remove or add beforehand.
  EXPECT_EQ(store.replace(item("VQ_pwd", "VQ_pwd"), "three"), KeyStoreStatus::success);
  EXPECT_EQ(store.replace(item("VQ_pwd", "VQ_pwd"), "four"), KeyStoreStatus::success);
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "VQ_pwd")), "four");
  EXPECT_EQ(store.copyMatching(item("VQ_pwd", "other")), std::string("\0x", 2));
}

TEST(KeyStoreTest, ItemsSurviveARelaunchEncryptedWithAPrivateKeyFile) {
  TestEnvironment env;
  const std::string secret = "secret-password-1234";
  ASSERT_EQ(KeyStore::shared().add(item("com.keltarsdk.app.game", "com.keltarsdk.app.game"), secret),
            KeyStoreStatus::success);
  env.relaunch();
  EXPECT_EQ(KeyStore::shared().copyMatching(item("com.keltarsdk.app.game", "com.keltarsdk.app.game")), secret);

  auto stored = readFile((env.dataDir() / "KeyStore.bin").string());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find(secret), std::string::npos);
  EXPECT_EQ(stored->find("keltarsdk"), std::string::npos);
  EXPECT_EQ(modeOf(env.dataDir() / "KeyStore.key"), 0600u);
  EXPECT_EQ(modeOf(env.dataDir() / "KeyStore.bin"), 0600u);
  EXPECT_EQ(readFile((env.dataDir() / "KeyStore.key").string())->size(), 32u);
}

TEST(KeyStoreTest, AFileThatDoesNotOpenIsKeptAsideNotOverwritten) {
  TestEnvironment env;
  ASSERT_EQ(KeyStore::shared().add(item("s", "a"), "old"), KeyStoreStatus::success);
  auto path = env.dataDir() / "KeyStore.bin";
  // Without this wait the add's own write could still be pending and land over the tampered file,
  // or the read below could find no file.
  PersistenceQueue::shared().waitUntilIdleForTesting();
  Bytes tampered = *readFile(path.string());
  // One flipped bit leaves the size as it was, so only a check of the contents can notice it.
  tampered[tampered.size() / 2] ^= 0x01;
  ASSERT_TRUE(writeFileAtomically(path.string(), tampered, 0600));

  env.relaunch();
  KeyStoreStatus status{};
  EXPECT_EQ(KeyStore::shared().copyMatching(item("s", "a"), &status), std::nullopt);
  EXPECT_EQ(status, KeyStoreStatus::unavailable);
  EXPECT_TRUE(env.log().contains("KeyStore.bin.corrupt"));
  EXPECT_EQ(readFile(path.string() + ".corrupt"), tampered);

  EXPECT_EQ(KeyStore::shared().add(item("s", "b"), "new"), KeyStoreStatus::success);
  env.relaunch();
  EXPECT_EQ(KeyStore::shared().copyMatching(item("s", "b")), "new");
  EXPECT_EQ(KeyStore::shared().copyMatching(item("s", "a")), std::nullopt);
  EXPECT_EQ(readFile(path.string() + ".corrupt"), tampered);
}

TEST(KeyStoreTest, AKeyFileWithWrongModeOrSizeLeavesTheStoreUnavailableAndUntouched) {
  TestEnvironment env;
  ASSERT_EQ(KeyStore::shared().add(item("s", "a"), "kept"), KeyStoreStatus::success);
  auto keyPath = env.dataDir() / "KeyStore.key";
  auto storePath = env.dataDir() / "KeyStore.bin";
  PersistenceQueue::shared().waitUntilIdleForTesting();
  const Bytes key = *readFile(keyPath.string());
  const Bytes sealed = *readFile(storePath.string());
  struct Case {
    Bytes key;
    unsigned mode;
  };
  // Each case breaks one rule alone: the right key with mode 0644, then a key cut from 32 to 31
  // bytes with the right mode 0600.
  for (const Case& c : {Case{key, 0644}, Case{key.substr(1), 0600}}) {
    ASSERT_TRUE(writeFileAtomically(keyPath.string(), c.key, c.mode));
    env.relaunch();
    // Counted after the relaunch, so the growth checked below comes from this case's own calls.
    auto logged = env.log().lines().size();
    EXPECT_EQ(KeyStore::shared().add(item("s", "b"), "x"), KeyStoreStatus::unavailable);
    EXPECT_EQ(KeyStore::shared().copyMatching(item("s", "a")), std::nullopt);
    ASSERT_GT(env.log().lines().size(), logged);
    EXPECT_NE(env.log().lines().back().find("KeyStore.key"), std::string::npos);
    // The sealed file must stay as it was, byte for byte: its item is readable again once the
    // right key is back, as the end shows.
    EXPECT_EQ(readFile(storePath.string()), sealed);
  }
  ASSERT_TRUE(writeFileAtomically(keyPath.string(), key, 0600));
  env.relaunch();
  EXPECT_EQ(KeyStore::shared().copyMatching(item("s", "a")), "kept");
}

}  // namespace
}  // namespace platform
