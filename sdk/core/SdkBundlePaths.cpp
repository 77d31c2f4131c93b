// The SDK resource bundle "VQSDK.bundle" inside the application's main bundle.
#include "platform/foundation/Bundle.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

namespace {

constexpr std::string_view kSdkBundleName = "VQSDK";
constexpr std::string_view kSdkBundleType = "bundle";

std::optional<std::filesystem::path> sdkBundleInMain(const std::shared_ptr<platform::Bundle>& main) {
  if (!main) return std::nullopt;
  auto path = main->pathForResource(kSdkBundleName, kSdkBundleType);
  if (!path || path->empty()) return std::nullopt;
  return path;
}

}  // namespace

// Falls back to the main bundle's own directory when the SDK bundle isn't there, and to an empty
// path when there is no main bundle either. getSdkBundle() opens whatever this gives.
std::filesystem::path getBundlePath() {
  const auto main = platform::Bundle::main();
  if (auto sdk = sdkBundleInMain(main)) return *sdk;
  return main ? main->bundlePath() : std::filesystem::path{};
}

std::shared_ptr<platform::Bundle> getSdkBundle() { return platform::Bundle::bundleWithPath(getBundlePath()); }

// Gives a name relative to the main bundle, not a full path: "a.png" becomes "VQSDK.bundle/a.png",
// or stays "a.png" without the SDK bundle.
std::string getImagePath(std::string_view name) {
  if (!sdkBundleInMain(platform::Bundle::main())) return std::string(name);
  return std::string(kSdkBundleName) + "." + std::string(kSdkBundleType) + "/" + std::string(name);
}

}  // namespace keltar
