#include "sdk/protocol/SDKSettings.h"

#include <algorithm>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/InstalledData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace keltar {
namespace {

constexpr std::string_view kApiBaseURL = "API_BASE_URL";
constexpr std::string_view kUserPageURL = "USER_PAGE_URL";
constexpr std::string_view kForgotPageURL = "FORGOT_PAGE_URL";
constexpr std::string_view kWebSignKey = "WEB_SIGN_KEY";
constexpr std::string_view kBodyKeyTable = "BODY_KEY_TABLE";
constexpr std::size_t kWebSignKeyLength = 9;

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Reads the settings' texts, the overrides taking precedence; the first problem wins.
class Reader {
 public:
  Reader(const platform::Value& settings, const platform::Value& overrides)
      : settings_(settings), overrides_(overrides) {}

  std::string text(std::string_view key) {
    const platform::Value* v = platform::member(overrides_, key);
    if (!v) v = platform::member(settings_, key);
    if (!v || !v->is_string()) {
      fail(std::string(key) + " is missing or not a text");
      return {};
    }
    return v->get<std::string>();
  }

  std::string nonEmpty(std::string_view key) {
    std::string value = text(key);
    if (value.empty()) fail(std::string(key) + " is empty");
    return value;
  }

  std::string ascii(std::string_view key, std::size_t length) {
    std::string value = text(key);
    if (value.size() != length || !isAscii(value)) {
      fail(std::string(key) + " must be " + std::to_string(length) + " ASCII characters");
    }
    return value;
  }

  const std::optional<std::string>& problem() const { return problem_; }

 private:
  void fail(std::string reason) {
    if (!problem_) problem_ = std::move(reason);
  }

  const platform::Value& settings_;
  const platform::Value& overrides_;
  std::optional<std::string> problem_;
};

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The host's VQ.plist, when it has one; an unreadable one overrides nothing.
platform::Value hostOverrides(const platform::Bundle& main) {
  const auto file = main.pathForResource("VQ.plist", "");
  if (!file) return platform::Value::object();
  std::string error;
  auto vq = platform::readPropertyListFile(file->string(), &error);
  if (vq && vq->is_object()) return *vq;
  platform::log(platform::LogLevel::warning, "SDK settings: VQ.plist cannot be read (" + (vq ? std::string("not a dictionary") : error) +
                "); its settings are not applied");
  return platform::Value::object();
}

std::optional<SettingsValues> loadFromMainBundle() {
  const auto main = platform::Bundle::main();
  const auto sdkBundle = main->pathForResource("VQSDK", "bundle");
  if (!sdkBundle) {
    platform::log(platform::LogLevel::error, "SDK settings: VQSDK.bundle is missing from the main bundle");
    return std::nullopt;
  }
  const auto file = *sdkBundle / "VQSDKSettings.plist";
  std::string error;
  const auto settings = platform::readPropertyListFile(file.string(), &error);
  std::optional<SettingsValues> values;
  if (settings) values = SettingsValues::fromDictionary(*settings, hostOverrides(*main), &error);
  if (!values) platform::log(platform::LogLevel::error, "SDK settings: " + file.string() + " is unusable: " + error);
  return values;
}

}  // namespace

std::optional<SettingsValues> SettingsValues::fromDictionary(const platform::Value& settings,
                                                             const platform::Value& overrides, std::string* error) {
  if (!settings.is_object()) {
    setError(error, "the settings are not a dictionary");
    return std::nullopt;
  }
  Reader reader(settings, overrides);
  SettingsValues values;
  values.apiBaseURL = reader.nonEmpty(kApiBaseURL);
  values.userPageURL = reader.nonEmpty(kUserPageURL);
  values.forgotPageURL = reader.nonEmpty(kForgotPageURL);
  values.webSignKey = reader.ascii(kWebSignKey, kWebSignKeyLength);
  const std::string table = reader.ascii(kBodyKeyTable, values.bodyKeyTable.size());
  if (reader.problem()) {
    setError(error, *reader.problem());
    return std::nullopt;
  }
  std::copy(table.begin(), table.end(), values.bodyKeyTable.begin());
  return values;
}

std::optional<SettingsValues> SettingsValues::fromFile(const std::filesystem::path& plist, std::string* error) {
  std::string readError;
  const auto settings = platform::readPropertyListFile(plist.string(), &readError);
  if (!settings) {
    setError(error, plist.string() + ": " + readError);
    return std::nullopt;
  }
  return fromDictionary(*settings, platform::Value::object(), error);
}

SDKSettings& SDKSettings::shared() { return platform::processSingleton<SDKSettings>(); }

const SettingsValues* SDKSettings::values() {
  std::lock_guard lock(mutex_);
  if (!loaded_) {
    values_ = loadFromMainBundle();
    loaded_ = true;
  }
  return values_ ? &*values_ : nullptr;
}

void SDKSettings::setApiBaseURL(const std::string& url) {
  values();
  std::lock_guard lock(mutex_);
  if (values_) values_->apiBaseURL = url;
}

void SDKSettings::setValues(const SettingsValues& values) {
  std::lock_guard lock(mutex_);
  values_ = values;
  loaded_ = true;
}

std::filesystem::path SDKSettings::defaultSettingsFile() {
  return platform::installedDataFile("VQSDK.bundle/VQSDKSettings.plist");
}

}  // namespace keltar
