/*
 * Checks the image helpers: lookup in the SDK bundle, one-colour and gradient images, GIF decoding
 * with its frame times, and tinting. Drawn results are judged by reading single pixels, with a
 * tolerance. The GIF tests build their files byte by byte with makeGif, write them into a bundle
 * directory of their own and load them by name without the extension. The tint tests compare each
 * result with the source image pixel by pixel.
 */
#include "sdk/ui/ImageHelpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Screen.h"
#include "tests/sdk/ui/OwnSdkBundle.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace image_helpers_test {

using platform::BlendMode;
using platform::Color;
using platform::Image;

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

// Compares channel by channel, alpha included, so a failure names the place and shows which
// channel is off. The default tolerance of 0.02 is about five steps of 1/255.
void expectNear(const Color& actual, const Color& expected, const std::string& where, double tolerance = 0.02) {
  EXPECT_NEAR(actual.red, expected.red, tolerance) << where;
  EXPECT_NEAR(actual.green, expected.green, tolerance) << where;
  EXPECT_NEAR(actual.blue, expected.blue, tolerance) << where;
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << where;
}

// A 1 x 1 GIF with one frame per entry: its delay in hundredths of a second, or no graphic
// control block at all.
std::string makeGif(const std::vector<std::optional<int>>& delays) {
  std::string gif = "GIF89a";
  // The lengths are passed explicitly because these strings contain zero bytes; built from a plain
  // char pointer, they would end at the first one.
  gif += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);  // 1 x 1 screen, two-colour table
  gif += std::string("\xff\xff\xff\x00\x00\x00", 6);
  for (const auto& delay : delays) {
    // An entry without a value leaves the whole block out, which is a different input from a
    // stored delay of 0.
    if (delay) {
      gif += std::string("\x21\xf9\x04\x00", 4);
      // GIF stores the delay as 16 bits, low byte first: 300 is 0x012c and is written as 0x2c,
      // then 0x01.
      gif += static_cast<char>(*delay & 0xff);
      gif += static_cast<char>(*delay >> 8);
      gif += std::string("\x00\x00", 2);
    }
    gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += std::string("\x02\x02\x44\x01\x00", 5);  // the pixel, LZW coded
  }
  return gif + "\x3b";
}

TEST(SdkImageNamed, FindsImagesOfTheSdkBundleAtTheScreensScale) {
  testing::TestEnvironment env;
  auto back = sdkImageNamed("VQ_nav_back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->scale(), platform::Screen::main().scale());
  EXPECT_EQ(back->size(), (platform::Size{24, 24}));
  // An unknown name and an empty one both give null rather than an empty image.
  EXPECT_EQ(sdkImageNamed("VQ_no_such_image"), nullptr);
  EXPECT_EQ(sdkImageNamed(""), nullptr);
}

TEST(ImageWithColor, IsOnePixelOfTheColour) {
  auto image = imageWithColor(Color::rgb(0, 1, 0, 0.5));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 1);
  EXPECT_EQ(image->pixelHeight(), 1);
  EXPECT_EQ(image->scale(), 1);
  expectNear(image->pixel(0, 0), Color::rgb(0, 1, 0, 0.5), "pixel");
}

// Three corners are enough to tell the four directions apart, since no two named types share the
// same three colours. The unlisted type 7 is expected to run from top to bottom.
TEST(GradientColorImage, RunsAlongTheDirectionOfItsType) {
  const Color mid = Color::rgb(0.5, 0, 0.5);
  const struct {
    unsigned type;
    Color topLeft, topRight, bottomLeft;
  } cases[] = {
      {GradientTypeTopToBottom, kRed, kRed, kBlue},
      {GradientTypeLeftToRight, kRed, kBlue, kRed},
      {GradientTypeUpLeftToLowRight, kRed, mid, mid},
      {GradientTypeUpRightToLowLeft, mid, kRed, kBlue},
      {7, kRed, kRed, kBlue},
  };
  for (const auto& c : cases) {
    auto image = gradientColorImageFromColors({kRed, kBlue}, c.type, {20, 20});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->scale(), 1);
    const std::string type = "type " + std::to_string(c.type);
    // The tolerance is wider here because a corner pixel's centre lies half a pixel inside the
    // image. Over 20 pixels that is 0.5 / 20 = 0.025 of the way along an axis, so the corner is
    // not quite the pure end colour.
    expectNear(image->pixel(0, 0), c.topLeft, type + " top left", 0.1);
    expectNear(image->pixel(19, 0), c.topRight, type + " top right", 0.1);
    expectNear(image->pixel(0, 19), c.bottomLeft, type + " bottom left", 0.1);
  }
  // Without colours, or with a width of zero, there is nothing to draw and the result is null.
  EXPECT_EQ(gradientColorImageFromColors({}, 0, {20, 20}), nullptr);
  EXPECT_EQ(gradientColorImageFromColors({kRed}, 0, {0, 20}), nullptr);
}

