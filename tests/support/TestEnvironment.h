#pragma once
// A fresh launch of the application for one test: a new temporary data directory, an app bundle
// directory (Info.plist, optional VQ.plist, the SDK's VQSDK.bundle from the source tree), the
// virtual clock and a log capture. Destroying it resets every process singleton.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace keltar::testing {

class TestEnvironment {
 public:
  struct Options {
    platform::Value info = {{"CFBundleShortVersionString", "1.0.0"}};  // Info.plist
    std::optional<platform::Value> vqPlist;                            // VQ.plist, none by default
    bool virtualClock = true;
  };

  TestEnvironment();
  explicit TestEnvironment(Options options);
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::filesystem::path& dataDir() const;
  const std::filesystem::path& bundleDir() const;
  void writeInfoPlist(const platform::Value& info);
  void writeVQPlist(const platform::Value& vq);

  // A new launch of the same application: every process singleton is reset, the data directory
  // and the bundle stay (and the virtual clock is installed again when the options ask for it).
  void relaunch();

  platform::LogCapture& log();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keltar::testing
