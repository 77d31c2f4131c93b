/*
 * Checks gradients and tinted icons by sampling single pixels, with tolerances where a pixel's
 * centre only comes close to the ideal value.
 */
#include "platform/render/ImageDrawing.h"

#include "platform/render/LayerRenderer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ImageDrawing, GradientsRunBetweenTheirPointsAndExtendPastThem) {
  auto image = linearGradientImage({Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)}, {0, 0}, {100, 0}, {100, 10});
  ASSERT_TRUE(image);
  EXPECT_GT(image->pixel(2, 5).red, 0.95);
  EXPECT_GT(image->pixel(97, 5).blue, 0.95);
  EXPECT_NEAR(image->pixel(50, 5).red, 0.5, 0.02);
  // The gradient runs from y 20 to y 40 in an image 60 high, so rows 5 and 55 lie outside it on
  // either side.
  auto padded = linearGradientImage({Color::rgb(0, 1, 0), Color::rgb(0, 0, 0)}, {0, 20}, {0, 40}, {10, 60});
  EXPECT_EQ(padded->pixel(5, 5), Color::rgb(0, 1, 0));  // before the start: the first colour
  EXPECT_EQ(padded->pixel(5, 55), Color::rgb(0, 0, 0));
  auto clear = linearGradientImage({Color::clear()}, {0, 0}, {0, 10}, {4, 4});
  EXPECT_EQ(clear->pixel(1, 1), Color::black());  // opaque: over black
  EXPECT_FALSE(linearGradientImage({}, {0, 0}, {1, 1}, {4, 4}));
}

TEST(ImageDrawing, TintingKeepsTheShapeOfTheImage) {
  // A 4 x 4 image: a black square in the top-left quarter, the rest clear.
  auto root = std::make_shared<Layer>();
  root->setFrame({0, 0, 4, 4});
  auto square = std::make_shared<Layer>();
  square->setFrame({0, 0, 2, 2});
  square->mutableState().backgroundColor = Color::black();
  root->addSublayer(square);
  auto icon = renderLayerTree(*root, {4, 4}, 1, 0);
  for (BlendMode mode : {BlendMode::normal, BlendMode::overlay, BlendMode::destinationIn}) {
    // At scale 2 the black square covers pixels 0 to 3 each way, so (1, 1) lies inside it and (6,
    // 6) in the clear part.
    auto tinted = tintedImage(*icon, Color::rgb(1, 0, 0), mode, 2);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->pixelWidth(), 8);
    EXPECT_EQ(tinted->pixel(6, 6).alpha, 0) << int(mode);  // clear stays clear
    EXPECT_EQ(tinted->pixel(1, 1).alpha, 1) << int(mode);
  }
  // With destinationIn the tint survives where the icon is opaque, so the square turns red. With
  // normal the black icon covers the tint.
  EXPECT_EQ(tintedImage(*icon, Color::rgb(1, 0, 0), BlendMode::destinationIn, 1)->pixel(1, 1), Color::rgb(1, 0, 0));
  EXPECT_EQ(tintedImage(*icon, Color::rgb(1, 0, 0), BlendMode::normal, 1)->pixel(1, 1), Color::black());
}

}  // namespace
}  // namespace platform
