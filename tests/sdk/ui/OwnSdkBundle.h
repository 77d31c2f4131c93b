#pragma once
// Gives a test an SDK bundle of its own: the launch's link to the source tree's VQSDK.bundle is
// replaced by an empty directory that the test fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace keltar::testing {

inline std::filesystem::path useOwnSdkBundle(const TestEnvironment& env) {
  const auto dir = env.bundleDir() / "VQSDK.bundle";
  std::error_code ec;
  std::filesystem::remove(dir, ec);
  std::filesystem::create_directory(dir, ec);
  if (ec) ADD_FAILURE() << "cannot make " << dir << ": " << ec.message();
  return dir;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace keltar::testing
