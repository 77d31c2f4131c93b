#pragma once
// Settings the SDK shares with the operator's server: the API base URL, the two web page URLs,
// the web signing key and the body scramble's key table.
//
// They are read from "VQSDKSettings.plist" in the SDK resource bundle (VQSDK.bundle); the host's
// VQ.plist may override any of the keys. Nothing here is a literal in code.
#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"

namespace keltar {

// Entry j of the scramble's key table is the code of character j.
using KeyTable = std::array<std::uint16_t, 64>;

struct SettingsValues {
  std::string apiBaseURL;     // "API_BASE_URL", ends in "sdkapicoupon/"
  std::string userPageURL;    // "USER_PAGE_URL", ends in "appview/User/sdkuser"
  std::string forgotPageURL;  // "FORGOT_PAGE_URL", ends in "appview/User/forgetpwd"
  std::string webSignKey;     // "WEB_SIGN_KEY", 9 ASCII characters
  KeyTable bodyKeyTable{};    // "BODY_KEY_TABLE", 64 ASCII characters

  // Reads a settings dictionary; every key must be present and well formed. `overrides` (the
  // host's VQ.plist) replaces any key it holds. Nothing, with the reason in `error`, otherwise.
  static std::optional<SettingsValues> fromDictionary(const platform::Value& settings,
                                                      const platform::Value& overrides,
                                                      std::string* error = nullptr);
  static std::optional<SettingsValues> fromFile(const std::filesystem::path& plist,
                                                std::string* error = nullptr);
};

// The SDK's settings, loaded once from the SDK bundle of the main bundle and the host's VQ.plist.
class SDKSettings {
 public:
  static SDKSettings& shared();

  // The settings, or nothing when the settings file is missing or malformed (logged once).
  const SettingsValues* values();

  // Tests point the SDK at an emulator on an ephemeral port.
  void setApiBaseURL(const std::string& url);
  void setValues(const SettingsValues& values);

  // The settings file of the installed SDK bundle (tools' and the emulator's default).
  static std::filesystem::path defaultSettingsFile();

 private:
  friend struct platform::SingletonAccess;
  SDKSettings() = default;
  std::mutex mutex_;
  bool loaded_ = false;
  std::optional<SettingsValues> values_;
};

}  // namespace keltar
