#include "platform/ui/ImageNamed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

TEST(ImageNamed, FindsTheScreensScaleVariantInTheBundleAndSizesImageViews) {
  keltar::testing::TestEnvironment env;
  auto dir = env.bundleDir() / "icons";
  std::filesystem::create_directories(dir);
  // The pixel sizes tell the variants apart: 50 pixels at scale 2 make 25 points, while the plain
  // file gives 30.
  ASSERT_TRUE(Image::filled({50, 50}, Color::rgb(1, 0, 0))->writePng(dir / "back@2x.png"));
  ASSERT_TRUE(Image::filled({30, 30}, Color::rgb(0, 0, 1))->writePng(dir / "back.png"));
  auto image = imageNamed("icons/back");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), (Size{25, 25}));
  EXPECT_EQ(imageNamed("icons/back.png")->size(), (Size{25, 25}));
  Screen::main().setScale(1);
  EXPECT_EQ(imageNamed((dir / "back").string())->size(), (Size{30, 30}));
  EXPECT_FALSE(imageNamed("icons/missing"));
  EXPECT_FALSE(imageNamed(""));
  // The screen's scale is 1 by now, but naming the variant outright still yields it, at 50 / 2 =
  // 25 points.
  auto view = std::make_shared<ImageView>(imageNamed("icons/back@2x"));
  EXPECT_EQ(view->frame(), (Rect{0, 0, 25, 25}));
  EXPECT_FALSE(view->isUserInteractionEnabled());
}

// Each file is decoded once and the same image shared; a file that changed is decoded again.
TEST(ImageNamed, DecodesAFileOnceAndAgainWhenItChanges) {
  keltar::testing::TestEnvironment env;
  const auto file = env.bundleDir() / "dot.png";
  ASSERT_TRUE(Image::filled({4, 4}, Color::rgb(1, 0, 0))->writePng(file));
  auto first = imageNamed("dot");
  ASSERT_TRUE(first);
  EXPECT_EQ(imageNamed("dot.png"), first);
  EXPECT_EQ(imageWithContentsOfFile(file), first);
  const auto written = std::filesystem::last_write_time(file);
  ASSERT_TRUE(Image::filled({6, 6}, Color::rgb(0, 0, 1))->writePng(file));
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  auto changed = imageNamed("dot");
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->size(), (Size{6, 6}));
  EXPECT_EQ(first->size(), (Size{4, 4})) << "an image given out stays as it was";
}

}  // namespace
}  // namespace platform
