// A login killed inside the write-behind of what it stores (each write in turn, its new state
// synced but not yet renamed into place) leaves no torn file, and the device id the server
// heard is the one the next launch sends.
//
// The login runs in a child process, this test program started again for the child case below,
// on the parent's data directory, app bundle and emulator. The child kills itself from the
// persistence queue's hook before the rename of the write the parent names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyStore.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/Database.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {
namespace {

constexpr const char* kChildCase = "LoginKillChild.LogsInUntilKilled";
constexpr const char* kDataVariable = "KELTAR_LOGIN_CHILD_DATA";
constexpr const char* kBundleVariable = "KELTAR_LOGIN_CHILD_BUNDLE";
constexpr const char* kApiVariable = "KELTAR_LOGIN_CHILD_API";
constexpr const char* kWriteVariable = "KELTAR_LOGIN_KILL_AT_WRITE";
constexpr int kMostWrites = 16;

class LoginKillTest : public EmulatorFixture {
 protected:
  // A first login on a data directory of its own.
  int runLogin(int killAtWrite) {
    std::filesystem::create_directories(dataOf(killAtWrite));
    return runChild(kChildCase, {std::string(kDataVariable) + "=" + dataOf(killAtWrite).string(),
                                 std::string(kBundleVariable) + "=" + env.bundleDir().string(),
                                 std::string(kApiVariable) + "=" + server.apiBaseURL(),
                                 std::string(kWriteVariable) + "=" + std::to_string(killAtWrite)});
  }
  std::filesystem::path dataOf(int killAtWrite) const { return env.dataDir() / ("run" + std::to_string(killAtWrite)); }
  // The next launch on what the run left.
  void relaunchOn(int killAtWrite) {
    env.relaunch();
    platform::setDataDirectory(dataOf(killAtWrite));
    SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  }
  // The devices of the sessions the emulator opened, oldest first (read from its database).
  std::vector<std::string> devicesHeard() {
    std::vector<std::string> devices;
    devserver::Database db(env.dataDir() / "devserver.db");
    devserver::Query rows(db, "SELECT device FROM sessions ORDER BY rowid");
    while (rows.next()) devices.push_back(rows.text(0));
    return devices;
  }
  // What the next launch finds: whole files, no temporaries once the stores start.
  void expectWholeStores(int killAtWrite) {
    const std::filesystem::path dir = dataOf(killAtWrite);
    const std::string defaults = (dir / "UserDefaults.plist").string();
    if (platform::fileExistsAtPath(defaults)) {
      const auto contents = platform::readPropertyListFile(defaults);
      EXPECT_TRUE(contents && contents->is_object()) << "torn user defaults";
    }
    const std::string device = ShareVale::sharedInstance().idfaStr().value_or("");
    EXPECT_FALSE(platform::fileExistsAtPath((dir / "KeyStore.bin.corrupt").string())) << "torn key store";
    EXPECT_FALSE(env.log().contains("KeyStore:"));
    platform::PersistenceQueue::shared().waitUntilIdleForTesting();  // its own writes of this launch
    EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{});
    const std::vector<std::string> heard = devicesHeard();
    if (heard.size() > heardBefore) {
      EXPECT_EQ(heard.back(), device) << "the device id sent was lost";
    }
    heardBefore = heard.size();
  }

  std::size_t heardBefore = 0;  // logins the server heard of before this run
};

TEST_F(LoginKillTest, NoWriteKilledBeforeItsRenameTearsAFileOrLosesWhatWasSent) {
  int write = 1;
  for (; write <= kMostWrites; ++write) {
    SCOPED_TRACE("killed at write " + std::to_string(write));
    const int status = runLogin(write);
    relaunchOn(write);
    expectWholeStores(write);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;  // the login made fewer writes
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  }
  EXPECT_GT(write, 2) << "a login stores its results in several writes";
  EXPECT_LE(write, kMostWrites);
  EXPECT_GT(heardBefore, 0u) << "the logins that were sent were checked";
}

// The child: a login on the parent's launch, killed before the rename of the write it names.
// Skipped when run on its own.
TEST(LoginKillChild, LogsInUntilKilled) {
  const char* data = std::getenv(kDataVariable);
  const char* bundle = std::getenv(kBundleVariable);
  const char* api = std::getenv(kApiVariable);
  const char* write = std::getenv(kWriteVariable);
  if (!data || !bundle || !api || !write) GTEST_SKIP() << "started by LoginKillTest";
  platform::setDataDirectory(data);
  platform::Bundle::setMainBundlePath(bundle);
  platform::useVirtualClock();
  SDKSettings::shared().setApiBaseURL(api);
  auto renames = std::make_shared<std::atomic<int>>(0);
  const int killAt = std::atoi(write);
  platform::PersistenceQueue::shared().setBeforeRenameHookForTesting(
      [renames, killAt](const std::string&, const platform::Bytes&) {
        if (++*renames == killAt) ::kill(::getpid(), SIGKILL);
      });
  bool done = false;
  LonginWithUsername(
      kAdult, kAdultPassword, [&](std::shared_ptr<LoginResult>) { done = true; },
      [&](const CallText&, const CallText&) { done = true; });
  EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 60));
  platform::PersistenceQueue::shared().waitUntilIdleForTesting();
}

}  // namespace
}  // namespace keltar::testing
