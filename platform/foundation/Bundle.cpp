/*
 * Looks up resources and the information dictionary below a directory. The main bundle is one
 * shared object behind a mutex, made from the current directory on first request if no path was
 * set before; a bundle reads its Info.plist on the first infoDictionary call and keeps the result.
 */
#include "platform/foundation/Bundle.h"

#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex mainBundleMutex;
std::shared_ptr<Bundle> mainBundle;

}  // namespace

Bundle::Bundle(fs::path path) : path_(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::main() {
  std::lock_guard lock(mainBundleMutex);
  if (!mainBundle) {
    std::error_code ec;
    mainBundle = std::make_shared<Bundle>(fs::current_path(ec));
  }
  return mainBundle;
}

void Bundle::setMainBundlePath(const fs::path& path) {
  auto bundle = std::make_shared<Bundle>(path);
  std::lock_guard lock(mainBundleMutex);
  // Callers that hold the former main bundle keep it alive through their own pointer; only later
  // main() calls get the new one.
  mainBundle = std::move(bundle);
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return nullptr;
  return std::make_shared<Bundle>(path);
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
  std::string file(name);
  if (!type.empty()) file.append(".").append(type);
  if (file.empty()) return std::nullopt;
  fs::path candidate = path_ / file;
  std::error_code ec;
  if (!fs::exists(candidate, ec)) return std::nullopt;
  return candidate;
}

const Value& Bundle::infoDictionary() const {
  // Threads that arrive during the first read wait for it. info_ is not written afterwards, so the
  // returned reference can be read without a lock while the bundle lives.
  std::call_once(infoOnce_, [this] {
    fs::path file = path_ / "Info.plist";
    std::error_code ec;
    std::string error;
    std::optional<Value> info;
    if (fs::exists(file, ec)) {
      info = readPropertyListFile(file.string(), &error);
      if (info && !info->is_object()) error = "not a dictionary";
      if (!info || !info->is_object()) log(LogLevel::warning, "Bundle: cannot read " + file.string() + ": " + error);
    }
    info_ = info && info->is_object() ? std::move(*info) : Value::object();
  });
  return info_;
}

}  // namespace platform
