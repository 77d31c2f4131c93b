/*
 * Checks how the account and session values behind a process-wide singleton persist, by writing
 * through its setters and reading back through its getters, the raw user defaults and the key
 * store. Ordinary values belong in user defaults under fixed keys, while the password and the
 * account list belong in the key store. Tests relaunch the environment between writing and reading
 * where a value has to outlive the process. Two of them plant secrets in user defaults first, to
 * cover installs that still hold them there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/VQKeyChain.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace share_vale_store_test {

using platform::Value;
using Text = std::optional<std::string>;

ShareVale& share() { return ShareVale::sharedInstance(); }
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

class ShareValeStoreTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test gets its own environment,
  // although share() and defaults() return shared objects.
  testing::TestEnvironment env;
};

TEST_F(ShareValeStoreTest, UserDefaultsValuesReadAsAbsentOrZeroOnAFreshInstall) {
  EXPECT_EQ(share().loginStyle(), LoginStyle::backedOutOfRealName);
  EXPECT_EQ(share().userName(), std::nullopt);
  EXPECT_EQ(share().passWord(), std::nullopt);
  EXPECT_EQ(share().sid(), std::nullopt);
  EXPECT_EQ(share().suGiftCount(), 0);
  EXPECT_FALSE(share().isNotAutoLogin());
  EXPECT_EQ(share().getAccountList(), std::nullopt);
  EXPECT_EQ(share().getIapOrderList(), std::nullopt);
}

TEST_F(ShareValeStoreTest, UserDefaultsValuesSurviveARelaunchUnderTheirKeys) {
  share().setLoginStyle(LoginStyle::loggedOut);
  share().setUserName("player01");
  share().setNoticeId("n7");
  share().setPtbValue("12");
  share().setSubUserName("sub");
  share().setIsRz("1");
  share().setSid("s-9");
  share().setSuHomeCount(3);
  // A negative count checks that the sign survives storage.
  share().setSuGiftCount(-4);
  share().setSuCouponCount(5);
  share().setIsNotAutoLogin(true);
  env.relaunch();
  EXPECT_EQ(share().loginStyle(), LoginStyle::loggedOut);
  EXPECT_EQ(share().userName(), Text("player01"));
  EXPECT_EQ(share().noticeId(), Text("n7"));
  EXPECT_EQ(share().ptbValue(), Text("12"));
  EXPECT_EQ(share().subUserName(), Text("sub"));
  EXPECT_EQ(share().isRz(), Text("1"));
  EXPECT_EQ(share().sid(), Text("s-9"));
  EXPECT_EQ(share().suHomeCount(), 3);
  EXPECT_EQ(share().suGiftCount(), -4);
  EXPECT_EQ(share().suCouponCount(), 5);
  EXPECT_TRUE(share().isNotAutoLogin());
  // Raw reads pin the key names and the stored form, with loggedOut kept as the integer 2;
  // changing either would orphan values already saved on devices.
  EXPECT_EQ(defaults().objectForKey("VQ_username"), Value("player01"));
  EXPECT_EQ(defaults().integerForKey("VQ_LoginStyle"), 2);
  EXPECT_TRUE(defaults().boolForKey("VQ_isNotAutoLogin"));
}

TEST_F(ShareValeStoreTest, EveryReadGoesToTheStoreAndAnAbsentTextRemovesTheKey) {
  // Both values bypass the setters, so the getters have to find them in the store; the integer 1
  // must read as loggedIn.
  defaults().setObject("VQ_sid", Value("from-elsewhere"));
  defaults().setInteger("VQ_LoginStyle", 1);
  EXPECT_EQ(share().sid(), Text("from-elsewhere"));
  EXPECT_EQ(share().loginStyle(), LoginStyle::loggedIn);
  share().setSid(std::nullopt);
  EXPECT_EQ(defaults().objectForKey("VQ_sid"), std::nullopt);
  EXPECT_EQ(share().sid(), std::nullopt);
}

TEST_F(ShareValeStoreTest, PasswordIsKeptInTheKeyStoreAndNeverInUserDefaults) {
  share().setUserName("player01");
  share().setPassWord("s3cret-pw");
  EXPECT_EQ(defaults().objectForKey("VQ_pwd"), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("VQ_pwd"), Value("s3cret-pw"));
  // Writes reach the disk through a queue, so the file is read only after it drains; otherwise the
  // search below could run on a missing or outdated file.
  platform::PersistenceQueue::shared().waitUntilIdleForTesting();
  const std::optional<std::string> file = platform::readFile((env.dataDir() / "UserDefaults.plist").string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->find("s3cret-pw"), std::string::npos);
  env.relaunch();
  EXPECT_EQ(share().passWord(), Text("s3cret-pw"));
  share().setPassWord(std::nullopt);
  EXPECT_EQ(share().passWord(), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("VQ_pwd"), std::nullopt);
}

TEST_F(ShareValeStoreTest, SecretsLeftInUserDefaultsMoveIntoTheKeyStoreOnFirstRead) {
  const Value accounts = Value::parse(R"([{"account": "old01", "password": "pw", "loginTime": "1"}])");
  defaults().setObject("VQ_pwd", Value("legacy-pw"));
  defaults().setObject("VQAccountAndPassword", accounts);
  env.relaunch();
  // The getters come before the raw checks because reading is what triggers the move.
  EXPECT_EQ(share().passWord(), Text("legacy-pw"));
  EXPECT_EQ(share().getAccountList(), accounts);
  EXPECT_EQ(defaults().objectForKey("VQ_pwd"), std::nullopt);
  EXPECT_EQ(defaults().objectForKey("VQAccountAndPassword"), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("VQ_pwd"), Value("legacy-pw"));
  EXPECT_EQ(VQKeyChain::load("VQAccountAndPassword"), accounts);
  // With the user defaults copies gone, this second launch can only be answered from the key
  // store.
  env.relaunch();
  EXPECT_EQ(share().passWord(), Text("legacy-pw"));
  EXPECT_EQ(share().getAccountList(), accounts);
}

TEST_F(ShareValeStoreTest, ANewPasswordReplacesALeftoverUserDefaultsCopy) {
  defaults().setObject("VQ_pwd", Value("legacy-pw"));
  // No getter runs before this, so the setter itself has to drop the old copy; one left behind
  // could be moved over the new password by a later read.
  share().setPassWord("new-pw");
  EXPECT_EQ(defaults().objectForKey("VQ_pwd"), std::nullopt);
  env.relaunch();
  EXPECT_EQ(share().passWord(), Text("new-pw"));
}

}  // namespace share_vale_store_test
}  // namespace keltar
