/*
 * Checks how the view sizes its image and slides it sideways as the device turns. The tests set an
 * image, call startAnimate, then play a motion sample and move the main loop forward by whole
 * sampling intervals, so the position can be read without real waiting. Frames are in the view's
 * coordinates, where an image wider than the view has a negative x.
 */
#include "sdk/ui/MWGravityImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/motion/MotionSimulation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/ui/MWGravity.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Rect;
using platform::RunLoop;

constexpr double kViewWidth = 320;
constexpr double kViewHeight = 200;

class MWGravityImageViewTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  std::shared_ptr<MWGravityImageView> view = MWGravityImageView::initWithFrame({0, 0, kViewWidth, kViewHeight});
  // An image of `width` x 100 pixels, shown at twice its size in the 200-point-high view.
  void show(double width) {
    view->setImage(platform::Image::filled({width, 100}, platform::Color::black()));
  }
  double x() const { return view->myImageView()->frame().origin.x; }
  // One device-motion sample with this rotation rate about y.
  void rotate(double y, int samples = 1) {
    // Playing alone moves nothing; the samples arrive while the loop is moved forward, one per
    // interval.
    platform::MotionSimulation::shared().play({{0, {0, y, 0}}});
    RunLoop::main().fastForwardBy(MWGravityImageView::kTimeInterval * samples);
  }
};

TEST_F(MWGravityImageViewTest, AnImageFillsTheHeightAtItsAspectRatioCentred) {
  show(600);
  EXPECT_EQ(view->myImageView()->superview(), view);
  // 600 x 100 pixels scaled to a height of 200 give a width of 1200, and x is (320 - 1200) / 2 =
  // -440.
  EXPECT_EQ(view->myImageView()->frame(), (Rect{(kViewWidth - 1200) / 2, 0, 1200, kViewHeight}));
  view->setImage(nullptr);
  // With no image the width falls to zero and x is the middle of the view, 160.
  EXPECT_EQ(view->myImageView()->frame(), (Rect{kViewWidth / 2, 0, 0, kViewHeight}));
}

TEST_F(MWGravityImageViewTest, APositiveRotationMovesTheImageLeftInDiscreteKeyframesAndStillnessLeavesIt) {
  show(600);
  view->startAnimate();
  EXPECT_FLOAT_EQ(MWGravity::sharedGravity().timeInterval(), 0.01f);
  const double start = x();
  rotate(0, 5);
  EXPECT_EQ(x(), start);

  rotate(2);
  // The factor grows with the hidden width: (1200 - 320) * 0.5 / 50 = 8.8. On a screen 400 points
  // wide, a rate of 2 then shifts the image by 2 * 8.8 * 1200 / 400 = 52.8, so its centre goes
  // from 160 to 107.2. The casts to float repeat the rounding that the exact comparison below
  // relies on.
  const float k = static_cast<float>((1200 - kViewWidth) * 0.5 / 50);
  const double screenWidth = platform::Screen::main().bounds().size.width;
  const double expectedCenter = static_cast<float>(start - 2.0f * k * 1200 / screenWidth + 600);
  EXPECT_EQ(view->myImageView()->center().x, expectedCenter);
  EXPECT_LT(x(), start);
  auto records = platform::AnimationLog::shared().recordsFor(*view->myImageView(), "position");
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(records.back().keyframe);
  EXPECT_TRUE(records.back().discrete);
  EXPECT_EQ(records.back().duration, 0.3);
  view->stopAnimate();
}

TEST_F(MWGravityImageViewTest, NeitherEdgeOfTheImageEverComesInsideTheView) {
  show(600);
  view->startAnimate();
  // x may run from 320 - 1200 = -880 to 0. The second direction starts from the edge reached by
  // the first, so the image has to cross the whole range.
  for (double y : {40.0, -40.0}) {
    SCOPED_TRACE(y);
    for (int i = 0; i < 50; ++i) {
      rotate(y);
      ASSERT_LE(x(), 0);
      ASSERT_GE(x() + 1200, kViewWidth);
    }
    EXPECT_EQ(x(), y > 0 ? kViewWidth - 1200 : 0);  // pinned at the edge it was moving towards
  }
  view->stopAnimate();
  const double stopped = x();
  // Motion goes on after stopAnimate, but the image must stay where it was.
  rotate(40, 10);
  EXPECT_EQ(x(), stopped);
}

TEST_F(MWGravityImageViewTest, AnImageNoWiderThanTheViewStaysCentred) {
  // These give widths of 200 and 320 points, narrower than the view and exactly as wide, with x at
  // 60 and 0. There is no hidden part to reveal, so no rotation may move them.
  for (double width : {100.0, 160.0}) {
    SCOPED_TRACE(width);
    show(width);
    const Rect centred = view->myImageView()->frame();
    EXPECT_EQ(centred.origin.x, (kViewWidth - 2 * width) / 2);
    view->startAnimate();
    for (double y : {3.0, -3.0, 0.0}) rotate(y, 3);
    EXPECT_EQ(view->myImageView()->frame(), centred);
    view->stopAnimate();
  }
}

}  // namespace
}  // namespace keltar
