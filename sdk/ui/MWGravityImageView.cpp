/*
 * Pans an image that is wider than its view as the device turns. setImage sizes and centres the
 * image, startAnimate derives a factor from the overhang and subscribes to the shared MWGravity,
 * and each sample runs pan inside an animation. The factor is computed once, so the image has to
 * be set before startAnimate.
 */
#include "sdk/ui/MWGravityImageView.h"

#include "platform/ui/BindWeak.h"
#include "platform/ui/Screen.h"
#include "sdk/ui/MWGravity.h"

namespace keltar {

MWGravityImageView::MWGravityImageView(const platform::Rect& frame)
    : View(frame), myImageView_(std::make_shared<platform::ImageView>()) {}

std::shared_ptr<MWGravityImageView> MWGravityImageView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<MWGravityImageView>(frame);
  view->configUI();
  return view;
}

void MWGravityImageView::configUI() {
  // The superview check keeps repeated calls, such as the one in each setImage, from adding the
  // image view again.
  if (myImageView_->superview().get() != this) addSubview(myImageView_);
}

void MWGravityImageView::setImage(std::shared_ptr<platform::Image> image) {
  configUI();
  image_ = std::move(image);
  myImageView_->setImage(image_);
  myImageView_->sizeToFit();
  const double height = bounds().size.height;
  const platform::Size fitted = myImageView_->frame().size;
  // Keeps the aspect ratio: a 300 by 200 image in a view 100 high becomes 100 * 300 / 200 = 150
  // wide. A fitted height of 0 gives width 0 instead of a division by zero.
  const double width = fitted.height > 0 ? height * fitted.width / fitted.height : 0;
  myImageView_->setFrame({0, 0, width, height});
  myImageView_->setCenter({bounds().size.width * 0.5, height * 0.5});
}

void MWGravityImageView::startAnimate() {
  // Half the overhang divided by 50: an image 475 wide in a view of 375 gives 100 * 0.5 / 50 = 1.
  const float k = static_cast<float>((myImageView_->frame().size.width - bounds().size.width) * 0.5 / 50);
  MWGravity& gravity = MWGravity::sharedGravity();
  gravity.setTimeInterval(kTimeInterval);
  gravity.startDeviceMotionUpdatesBlock(platform::bindWeak(this, [k](MWGravityImageView& self, float, float y, float) {
    View::animateKeyframes(kAnimationDuration, 0, platform::AnimationOption::calculationModeDiscrete,
                           [self = self.sharedAs<MWGravityImageView>(), y, k] { self->pan(y, k); });
  }));
}

void MWGravityImageView::stopAnimate() { MWGravity::sharedGravity().stop(); }

// Moves against the rotation, then clamps so neither edge of the image comes inside the view's.
// An image no wider than the view stays where setImage put it.
void MWGravityImageView::pan(float rotationY, float k) {
  const double viewWidth = bounds().size.width;
  platform::Rect frame = myImageView_->frame();
  const double imageWidth = frame.size.width;
  if (imageWidth <= viewWidth) return;
  const double screenWidth = platform::Screen::main().bounds().size.width;
  const double x = frame.origin.x;
  if (x <= 0 && x >= viewWidth - imageWidth) {
    // With k = 1, an image 475 wide, a screen of 375, x = -50 and a rate of 1.5, the left edge
    // moves by 1.5 * 475 / 375 = 1.9 to -51.9.
    const double centerX = x - rotationY * k * imageWidth / screenWidth + imageWidth / 2;
    myImageView_->setCenter({static_cast<float>(centerX), myImageView_->center().y});
  }
  // Read again because setCenter may have moved the image. In a 375 view the left edge of a 475
  // image is held between -100 and 0, so -103 becomes -100.
  frame = myImageView_->frame();
  const double moved = frame.origin.x;
  if (frame.origin.x > 0) frame.origin.x = 0;
  if (frame.origin.x < viewWidth - imageWidth) frame.origin.x = viewWidth - imageWidth;
  if (frame.origin.x != moved) myImageView_->setFrame(frame);
}

}  // namespace keltar
