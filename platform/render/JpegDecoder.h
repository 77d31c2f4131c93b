#pragma once
// JPEG images (baseline and progressive; grayscale, RGB and YCbCr) decoded into opaque images.
// The size the header states is checked before any pixel is decoded, so a file claiming a huge
// image is refused instead of allocated.
#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace platform {

// True when the bytes begin as a JPEG file does.
bool isJpegData(const std::string& bytes);
// The image, or nothing for bytes that are not a readable JPEG of an acceptable size.
std::shared_ptr<Image> decodeJpeg(const std::string& bytes, double scale = 1);

}  // namespace platform
