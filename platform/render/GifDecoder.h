#pragma once
// GIF decoding: every frame composed onto the logical screen as the file's disposal rules say,
// with the delay the frame's graphic control block states (none when it has no such block).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Image.h"

namespace platform {

struct GifFrames {
  std::vector<std::shared_ptr<Image>> frames;
  std::vector<std::optional<Seconds>> delays;  // seconds, as stored (a stored 0 stays 0)
};

// Nothing when the bytes are not a readable GIF, or one (or one of its frames) larger than
// 4096 x 4096 or with more than 1000 frames; sizes are checked before pixels are allocated.
std::optional<GifFrames> decodeGif(const std::string& bytes, double scale = 1);

}  // namespace platform
