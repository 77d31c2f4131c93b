#include "sdk/protocol/SDKSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace sdk_settings_test {

using platform::Value;

const std::string kTable = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/";

Value validSettings() {
  return {{"API_BASE_URL", "http://h/sdkapicoupon/"},
          {"USER_PAGE_URL", "http://h/appview/User/sdkuser"},
          {"FORGOT_PAGE_URL", "http://h/appview/User/forgetpwd"},
          {"WEB_SIGN_KEY", "abcdefghi"},
          {"BODY_KEY_TABLE", kTable}};
}

// The settings file of the bundle, replacing the link to the source tree's bundle.
void writeSettingsFile(const testing::TestEnvironment& env, const std::string& contents) {
  const auto bundle = env.bundleDir() / "VQSDK.bundle";
  std::filesystem::remove(bundle);
  std::filesystem::create_directory(bundle);
  std::ofstream(bundle / "VQSDKSettings.plist") << contents;
}

TEST(SDKSettingsTest, ReadsTheSettingsFileOfTheSDKBundle) {
  testing::TestEnvironment env;
  const SettingsValues* values = SDKSettings::shared().values();
  ASSERT_NE(values, nullptr);
  std::string error;
  const auto file = SettingsValues::fromFile(SDKSettings::defaultSettingsFile(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(values->apiBaseURL, file->apiBaseURL);
  EXPECT_TRUE(values->apiBaseURL.ends_with("sdkapicoupon/"));
  EXPECT_TRUE(values->userPageURL.ends_with("appview/User/sdkuser"));
  EXPECT_TRUE(values->forgotPageURL.ends_with("appview/User/forgetpwd"));
  EXPECT_EQ(values->webSignKey.size(), 9u);
  EXPECT_EQ(values->bodyKeyTable, file->bodyKeyTable);
  EXPECT_NE(values->bodyKeyTable[63], 0);
  EXPECT_TRUE(env.log().lines().empty());
}

TEST(SDKSettingsTest, TheHostsVQPlistOverridesAnyKey) {
  testing::TestEnvironment::Options options;
  options.vqPlist = Value{{"KELTAR_GAMEID", "7"}, {"API_BASE_URL", "http://other/sdkapicoupon/"},
                          {"BODY_KEY_TABLE", kTable}};
  testing::TestEnvironment env(options);
  const SettingsValues* values = SDKSettings::shared().values();
  ASSERT_NE(values, nullptr);
  const auto file = SettingsValues::fromFile(SDKSettings::defaultSettingsFile());
  EXPECT_EQ(values->apiBaseURL, "http://other/sdkapicoupon/");
  EXPECT_EQ(values->bodyKeyTable[0], '0');
  EXPECT_EQ(values->bodyKeyTable[63], '/');
  EXPECT_EQ(values->userPageURL, file->userPageURL);
  EXPECT_EQ(values->webSignKey, file->webSignKey);
}

TEST(SDKSettingsTest, LoadsOnceAndAgainOnTheNextLaunch) {
  testing::TestEnvironment env;
  const std::string original = SDKSettings::shared().values()->apiBaseURL;
  env.writeVQPlist({{"API_BASE_URL", "http://changed/sdkapicoupon/"}});
  EXPECT_EQ(SDKSettings::shared().values()->apiBaseURL, original);
  env.relaunch();
  EXPECT_EQ(SDKSettings::shared().values()->apiBaseURL, "http://changed/sdkapicoupon/");
}

TEST(SDKSettingsTest, ValidatesEveryKey) {
  const auto with = [](const char* key, Value value) {
    Value settings = validSettings();
    if (value.is_null()) {
      settings.erase(key);
    } else {
      settings[key] = std::move(value);
    }
    return settings;
  };
  const struct {
    const char* name;
    Value settings;
    Value overrides;
    bool valid;
  } cases[] = {
      {"all keys well formed", validSettings(), Value::object(), true},
      {"missing base URL", with("API_BASE_URL", nullptr), Value::object(), false},
      {"empty user page URL", with("USER_PAGE_URL", ""), Value::object(), false},
      {"forgot page URL not a text", with("FORGOT_PAGE_URL", 5), Value::object(), false},
      {"signing key of 8", with("WEB_SIGN_KEY", "abcdefgh"), Value::object(), false},
      {"signing key of 10", with("WEB_SIGN_KEY", "abcdefghij"), Value::object(), false},
      {"signing key not ASCII", with("WEB_SIGN_KEY", "abcdefg中"), Value::object(), false},
      {"key table of 63", with("BODY_KEY_TABLE", kTable.substr(1)), Value::object(), false},
      {"key table of 65", with("BODY_KEY_TABLE", kTable + "x"), Value::object(), false},
      {"key table not ASCII", with("BODY_KEY_TABLE", kTable.substr(3) + "é"), Value::object(), false},
      {"not a dictionary", Value::array({1}), Value::object(), false},
      {"a missing key supplied by the overrides", with("WEB_SIGN_KEY", nullptr), {{"WEB_SIGN_KEY", "123456789"}}, true},
      {"an override that is malformed", validSettings(), {{"BODY_KEY_TABLE", "short"}}, false},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto values = SettingsValues::fromDictionary(c.settings, c.overrides, &error);
    EXPECT_EQ(values.has_value(), c.valid) << c.name;
    EXPECT_EQ(error.empty(), c.valid) << c.name << ": " << error;
  }
  const auto values = SettingsValues::fromDictionary(validSettings(), Value::object());
  ASSERT_TRUE(values);
  EXPECT_EQ(values->bodyKeyTable[10], 'a');
}

TEST(SDKSettingsTest, AMissingOrMalformedFileGivesNoSettingsAndIsLoggedOnce) {
  const struct {
    const char* name;
    std::optional<std::string> file;  // none: no VQSDK.bundle at all
  } cases[] = {
      {"no SDK bundle", std::nullopt},
      {"not a property list", "garbage"},
      {"a key table of the wrong length",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>API_BASE_URL</key><string>u</string>"
       "<key>USER_PAGE_URL</key><string>u</string><key>FORGOT_PAGE_URL</key><string>u</string>"
       "<key>WEB_SIGN_KEY</key><string>123456789</string><key>BODY_KEY_TABLE</key><string>abc</string>"
       "</dict></plist>"},
  };
  for (const auto& c : cases) {
    testing::TestEnvironment env;
    if (c.file) {
      writeSettingsFile(env, *c.file);
    } else {
      std::filesystem::remove(env.bundleDir() / "VQSDK.bundle");
    }
    EXPECT_EQ(SDKSettings::shared().values(), nullptr) << c.name;
    EXPECT_EQ(SDKSettings::shared().values(), nullptr) << c.name;
    EXPECT_EQ(env.log().lines().size(), 1u) << c.name;
  }
}

TEST(SDKSettingsTest, TestsCanReplaceTheValues) {
  testing::TestEnvironment env;
  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:1234/sdkapicoupon/");
  EXPECT_EQ(SDKSettings::shared().values()->apiBaseURL, "http://127.0.0.1:1234/sdkapicoupon/");

  auto replacement = SettingsValues::fromDictionary(validSettings(), Value::object());
  ASSERT_TRUE(replacement);
  SDKSettings::shared().setValues(*replacement);
  EXPECT_EQ(SDKSettings::shared().values()->webSignKey, "abcdefghi");

  env.relaunch();
  EXPECT_NE(SDKSettings::shared().values()->webSignKey, "abcdefghi") << "a new launch reads the file again";
}

TEST(SDKSettingsTest, ConcurrentFirstUsesSeeOneLoad) {
  testing::TestEnvironment env;
  std::vector<const SettingsValues*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = SDKSettings::shared().values(); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto* values : seen) {
    EXPECT_NE(values, nullptr);
    EXPECT_EQ(values, seen[0]);
  }
}

}  // namespace sdk_settings_test
}  // namespace keltar
