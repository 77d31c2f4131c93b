/*
 * Checks that the standard user defaults keep values across a relaunch, convert them on reading,
 * and cope with unreadable files and parallel writers. Values are kept in UserDefaults.plist in
 * the data directory: a test stores through standard(), calls relaunch() and reads again, so the
 * second read depends on what was saved. A refused value or an unreadable file is reported through
 * the log, so those tests look for a line naming the key or the file.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using keltar::testing::TestEnvironment;

TEST(UserDefaultsTest, ValuesSurviveARelaunchInTheDataDirectory) {
  TestEnvironment env;
  Value orders = Value::array({{{"iapOrderId", "o1"}, {"iapData", Value::binary({0, 9})}, {"iapMoney", "6"}}});
  UserDefaults::standard().setObject("VQ_username", Value("玩家"));
  UserDefaults::standard().setInteger("VQ_LoginStyle", 2);
  UserDefaults::standard().setBool("VQ_isNotAutoLogin", true);
  UserDefaults::standard().setObject("VQIapAndOrderId", orders);
  EXPECT_TRUE(UserDefaults::standard().synchronize());

  env.relaunch();
  auto& defaults = UserDefaults::standard();
  EXPECT_EQ(defaults.objectForKey("VQ_username"), Value("玩家"));
  EXPECT_EQ(defaults.integerForKey("VQ_LoginStyle"), 2);
  EXPECT_TRUE(defaults.boolForKey("VQ_isNotAutoLogin"));
  EXPECT_EQ(defaults.objectForKey("VQIapAndOrderId"), orders);
  EXPECT_TRUE(readPropertyListFile((env.dataDir() / "UserDefaults.plist").string()));
}

TEST(UserDefaultsTest, IntegerAndBooleanReadings) {
  TestEnvironment env;
  auto& defaults = UserDefaults::standard();
  struct Case {
    std::optional<Value> stored;
    std::int64_t integer;
    bool boolean;
  };
  // Text is read up to the first character that does not fit, so " 12x" gives 12. A real loses its
  // fraction as an integer but counts as true if it is not zero: 0.5 gives 0 and true.
  const Case cases[] = {
      {std::nullopt, 0, false}, {Value(7), 7, true},         {Value(0), 0, false},
      {Value(0.5), 0, true},    {Value(" 12x"), 12, true},   {Value("abc"), 0, false},
      {Value(true), 1, true},   {Value::array({1}), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored->dump() : "absent");
    defaults.setObject("k", c.stored);
    EXPECT_EQ(defaults.integerForKey("k"), c.integer);
    EXPECT_EQ(defaults.boolForKey("k"), c.boolean);
  }
}

TEST(UserDefaultsTest, StoringNothingRemovesAndANullIsRefused) {
  TestEnvironment env;
  auto& defaults = UserDefaults::standard();
  defaults.setObject("VQ_sid", Value("s1"));
  // A null inside the array makes the whole value refused, and the earlier value stays.
  defaults.setObject("VQ_sid", Value::array({1, nullptr}));
  EXPECT_TRUE(env.log().contains("VQ_sid"));
  EXPECT_EQ(defaults.objectForKey("VQ_sid"), Value("s1"));

  defaults.setObject("VQ_sid", std::nullopt);
  EXPECT_EQ(defaults.objectForKey("VQ_sid"), std::nullopt);
  env.relaunch();
  EXPECT_EQ(UserDefaults::standard().objectForKey("VQ_sid"), std::nullopt);
}

TEST(UserDefaultsTest, AnUnreadableFileStartsEmptyWithALogLine) {
  TestEnvironment env;
  auto path = env.dataDir() / "UserDefaults.plist";
  auto array = writePropertyList(Value::array({1}), PlistFormat::binary);
  // The first text has the binary header but no valid body; the second is a valid property list
  // whose root is an array, not a dictionary.
  for (const Bytes& contents : {Bytes("bplist00 torn"), *array}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    env.relaunch();
    auto logged = env.log().lines().size();
    EXPECT_EQ(UserDefaults::standard().objectForKey("VQ_sid"), std::nullopt);
    ASSERT_GT(env.log().lines().size(), logged);
    EXPECT_NE(env.log().lines().back().find("UserDefaults.plist"), std::string::npos);
  }
  UserDefaults::standard().setObject("VQ_sid", Value("s2"));
  env.relaunch();
  EXPECT_EQ(UserDefaults::standard().objectForKey("VQ_sid"), Value("s2"));
}

TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  TestEnvironment env;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Thread t writes keys t * 10 to t * 10 + 9, so no two threads share a key: thread 2 stores
      // 3 under k23, and 23 % 10 is 3 again below.
      for (int i = 0; i < 10; ++i) UserDefaults::standard().setInteger("k" + std::to_string(t * 10 + i), i);
    });
  }
  for (auto& thread : threads) thread.join();
  env.relaunch();
  for (int k = 0; k < 40; ++k) EXPECT_EQ(UserDefaults::standard().integerForKey("k" + std::to_string(k)), k % 10);
}

}  // namespace
}  // namespace platform
