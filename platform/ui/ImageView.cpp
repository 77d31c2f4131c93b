/*
 * Gathers the view's images and flags into one picture for the layer: the setters here store a
 * value and call show(), which chooses from the whole state. The animation list and duration
 * setters in the header only store, so a change to them appears at the next show(), such as the
 * one in startAnimating().
 */
#include "platform/ui/ImageView.h"

namespace platform {

namespace {

ContentsGravity gravityFor(ContentMode mode) {
  switch (mode) {
    case ContentMode::scaleAspectFit: return ContentsGravity::resizeAspect;
    case ContentMode::scaleAspectFill: return ContentsGravity::resizeAspectFill;
    case ContentMode::center: return ContentsGravity::center;
    case ContentMode::scaleToFill: break;
  }
  return ContentsGravity::resize;
}

}  // namespace

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{}) {
  setImage(std::move(image));
  // The argument was moved away, so the member is tested; with no image the frame stays empty.
  if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  show();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
  highlightedImage_ = std::move(image);
  show();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  show();
}

void ImageView::startAnimating() {
  animating_ = true;
  show();
}

void ImageView::stopAnimating() {
  animating_ = false;
  show();
}

// Puts what the view shows into its layer.
void ImageView::show() {
  std::shared_ptr<Image> shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (animating_ && !animationImages_.empty()) {
    // Without a duration the list runs at 30 images a second, so 45 images take 1.5 seconds.
    Seconds duration = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    shown = Image::animated(animationImages_, duration);
  }
  layer()->setContents(shown, clock().uptime());
  layer()->setContentsGravity(gravityFor(contentMode()));
}

void ImageView::setContentMode(ContentMode mode) {
  View::setContentMode(mode);
  // Only the gravity changes here; a full show() would set the contents again with a new time.
  layer()->setContentsGravity(gravityFor(mode));
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

Size ImageView::intrinsicContentSize() const {
  return image_ ? image_->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

}  // namespace platform
