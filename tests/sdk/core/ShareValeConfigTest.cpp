/*
 * Checks the values that ShareVale's shared instance resolves from outside: the configuration
 * plist, the bundle's information dictionary, a channel directory, the operating system and the
 * key store. Every test builds a TestEnvironment before it first calls share(), because the
 * instance outlives the single test. env.relaunch() marks the end of a run: tests change a source
 * in the middle of a run, expect the old value to stay, then relaunch and expect the new one.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/VQKeyChain.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Value;
using Text = std::optional<std::string>;
namespace fs = std::filesystem;

ShareVale& share() { return ShareVale::sharedInstance(); }

// Accepts dashes at positions 8, 13, 18 and 23 and upper-case hex digits elsewhere, which gives
// groups of 8-4-4-4-12. Lower-case letters fail, and the version and variant digits are not looked
// at.
bool isCanonicalUUID(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // The cast matters because isdigit is undefined for a negative char.
    const bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

TEST(ShareValeConfig, IdentityComesFromVQPlistOnceAndIsKeptForTheRun) {
  testing::TestEnvironment::Options options;
  // The game id is a number here and a string in the second plist; gameID() is expected to give
  // text for both.
  options.vqPlist =
      Value::object({{"KELTAR_APPKEY", "key-1"}, {"KELTAR_GAMEID", 1001}, {"KELTAR_APPID", "app-1"}});
  testing::TestEnvironment env(options);
  EXPECT_EQ(share().appKey(), Text("key-1"));
  EXPECT_EQ(share().gameID(), Text("1001"));
  EXPECT_EQ(share().appID(), Text("app-1"));

  env.writeVQPlist(
      Value::object({{"KELTAR_APPKEY", "key-2"}, {"KELTAR_GAMEID", "2002"}, {"KELTAR_APPID", "app-2"}}));
  // getVQPlist() already sees the rewritten file while gameID() still answers 1001, so the kept
  // value is the identity field and not the plist.
  EXPECT_EQ(share().getVQPlist()["KELTAR_GAMEID"], "2002");
  EXPECT_EQ(share().gameID(), Text("1001"));
  // A caller's value wins for the rest of the run but is not stored: after the relaunch the
  // plist's app-2 is back.
  share().setAppID("set-by-caller");
  EXPECT_EQ(share().appID(), Text("set-by-caller"));

  env.relaunch();
  EXPECT_EQ(share().appKey(), Text("key-2"));
  EXPECT_EQ(share().appID(), Text("app-2"));
}

// Only a found value is kept. A read that finds nothing must not fix the absence, so a plist
// written later in the same run is picked up without a relaunch.
TEST(ShareValeConfig, AMissingConfigurationIsEmptyAndReadAgainNextTime) {
  testing::TestEnvironment env;
  EXPECT_EQ(share().getVQPlist(), Value::object());
  EXPECT_EQ(share().appID(), std::nullopt);
  EXPECT_EQ(share().chanelid(), std::nullopt);
  env.writeVQPlist(Value::object({{"KELTAR_APPID", "late"}, {"KELTAR_AGENT", "12"}}));
  EXPECT_EQ(share().appID(), Text("late"));
  EXPECT_EQ(share().chanelid(), Text("12"));
}

TEST(ShareValeConfig, ChannelComesFromTheFirstSourceThatHasOne) {
  // The order is the file name in the channel directory, then "channel" in the information
  // dictionary, then KELTAR_AGENT with its whitespace removed. An empty directory or an empty
  // string counts as no source, so "" with agent "7 7\n\n" ends at "77".
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> channelFiles;  // nothing: no channel directory
    Text infoChannel;
    Text agent;
    Text expected;
  } cases[] = {
      {"directory wins", std::vector<std::string>{"8801"}, "99", "55", "8801"},
      {"empty directory", std::vector<std::string>{}, "99", "55", "99"},
      {"information dictionary", std::nullopt, "99", "55", "99"},
      {"agent cleaned", std::nullopt, std::nullopt, " 1 2 3\n", "123"},
      {"empty info channel", std::nullopt, "", "7 7\n\n", "77"},
      {"no source", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment::Options options;
    if (c.infoChannel) options.info["channel"] = *c.infoChannel;
    options.vqPlist = Value::object();
    if (c.agent) (*options.vqPlist)["KELTAR_AGENT"] = *c.agent;
    // Each case gets a fresh environment, since a channel once resolved would otherwise answer for
    // the next case too.
    testing::TestEnvironment env(options);
    if (c.channelFiles) {
      const fs::path dir = env.bundleDir() / "VQAppInfo" / "Channel";
      fs::create_directories(dir);
      // The file's name is the channel and its content stays empty; the temporary stream creates
      // and closes it at once.
      for (const std::string& file : *c.channelFiles) std::ofstream(dir / file) << "";
    }
    EXPECT_EQ(share().chanelid(), c.expected);
  }
}

TEST(ShareValeConfig, ResolvedChannelIsKeptForTheRun) {
  testing::TestEnvironment::Options options;
  options.info["channel"] = "99";
  testing::TestEnvironment env(options);
  EXPECT_EQ(share().chanelid(), Text("99"));
  // The directory outranks the dictionary, so a second lookup in this run would give 8801 and
  // reveal that 99 was not kept.
  fs::create_directories(env.bundleDir() / "VQAppInfo" / "Channel");
  std::ofstream(env.bundleDir() / "VQAppInfo" / "Channel" / "8801") << "";
  EXPECT_EQ(share().chanelid(), Text("99"));
  env.relaunch();
  EXPECT_EQ(share().chanelid(), Text("8801"));
}

TEST(ShareValeConfig, PlatformCodeAndSystemVersion) {
  testing::TestEnvironment env;
  EXPECT_EQ(share().phoneType(), Text("3"));
  struct utsname info {};
  ASSERT_EQ(uname(&info), 0);
  // Comparing with uname's own release field keeps the check independent of the host it runs on.
  EXPECT_EQ(share().version(), Text(info.release));
}

TEST(ShareValeConfig, DeviceIdIsMadeOnceAndSurvivesRelaunches) {
  testing::TestEnvironment env;
  const Text id = share().idfaStr();
  ASSERT_TRUE(id);
  EXPECT_TRUE(isCanonicalUUID(*id)) << *id;
  EXPECT_EQ(VQKeyChain::load("com.keltarsdk.app.game"), Value(*id));
  // createUUID() is expected to hand back the stored id, not to make a second one.
  EXPECT_EQ(share().createUUID(), *id);
  env.relaunch();
  EXPECT_EQ(share().idfaStr(), id);
}

TEST(ShareValeConfig, AnEmptyStoredDeviceIdIsReplaced) {
  testing::TestEnvironment env;
  // An empty stored string counts as no id, so a new one is made and written over it.
  VQKeyChain::save("com.keltarsdk.app.game", "");
  const Text id = share().idfaStr();
  ASSERT_TRUE(id);
  EXPECT_TRUE(isCanonicalUUID(*id)) << *id;
  EXPECT_EQ(VQKeyChain::load("com.keltarsdk.app.game"), Value(*id));
}

TEST(ShareValeConfig, InMemoryFieldsStartOverAtEveryLaunch) {
  testing::TestEnvironment env;
  EXPECT_FALSE(share().isHideSuspend());
  share().setIsHideSuspend(true);
  share().setLoginTime("1700000000");
  share().setRoleId("r1");
  EXPECT_TRUE(share().isHideSuspend());
  EXPECT_EQ(share().loginTime(), Text("1700000000"));
  env.relaunch();
  EXPECT_FALSE(share().isHideSuspend());
  EXPECT_EQ(share().loginTime(), std::nullopt);
  EXPECT_EQ(share().roleId(), std::nullopt);
}

}  // namespace
}  // namespace keltar
