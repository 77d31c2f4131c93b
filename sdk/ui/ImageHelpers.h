#pragma once
// Image constructors of the SDK: images of its resource bundle, GIF animations, colour and
// gradient images, and tinted copies.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/GifDecoder.h"
#include "platform/render/Image.h"
#include "platform/render/ImageDrawing.h"

namespace keltar {

// The image `name` of the SDK resource bundle (as platform::imageNamed finds it); null when
// there is none.
std::shared_ptr<platform::Image> sdkImageNamed(const std::string& name);

// A 1 x 1 image filled with the colour.
std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color);

// Directions of gradientColorImageFromColors; any other number runs top to bottom.
enum GradientType : unsigned {
  GradientTypeTopToBottom = 0,
  GradientTypeLeftToRight = 1,
  GradientTypeUpLeftToLowRight = 2,
  GradientTypeUpRightToLowLeft = 3,
};
// An opaque image of `imgSize` at scale 1 with the colours spread evenly along the direction;
// null without colours or for an empty size.
std::shared_ptr<platform::Image> gradientColorImageFromColors(const std::vector<platform::Color>& colors,
                                                              unsigned gradientType, platform::Size imgSize);

// The GIF resource `name` (type "gif") of the SDK bundle: an animated image of its frames at the
// main screen's scale, shown in turn over the sum of their delays (0.1 s a frame when that sum is
// 0), or a still image when it has one frame. Null when there is no such resource or it is no
// readable image.
std::shared_ptr<platform::Image> animatedGIFWithFile(const std::string& name);

// The delay of frame `index` in seconds (single precision) as stored, 0 included; 0.1 when the
// frame states none or there is no such frame.
float frameDurationAtIndex(std::size_t index, const platform::GifFrames& source);

// A copy of the image at the device scale, tinted: the colour fills the image's rectangle, the
// image is drawn over it with `blendMode`, and then with destination-in so the copy keeps the
// image's shape.
std::shared_ptr<platform::Image> imageWithTintColor(const platform::Image& image, const platform::Color& tintColor,
                                                    platform::BlendMode blendMode);
// imageWithTintColor with destination-in: the image's shape in the colour.
std::shared_ptr<platform::Image> imageWithTinColor(const platform::Image& image, const platform::Color& tintColor);
// imageWithTintColor with overlay: the colour over the image's shading.
std::shared_ptr<platform::Image> imageWithGradientTintColor(const platform::Image& image,
                                                            const platform::Color& tintColor);

}  // namespace keltar
