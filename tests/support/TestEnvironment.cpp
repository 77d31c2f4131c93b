#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/PropertyList.h"

namespace keltar::testing {

namespace fs = std::filesystem;

namespace {

// An unset or empty TMPDIR means /tmp. mkdtemp replaces the X characters in place, so it needs a
// writable, null-terminated copy of the pattern.
fs::path makeTemporaryRoot() {
  const char* base = ::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/keltar-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
    return {};
  }
  return fs::path(buffer.data());
}

void writePlist(const fs::path& file, const platform::Value& contents) {
  std::string error;
  auto bytes = platform::writePropertyList(contents, platform::PlistFormat::xml, &error);
  if (!bytes || !platform::writeFileAtomically(file.string(), *bytes)) {
    ADD_FAILURE() << "cannot write " << file << ": " << error;
  }
}

}  // namespace

// Created before the constructor's first reset and destroyed after the destructor's last one, so
// the log capture spans both.
struct TestEnvironment::Impl {
  Options options;
  fs::path root;
  fs::path dataDir;
  fs::path bundleDir;
  platform::LogCapture log;

  // What a launch sets up: the directories and, when asked, the virtual clock.
  void apply() const {
    platform::setDataDirectory(dataDir);
    platform::Bundle::setMainBundlePath(bundleDir);
    if (options.virtualClock) platform::useVirtualClock();
  }
};

TestEnvironment::TestEnvironment() : TestEnvironment(Options{}) {}

TestEnvironment::TestEnvironment(Options options) : impl_(std::make_unique<Impl>()) {
  platform::resetProcessState();
  impl_->options = std::move(options);
  impl_->root = makeTemporaryRoot();
  impl_->dataDir = impl_->root / "data";
  impl_->bundleDir = impl_->root / "App.bundle";
  std::error_code ec;
  fs::create_directories(impl_->dataDir, ec);
  fs::create_directories(impl_->bundleDir, ec);
  fs::create_directory_symlink(fs::path(KELTAR_SOURCE_DIR) / "sdk/resources/VQSDK.bundle",
                               impl_->bundleDir / "VQSDK.bundle", ec);
  if (ec) ADD_FAILURE() << "cannot link VQSDK.bundle: " << ec.message();
  writePlist(impl_->bundleDir / "Info.plist", impl_->options.info);
  if (impl_->options.vqPlist) writePlist(impl_->bundleDir / "VQ.plist", *impl_->options.vqPlist);
  impl_->apply();
}

TestEnvironment::~TestEnvironment() {
  platform::resetProcessState();
  if (!impl_->root.empty()) {
    std::error_code ec;
    fs::remove_all(impl_->root, ec);
  }
}

const fs::path& TestEnvironment::dataDir() const { return impl_->dataDir; }

const fs::path& TestEnvironment::bundleDir() const { return impl_->bundleDir; }

// The main bundle is set again so that the new dictionary is read on the next use.
void TestEnvironment::writeInfoPlist(const platform::Value& info) {
  impl_->options.info = info;
  writePlist(impl_->bundleDir / "Info.plist", info);
  platform::Bundle::setMainBundlePath(impl_->bundleDir);
}

// Changes the file and the kept options only; unlike writeInfoPlist, it does not set the main
// bundle again.
void TestEnvironment::writeVQPlist(const platform::Value& vq) {
  impl_->options.vqPlist = vq;
  writePlist(impl_->bundleDir / "VQ.plist", vq);
}

void TestEnvironment::relaunch() {
  platform::resetProcessState();
  impl_->apply();
}

platform::LogCapture& TestEnvironment::log() { return impl_->log; }

}  // namespace keltar::testing
