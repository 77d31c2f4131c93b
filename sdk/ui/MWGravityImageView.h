#pragma once
// A parallax image: an image scaled to the view's height pans sideways against the device's
// rotation about its y axis while animating, and never uncovers the view's edges. An image no
// wider than the view has no room to pan: it stays centred. Make it with initWithFrame (or run
// awakeFromNib after a layout file made it). Main thread only.
#include <memory>

#include "platform/render/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace keltar {

class MWGravityImageView : public platform::View {
 public:
  static constexpr double kAnimationDuration = 0.3;
  static constexpr float kTimeInterval = 0.01f;

  explicit MWGravityImageView(const platform::Rect& frame = {});
  static std::shared_ptr<MWGravityImageView> initWithFrame(const platform::Rect& frame);
  void awakeFromNib() { configUI(); }

  const std::shared_ptr<platform::Image>& image() const { return image_; }
  // Fits the image to the view's height at its own aspect ratio and centres it.
  void setImage(std::shared_ptr<platform::Image> image);
  const std::shared_ptr<platform::ImageView>& myImageView() const { return myImageView_; }

  // Pans with the device's motion (the shared MWGravity's device-motion stream at 0.01 s).
  void startAnimate();
  // Stops the shared MWGravity's streams.
  void stopAnimate();

 private:
  void configUI();
  void pan(float rotationY, float k);

  std::shared_ptr<platform::Image> image_;
  std::shared_ptr<platform::ImageView> myImageView_;
};

}  // namespace keltar
