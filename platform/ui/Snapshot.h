#pragma once
// Pictures of what the screen shows: every visible window, back to front, laid out and drawn as
// it shows at this moment (running animations at their current frame), at the screen's scale.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace platform {

std::shared_ptr<Image> snapshotScreen();
bool writeScreenSnapshot(const std::filesystem::path& file);

// Called when a screen (a controller's view) comes on screen. With KELTAR_SNAPSHOT_DIR set, a PNG
// of the screen is written there once the animations running then have ended:
// <program>-<process id>-<sequence>-<name>.png.
void screenReached(const std::string& name);

}  // namespace platform
