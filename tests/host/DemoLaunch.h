#pragma once
// The demo game launched as keltar-demo launches it, on a test's bundle and emulator: the game's
// storyboard and background are copied next to the SDK bundle of the test environment first.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/ApplicationMain.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::testing {

inline std::optional<demo::RunningApplication> launchDemo(const TestEnvironment& env) {
  namespace fs = std::filesystem;
  const fs::path app = fs::path(KELTAR_SOURCE_DIR) / "host/KeltarDemo.app";
  for (const char* file : {"Main.storyboard.json", "game_background@2x.jpg"}) {
    fs::copy_file(app / file, env.bundleDir() / file, fs::copy_options::overwrite_existing);
  }
  std::string error;
  auto running = demo::applicationMain(&error);
  EXPECT_TRUE(running) << error;
  return running;
}

}  // namespace keltar::testing
