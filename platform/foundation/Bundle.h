#pragma once
// An application bundle: a directory with Info.plist (the information dictionary) and resources
// (VQ.plist, VQAppInfo/Channel/, the SDK's VQSDK.bundle).
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class Bundle {
 public:
  explicit Bundle(std::filesystem::path path);

  // The main bundle; its path is set by the host (setMainBundlePath) before first use.
  static std::shared_ptr<Bundle> main();
  static void setMainBundlePath(const std::filesystem::path& path);
  // A bundle at `path`, or nothing when no directory is there.
  static std::shared_ptr<Bundle> bundleWithPath(const std::filesystem::path& path);

  const std::filesystem::path& bundlePath() const { return path_; }
  // The path of resource "name.type" (name alone when type is empty) when that file or
  // directory exists.
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;
  // Info.plist read once (XML or binary); an empty dictionary when missing or unreadable.
  const Value& infoDictionary() const;

 private:
  std::filesystem::path path_;
  mutable std::once_flag infoOnce_;
  mutable Value info_;
};

}  // namespace platform
