#pragma once
// Icon loading into image views.
#include <memory>
#include <string>

namespace platform {
class ImageView;
}

namespace keltar {

// An address that passes isURL is loaded into the view by the image loader, with the SDK image
// `placeIcon` as placeholder (none for an empty name). Otherwise the view shows the SDK image
// `placeIcon` (an earlier load for the view is cancelled, so it cannot replace it later), or stays
// as it is when the name is empty.
void setGameIconWithUrlStr(const std::shared_ptr<platform::ImageView>& imageView, const std::string& urlStr,
                           const std::string& placeIcon);

}  // namespace keltar
