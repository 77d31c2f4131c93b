/*
 * Checks the button helpers by applying them to real buttons and reading back titles, fonts,
 * images, layer state and insets. The title and radius helpers are overloaded, so the argument
 * types pick which properties get set, and a fresh button for each form keeps one call from hiding
 * the effect of another. The layout tests share a fixture with an image and a title, first
 * comparing raw insets and then the frames that layout makes from them.
 */
#include "sdk/ui/ButtonHelpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "sdk/ui/ImageHelpers.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Button;
using platform::Color;
using platform::ControlStates::normal;
using platform::ControlStates::selected;
using platform::EdgeInsets;

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

TEST(ButtonTitle, SetsFontTitleAndColours) {
  auto regular = std::make_shared<Button>();
  buttonTitle(*regular, "登录", 15, kRed);
  EXPECT_EQ(regular->titleForState(normal), "登录");
  EXPECT_EQ(regular->titleColorForState(normal), kRed);
  EXPECT_EQ(regular->titleLabel()->font(), platform::Font::named("PingFang-SC-Regular", 15));

  auto named = std::make_shared<Button>();
  buttonTitle(*named, "注册", 13, kBlue, "PingFang-SC-Medium");
  EXPECT_EQ(named->titleLabel()->font(), platform::Font::named("PingFang-SC-Medium", 13));
  EXPECT_EQ(named->titleForState(normal), "注册");

  auto toggled = std::make_shared<Button>();
  // A second colour in place of a font name picks the form that sets the selected colour and uses
  // the system font.
  buttonTitle(*toggled, "记住", 12, kRed, kBlue);
  EXPECT_EQ(toggled->titleLabel()->font(), platform::Font::system(12));
  EXPECT_EQ(toggled->titleColorForState(normal), kRed);
  EXPECT_EQ(toggled->titleColorForState(selected), kBlue);
  toggled->setSelected(true);
  EXPECT_EQ(toggled->currentTitleColor(), kBlue);
}

TEST(ButtonNormalImg, TakesBothImagesFromTheSdkBundleWithoutDarkening) {
  testing::TestEnvironment env;
  auto button = std::make_shared<Button>();
  buttonNormalImg(*button, "VQ_nav_back", "VQ_nav_back");
  // Stops the test here on null, because the size comparison below dereferences this image.
  ASSERT_NE(button->imageForState(normal), nullptr);
  EXPECT_NE(button->imageForState(selected), nullptr);
  EXPECT_FALSE(button->adjustsImageWhenHighlighted());
  EXPECT_EQ(button->imageForState(normal)->size(), sdkImageNamed("VQ_nav_back")->size());
}

// After the radius, one colour means background, a colour with a number means border colour and
// width, and two colours mean background and shadow.
TEST(ButtonRadius, FormsSetCornersClippingBorderBackgroundAndShadow) {
  auto corner = std::make_shared<Button>();
  buttonRadiusPT(*corner, 5);
  EXPECT_EQ(corner->layer()->state().cornerRadius, 5);
  EXPECT_TRUE(corner->clipsToBounds());

  auto filled = std::make_shared<Button>();
  buttonRadiusPT(*filled, 6, kRed);
  EXPECT_EQ(filled->layer()->state().cornerRadius, 6);
  EXPECT_TRUE(filled->clipsToBounds());
  EXPECT_EQ(filled->backgroundColor(), kRed);

  auto bordered = std::make_shared<Button>();
  buttonRadiusPT(*bordered, 7, kBlue, 1);
  EXPECT_TRUE(bordered->clipsToBounds());
  EXPECT_EQ(bordered->layer()->state().borderColor, kBlue);
  EXPECT_EQ(bordered->layer()->state().borderWidth, 1);

  auto shadowed = std::make_shared<Button>();
  buttonRadiusPT(*shadowed, 8, kRed, kBlue);
  const auto& s = shadowed->layer()->state();
  EXPECT_EQ(shadowed->backgroundColor(), kRed);
  EXPECT_EQ(s.cornerRadius, 8);
  // A shadow is drawn outside the bounds, so clipping this button as the other forms do would cut
  // it off.
  EXPECT_FALSE(shadowed->clipsToBounds());
  EXPECT_EQ(s.shadowColor, kBlue);
  EXPECT_EQ(s.shadowOffset, (platform::Size{2, 5}));
  EXPECT_EQ(s.shadowOpacity, 0.5);
  EXPECT_EQ(s.shadowRadius, 5);
}

class ButtonLayoutTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  std::shared_ptr<Button> button = std::make_shared<Button>(platform::Rect{0, 0, 200, 100});
  void SetUp() override {
    button->setImage(platform::Image::filled({20, 16}, kRed));
    buttonTitle(*button, "客服中心", 14, kBlue);
  }
};

TEST_F(ButtonLayoutTest, InsetsForEveryStyle) {
  button->layoutIfNeeded();
  const double iw = 20, ih = 16;
  const auto label = button->titleLabel()->intrinsicContentSize();
  const double lw = label.width, lh = label.height;
  // The expected insets are built from the measured title, and a zero width would make several of
  // them pass without proving anything.
  ASSERT_GT(lw, 0);
  // Half of the spacing of 6 goes to each side, so the image and title each move by 3.
  const double h = 6 / 2.0;
  // Insets run top, left, bottom, right, and opposite signs on facing edges shift an element
  // without resizing it. For the Right style the title gets -23 and 23: it moves left by the
  // image's 20 plus 3, while the image moves right by the title's width plus 3.
  const struct {
    unsigned style;
    EdgeInsets title;
    EdgeInsets image;
  } cases[] = {
      {ButtonEdgeInsetsStyleTop, {0, -iw, -ih - h, 0}, {-lh - h, 0, 0, -lw}},
      {ButtonEdgeInsetsStyleLeft, {0, h, 0, -h}, {0, -h, 0, h}},
      {ButtonEdgeInsetsStyleBottom, {-ih - h, -iw, 0, 0}, {0, 0, -lh - h, -lw}},
      {ButtonEdgeInsetsStyleRight, {0, -iw - h, 0, iw + h}, {0, lw + h, 0, -lw - h}},
      {4, {}, {}},
      {99, {}, {}},
  };
  for (const auto& c : cases) {
    // Starting from 1 on every edge shows that the unknown styles 4 and 99 reset the insets
    // instead of leaving them alone.
    button->setTitleEdgeInsets({1, 1, 1, 1});
    button->setImageEdgeInsets({1, 1, 1, 1});
    buttonLayoutWithEdgeInsetsStyle(*button, c.style, 6);
    EXPECT_EQ(button->titleEdgeInsets(), c.title) << "style " << c.style;
    EXPECT_EQ(button->imageEdgeInsets(), c.image) << "style " << c.style;
  }
}

TEST_F(ButtonLayoutTest, ImageLeftOfTitleSpreadsThemBySpace) {
  // An unknown style clears the insets, which gives the plain layout as a baseline. With a spacing
  // of 10, the Left style then moves the image 5 left and the title 5 right of it.
  buttonLayoutWithEdgeInsetsStyle(*button, 99, 10);
  button->layoutIfNeeded();
  const auto image = button->imageView()->frame();
  const auto title = button->titleLabel()->frame();
  buttonLayoutWithEdgeInsetsStyle(*button, ButtonEdgeInsetsStyleLeft, 10);
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, image.origin.x - 5);
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, title.origin.x + 5);
  EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, image.origin.y);
}

TEST_F(ButtonLayoutTest, ImageAboveTitlePutsTheImageHigherThanTheTitle) {
  buttonLayoutWithEdgeInsetsStyle(*button, ButtonEdgeInsetsStyleTop, 4);
  button->layoutIfNeeded();
  const auto image = button->imageView()->frame();
  const auto title = button->titleLabel()->frame();
  // The tiny margin lets the two edges touch despite floating-point rounding.
  EXPECT_LT(image.maxY(), title.minY() + 1e-9);
  EXPECT_NEAR(image.midX(), button->bounds().midX(), 0.5 + 1e-9);
}

}  // namespace
}  // namespace keltar
