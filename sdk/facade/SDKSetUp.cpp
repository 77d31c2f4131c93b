#include "sdk/facade/SDKSetUp.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/InstalledData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/store/StoreReceipt.h"
#include "platform/store/StoreSimulation.h"
#include "platform/ui/ToastPresenter.h"
#include "sdk/protocol/SDKSettings.h"

namespace keltar {

namespace fs = std::filesystem;
using platform::Value;

namespace {

constexpr const char* kBundleName = "app.bundle";
constexpr const char* kSdkBundle = "VQSDK.bundle";
constexpr const char* kSettingsFile = "VQSDKSettings.plist";

std::atomic<bool> gCallbacksOnMainLoop{true};

// What setUp found usable, applied only once every option has been checked.
struct Plan {
  fs::path data;
  fs::path appBundle;
  Value info = Value::object();
  Value vq = Value::object();
  fs::path resources;
  fs::path storeSettings;
  SettingsValues settings;
};

bool isHttpURL(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A property-list dictionary; an absent file is an empty one, an unreadable one an error.
std::optional<Value> readDictionary(const fs::path& file, bool required, std::string* why) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (required) *why = file.string() + " does not exist";
    return required ? std::nullopt : std::optional<Value>(Value::object());
  }
  auto value = platform::readPropertyListFile(file.string(), why);
  if (value && !value->is_object()) *why = file.string() + " is not a dictionary";
  return value && value->is_object() ? value : std::nullopt;
}

void setIfGiven(Value& dict, const char* key, const std::string& value) {
  if (!value.empty()) dict[key] = value;
}

bool readIdentity(const SDKOptions& options, Plan& plan, std::string* why) {
  const bool named = !options.vqPlist.empty();
  const fs::path file = named ? fs::path(options.vqPlist) : plan.appBundle / "VQ.plist";
  auto vq = plan.appBundle.empty() && !named ? std::optional<Value>(Value::object()) : readDictionary(file, named, why);
  if (!vq) return false;
  plan.vq = std::move(*vq);
  setIfGiven(plan.vq, "KELTAR_APPKEY", options.appKey);
  setIfGiven(plan.vq, "KELTAR_GAMEID", options.gameId);
  setIfGiven(plan.vq, "KELTAR_APPID", options.appId);
  setIfGiven(plan.vq, "KELTAR_AGENT", options.agent);
  auto key = platform::textValue(platform::member(plan.vq, "KELTAR_APPKEY"));
  if (!key || key->empty()) {
    *why = "no app key: set SDKOptions::appKey or KELTAR_APPKEY in the game's VQ.plist";
    return false;
  }
  return true;
}

// The server's endpoints and web pages lie under its root, as the emulator's do; each address
// given on its own replaces the derived one.
bool readServer(const SDKOptions& options, Plan& plan, std::string* why) {
  std::string root = options.serverURL;
  for (const std::string* url : {&options.serverURL, &options.apiBaseURL, &options.userPageURL, &options.forgotPageURL}) {
    if (!url->empty() && !isHttpURL(*url)) {
      *why = "the server address must be an http:// or https:// URL, not \"" + *url + "\"";
      return false;
    }
  }
  if (!root.empty() && root.back() != '/') root += '/';
  setIfGiven(plan.vq, "API_BASE_URL", options.apiBaseURL.empty() && !root.empty() ? root + "sdkapicoupon/" : options.apiBaseURL);
  setIfGiven(plan.vq, "USER_PAGE_URL",
             options.userPageURL.empty() && !root.empty() ? root + "appview/User/sdkuser" : options.userPageURL);
  setIfGiven(plan.vq, "FORGOT_PAGE_URL",
             options.forgotPageURL.empty() && !root.empty() ? root + "appview/User/forgetpwd" : options.forgotPageURL);
  return true;
}

// The option, the app bundle's own VQSDK.bundle, then the installed one.
std::optional<fs::path> findResources(const SDKOptions& options, const Plan& plan) {
  std::error_code ec;
  if (!options.resourcesDir.empty()) return fs::path(options.resourcesDir);
  std::vector<fs::path> candidates;
  if (!plan.appBundle.empty()) candidates.push_back(plan.appBundle / kSdkBundle);
  if (!options.installedDataDir.empty()) candidates.push_back(fs::path(options.installedDataDir) / kSdkBundle);
  if (auto installed = platform::installedDataDirectory()) candidates.push_back(*installed / kSdkBundle);
  for (const auto& candidate : candidates) {
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool readResources(const SDKOptions& options, Plan& plan, std::string* why) {
  auto resources = findResources(options, plan);
  if (!resources) {
    *why = "no SDK resources: set SDKOptions::resourcesDir, put VQSDK.bundle into the app bundle or install the "
           "SDK's data (share/keltar/VQSDK.bundle)";
    return false;
  }
  std::string reason;
  auto file = readDictionary(*resources / kSettingsFile, true, &reason);
  auto values = file ? SettingsValues::fromDictionary(*file, plan.vq, &reason) : std::nullopt;
  if (!values) {
    *why = "the SDK's resources at " + resources->string() + " cannot be used: " + reason;
    return false;
  }
  std::error_code ec;
  plan.resources = fs::absolute(*resources, ec);
  plan.settings = std::move(*values);
  return true;
}

bool readStoreKey(const SDKOptions& options, Plan& plan, std::string* why) {
  if (!options.storeSettingsFile.empty()) {
    plan.storeSettings = options.storeSettingsFile;
  } else if (!options.installedDataDir.empty()) {
    plan.storeSettings = fs::path(options.installedDataDir) / "StoreSimulation.plist";
  } else {
    plan.storeSettings = platform::StoreReceipt::defaultSettingsFile();
  }
  std::string reason;
  if (platform::StoreReceipt::keyFromSettingsFile(plan.storeSettings, &reason)) return true;
  *why = "the simulated store's receipt key cannot be read: " + reason;
  return false;
}

// The assembled bundle is made again by every launch, so its files are written without a sync:
// what a crash leaves of them is replaced before anything reads it.
bool writePlist(const fs::path& file, const Value& value, std::string* why) {
  auto bytes = platform::writePropertyList(value, platform::PlistFormat::xml, why);
  if (!bytes) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out.write(bytes->data(), static_cast<std::streamsize>(bytes->size())) && out.flush()) return true;
  *why = "cannot write " + file.string();
  return false;
}

// The app bundle the SDK reads: the game's files linked, the two dictionaries written.
bool writeBundle(const Plan& plan, std::string* why) {
  const fs::path bundle = plan.data / kBundleName;
  std::error_code ec;
  fs::remove_all(bundle, ec);
  fs::create_directories(bundle, ec);
  if (ec) {
    *why = "cannot create " + bundle.string() + ": " + ec.message();
    return false;
  }
  if (!plan.appBundle.empty()) {
    for (const auto& entry : fs::directory_iterator(plan.appBundle, ec)) {
      const auto name = entry.path().filename();
      if (name == "Info.plist" || name == "VQ.plist" || name == kSdkBundle) continue;
      fs::create_symlink(fs::absolute(entry.path()), bundle / name, ec);
      if (ec) break;
    }
  }
  if (!ec) fs::create_directory_symlink(plan.resources, bundle / kSdkBundle, ec);
  if (ec) {
    *why = "cannot assemble " + bundle.string() + ": " + ec.message();
    return false;
  }
  return writePlist(bundle / "Info.plist", plan.info, why) && writePlist(bundle / "VQ.plist", plan.vq, why);
}

bool plan(const SDKOptions& options, Plan& plan, std::string* why) {
  if (options.dataDir.empty()) {
    *why = "no data directory: set SDKOptions::dataDir";
    return false;
  }
  std::error_code ec;
  plan.data = fs::absolute(options.dataDir, ec);
  fs::create_directories(plan.data, ec);
  if (ec) {
    *why = "cannot create the data directory " + options.dataDir + ": " + ec.message();
    return false;
  }
  if (!options.appBundle.empty()) {
    plan.appBundle = fs::absolute(options.appBundle, ec);
    if (!fs::is_directory(plan.appBundle, ec)) {
      *why = "no app bundle at " + options.appBundle;
      return false;
    }
    auto info = readDictionary(plan.appBundle / "Info.plist", false, why);
    if (!info) return false;
    plan.info = std::move(*info);
  }
  setIfGiven(plan.info, "CFBundleShortVersionString", options.appVersion);
  setIfGiven(plan.info, "CFBundleIdentifier", options.bundleId);
  return readIdentity(options, plan, why) && readServer(options, plan, why) && readResources(options, plan, why) &&
         readStoreKey(options, plan, why) && writeBundle(plan, why);
}

}  // namespace

bool SDKSetUp::apply(const SDKOptions& options, std::string* error) {
  Plan p;
  std::string why;
  if (!plan(options, p, &why)) {
    platform::log(platform::LogLevel::error, "KeltarSDK::setUp: " + why);
    if (error) *error = why;
    return false;
  }
  if (options.log) {
    platform::setLevelledLogSink([sink = options.log](platform::LogLevel level, const std::string& line) {
      sink(static_cast<LogLevel>(level), line);
    });
    platform::setLogToStderr(false);
  }
  platform::setDataDirectory(p.data);
  platform::Bundle::setMainBundlePath(p.data / kBundleName);
  SDKSettings::shared().setValues(p.settings);
  platform::StoreSimulation::shared().setSettingsFile(p.storeSettings);
  platform::StoreSimulation::shared().setPolicy(paymentOutcome(options.storeAnswer));
  platform::installToastPresenter();
  gCallbacksOnMainLoop = options.callbacksOnMainLoop;
  return true;
}

bool SDKSetUp::callbacksOnMainLoop() { return gCallbacksOnMainLoop; }

platform::PaymentOutcome SDKSetUp::paymentOutcome(StoreAnswer answer) {
  switch (answer) {
    case StoreAnswer::ask: return platform::PaymentOutcome::ask;
    case StoreAnswer::cancel: return platform::PaymentOutcome::cancel;
    case StoreAnswer::fail: return platform::PaymentOutcome::fail;
    case StoreAnswer::defer: return platform::PaymentOutcome::deferThenApprove;
    case StoreAnswer::approve: break;
  }
  return platform::PaymentOutcome::approve;
}

}  // namespace keltar
