#include "platform/foundation/PersistenceQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/FileSyncs.h"
#include "platform/foundation/KeyStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using keltar::testing::TestEnvironment;
using platform::testing::Gate;

class PersistenceQueueTest : public ::testing::Test {
 protected:
  PersistenceQueueTest() {
    // The first write waits at its rename until the gate opens, so the later ones queue up.
    queue().setBeforeRenameHookForTesting([this](const std::string& path, const Bytes&) {
      {
        std::lock_guard lock(mutex);
        renamed.push_back(fs::path(path).filename().string());
      }
      gate.wait();
    });
  }
  ~PersistenceQueueTest() override { gate.open(); }

  static PersistenceQueue& queue() { return PersistenceQueue::shared(); }
  std::string file(const std::string& name) const { return (env.dataDir() / name).string(); }
  std::vector<std::string> renames() {
    std::lock_guard lock(mutex);
    return renamed;
  }

  Gate gate;
  std::mutex mutex;
  std::vector<std::string> renamed;  // guarded by mutex
  TestEnvironment env;               // ends first: the queue finishes its writes through the hook
};

// Repeated writes of the file queued last are coalesced; a write of another file in between
// keeps both, so the files pass only through states they had together.
TEST_F(PersistenceQueueTest, WritesInOrderCoalescingOnlyTheLastQueued) {
  std::vector<std::string> done;
  auto record = [&](std::string what) {
    return [&, what](bool written) {
      std::lock_guard lock(mutex);
      done.push_back(what + (written ? "" : " failed"));
    };
  };
  queue().write(file("a"), "a1", 0644, record("a1"));
  gate.waitForWaiters(1);
  queue().write(file("a"), "a2", 0644, record("a2"));
  queue().write(file("a"), "a3", 0644, record("a3"));
  queue().write(file("b"), "b1", 0644, record("b1"));
  queue().write(file("a"), "a4", 0644, record("a4"));
  bool acted = false;
  queue().afterQueuedWrites([&] { acted = readFile(file("a")) == "a4" && readFile(file("b")) == "b1"; });
  EXPECT_FALSE(queue().isIdle());
  gate.open();
  queue().waitUntilIdleForTesting();

  EXPECT_EQ(renames(), (std::vector<std::string>{"a", "a", "b", "a"}));
  EXPECT_EQ(done, (std::vector<std::string>{"a1", "a2", "a3", "b1", "a4"}));
  EXPECT_TRUE(acted);
  EXPECT_EQ(readFile(file("a")), "a4");
}

TEST_F(PersistenceQueueTest, AnActionWithNothingQueuedRunsAtOnce) {
  gate.open();
  bool acted = false;
  queue().afterQueuedWrites([&] { acted = true; });
  EXPECT_TRUE(acted);
}

TEST_F(PersistenceQueueTest, AFailedWriteIsReportedAndTheNextStillRuns) {
  gate.open();
  std::vector<bool> results;
  queue().write(file("missing/dir/x"), "x", 0644, [&](bool written) { results.push_back(written); });
  queue().write(file("y"), "y", 0644, [&](bool written) { results.push_back(written); });
  queue().waitUntilIdleForTesting();
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_TRUE(env.log().contains("cannot write"));
}

// The stores read their newest values at once while the file is still being written, and the
// thread that wrote them made no file sync.
TEST_F(PersistenceQueueTest, StoresWriteBehindAndReadTheNewestAtOnce) {
  watchFileSyncsOnThisThread();
  const FileSyncCounts before = fileSyncCounts();
  UserDefaults::standard().setObject("k", Value("first"));
  gate.waitForWaiters(1);
  UserDefaults::standard().setObject("k", Value("second"));
  KeyStoreQuery item;
  item.service = "s";
  item.account = "a";
  EXPECT_EQ(KeyStore::shared().add(item, "secret"), KeyStoreStatus::success);
  EXPECT_EQ(UserDefaults::standard().objectForKey("k"), Value("second"));
  EXPECT_EQ(KeyStore::shared().copyMatching(item), "secret");
  EXPECT_FALSE(fileExistsAtPath(file("KeyStore.bin")));
  gate.open();
  queue().waitUntilIdleForTesting();

  EXPECT_EQ(renames(), (std::vector<std::string>{"UserDefaults.plist", "UserDefaults.plist", "KeyStore.key",
                                                 "KeyStore.bin"}));
  EXPECT_GT(fileSyncCounts().total, before.total);
  EXPECT_EQ(fileSyncCounts().onWatchedThread, before.onWatchedThread);
  env.relaunch();
  EXPECT_EQ(UserDefaults::standard().objectForKey("k"), Value("second"));
  EXPECT_EQ(KeyStore::shared().copyMatching(item), "secret");
}

// Temporaries of writes killed before their rename are removed when the stores start; other
// files that merely look alike stay.
TEST_F(PersistenceQueueTest, StaleTemporariesAreRemovedAtStart) {
  gate.open();
  const std::vector<std::string> stale = {".UserDefaults.plist.a1B2c3", ".KeyStore.bin.Zz09xY", ".KeyStore.key.000000"};
  const std::vector<std::string> kept = {".UserDefaults.plist.short", ".UserDefaults.plist.a1B2c3d",
                                         ".Other.plist.a1B2c3", "UserDefaults.plist.a1B2c3"};
  for (const auto& name : stale) ASSERT_TRUE(writeFileAtomically(file(name), "torn"));
  for (const auto& name : kept) ASSERT_TRUE(writeFileAtomically(file(name), "other"));
  env.relaunch();
  UserDefaults::standard();
  KeyStoreQuery item;
  item.service = "s";
  KeyStore::shared().copyMatching(item);
  for (const auto& name : stale) EXPECT_FALSE(fileExistsAtPath(file(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fileExistsAtPath(file(name))) << name;
}

}  // namespace
}  // namespace platform