// The order of the members matters: bundle is initialised from env, so env must be declared first.
// Replacing the bundle link before addGif runs keeps the written files out of the source tree.
class AnimatedGifTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  std::filesystem::path bundle = testing::useOwnSdkBundle(env);
  void addGif(const std::string& name, const std::string& bytes) { testing::writeFile(bundle / (name + ".gif"), bytes); }
};

TEST_F(AnimatedGifTest, FramesLastTheirStoredDelays) {
  addGif("fast", makeGif({2, 2, 2}));
  auto image = animatedGIFWithFile("fast");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->isAnimated());
  ASSERT_EQ(image->frames().size(), 3u);
  // Three frames of 2 hundredths of a second make 3 x 0.02 = 0.06 seconds.
  EXPECT_NEAR(image->duration(), 0.06, 1e-6);
  EXPECT_EQ(image->frames()[0]->scale(), platform::Screen::main().scale());
}

TEST_F(AnimatedGifTest, AllZeroOrMissingDelaysGiveATenthOfASecondAFrame) {
  addGif("zero", makeGif({0, 0, 0, 0}));
  addGif("unstated", makeGif({std::nullopt, std::nullopt}));
  auto zero = animatedGIFWithFile("zero");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->frames().size(), 4u);
  // With no time stored at all, the total would be zero; a tenth of a second per frame gives 4 x
  // 0.1 = 0.4 here and 2 x 0.1 = 0.2 for the file without delays.
  EXPECT_NEAR(zero->duration(), 0.4, 1e-6);
  auto unstated = animatedGIFWithFile("unstated");
  ASSERT_NE(unstated, nullptr);
  EXPECT_NEAR(unstated->duration(), 0.2, 1e-6);
}

TEST_F(AnimatedGifTest, OneFrameIsAStillImageAndAMissingOrBrokenFileNothing) {
  addGif("still", makeGif({5}));
  // The signature is right but no frame follows, so this reaches the decoder and fails there,
  // unlike the absent file below. Both give null.
  addGif("broken", "GIF89a but nothing else");
  auto still = animatedGIFWithFile("still");
  ASSERT_NE(still, nullptr);
  EXPECT_FALSE(still->isAnimated());
  // A single frame comes back at scale 1, whereas the frames of an animation carry the screen's
  // scale.
  EXPECT_EQ(still->scale(), 1);
  expectNear(still->pixel(0, 0), Color::white(1), "still pixel");
  EXPECT_EQ(animatedGIFWithFile("broken"), nullptr);
  EXPECT_EQ(animatedGIFWithFile("absent"), nullptr);
}

TEST(FrameDurationAtIndex, TakesTheStoredDelayAsItIsElseATenth) {
  platform::GifFrames source;
  source.delays = {0.02, 0.0, std::nullopt};
  EXPECT_FLOAT_EQ(frameDurationAtIndex(0, source), 0.02f);
  // A stored zero is returned as zero; the tenth of a second replaces a delay that is missing,
  // either as an empty entry or, at index 3, past the end of the list. The replacement for a GIF
  // with nothing but zeros shows up in animatedGIFWithFile instead.
  EXPECT_EQ(frameDurationAtIndex(1, source), 0.0f);
  EXPECT_FLOAT_EQ(frameDurationAtIndex(2, source), 0.1f);
  EXPECT_FLOAT_EQ(frameDurationAtIndex(3, source), 0.1f);
}

TEST(TintedImages, KeepTheImagesShapeInEveryBlendMode) {
  testing::TestEnvironment env;
  const auto source = sdkImageNamed("VQ_nav_back");  // a dark stroke on clear ground
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->scale(), platform::Screen::main().scale());
  // 0x33 / 255 is 0.2, a dark grey. In normal mode the opaque pixels are expected to keep this
  // colour rather than turn red.
  const Color stroke = Color::white(0x33 / 255.0);
  const struct {
    const char* name;
    std::shared_ptr<Image> image;
    Color inside;
  } cases[] = {
      {"imageWithTinColor", imageWithTinColor(*source, kRed), kRed},
      {"imageWithGradientTintColor", imageWithGradientTintColor(*source, kRed), kRed},
      {"normal", imageWithTintColor(*source, kRed, BlendMode::normal), stroke},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.image, nullptr) << c.name;
    ASSERT_EQ(c.image->pixelWidth(), source->pixelWidth()) << c.name;
    // The same pixel width together with the same size in points means that the scale was kept
    // too.
    EXPECT_EQ(c.image->size(), source->size()) << c.name;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < source->pixelHeight(); ++y) {
      for (int x = 0; x < source->pixelWidth(); ++x) {
        const double alpha = source->pixel(x, y).alpha;
        const Color tinted = c.image->pixel(x, y);
        // Partly transparent edge pixels fall into neither branch, because their colour is a mix
        // that the expected values do not describe.
        if (alpha > 0.99) {
          ++inside;
          expectNear(tinted, c.inside, std::string(c.name) + " inside");
        } else if (alpha == 0) {
          ++outside;
          EXPECT_EQ(tinted.alpha, 0) << c.name << " outside stays clear";
        }
      }
    }
    // Without these counts the test would also pass on an image that has no opaque or no clear
    // pixels, having compared nothing.
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
  }
}

}  // namespace image_helpers_test
}  // namespace keltar
