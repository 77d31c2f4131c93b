#pragma once
// An image view: shows a still or animated image (an animated one plays from when it is set or
// started), or a list of animation images over an animation duration. Image views take no touches
// unless user interaction is switched on.
#include <memory>
#include <vector>

#include "platform/render/Image.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = {});
  explicit ImageView(std::shared_ptr<Image> image);

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationDuration(Seconds duration) { animationDuration_ = duration; }
  Seconds animationDuration() const { return animationDuration_; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  void setContentMode(ContentMode mode) override;
  // The image's size.
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;

 private:
  void show();
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  std::vector<std::shared_ptr<Image>> animationImages_;
  Seconds animationDuration_ = 0;
  bool highlighted_ = false;
  bool animating_ = false;
};

}  // namespace platform
