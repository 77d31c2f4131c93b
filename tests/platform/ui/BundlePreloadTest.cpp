#include "platform/ui/BundlePreload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Replaces the file's bytes and gives it back its time: what reads it again sees the new bytes,
// what was read ahead does not.
void replaceBehindItsBack(const fs::path& file, const std::function<void()>& write) {
  const auto written = fs::last_write_time(file);
  write();
  fs::last_write_time(file, written);
}

TEST(BundlePreload, ScreensBuiltAfterwardsReadNoFile) {
  keltar::testing::TestEnvironment env;
  Screen::main().setScale(2);
  const fs::path dir = env.bundleDir() / "Sdk.bundle";
  fs::create_directories(dir / "icons");
  const auto layout = dir / "Tag.layout.json";
  std::ofstream(layout) << R"({"objects": [{"class": "Label", "properties": {"tag": 1}}]})";
  ASSERT_TRUE(Image::filled({4, 4}, Color::rgb(1, 0, 0), 2)->writePng(dir / "icons/dot@2x.png"));
  ASSERT_TRUE(Image::filled({4, 4}, Color::rgb(1, 0, 0))->writePng(dir / "icons/dot.png"));

  preloadBundle(dir);
  RunLoop::main().runUntilIdle();
  replaceBehindItsBack(layout, [&] {
    std::ofstream(layout) << R"({"objects": [{"class": "Label", "properties": {"tag": 2}}]})";
  });
  const fs::path png = dir / "icons/dot@2x.png";
  replaceBehindItsBack(png, [&] { std::ofstream(png, std::ios::binary) << std::string(fs::file_size(png), 'x'); });

  auto label = viewFromLayout<Label>(dir, "Tag");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->tag(), 1) << "built from the file read ahead";
  auto image = imageNamed((dir / "icons/dot").string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{4, 4})) << "the screen's variant, decoded ahead";
}

}  // namespace
}  // namespace platform
