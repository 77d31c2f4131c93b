#pragma once
// Images by name, as the phone's lookup finds them. `name` is a path, absolute or relative to the
// main bundle, with or without its extension (".png" is tried when it has none). A PNG's
// variant for the screen's scale ("name@2x.png", then "@3x", "@1x" as found) is preferred, and an
// "@2x" or "@3x" suffix sets the image's scale. GIF files give their first frame; JPEG files load
// too.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace platform {

std::shared_ptr<Image> imageNamed(const std::string& name);
// The same lookup for a screen of `scale`, for any thread given an absolute path.
std::shared_ptr<Image> imageNamed(const std::string& name, double scale);
// The image in one file (PNG, JPEG or GIF), its scale from an "@2x" or "@3x" suffix; nothing
// when the file is missing or unreadable. Each file is decoded once (again when it changes), and
// the same image is given to every caller.
std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);

}  // namespace platform
