/*
 * Picks the source of an icon for one image view: a URL goes to the shared loader, other text
 * falls back to a bundled image.
 */
#include "sdk/ui/ImageViewHelpers.h"

#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/ImageHelpers.h"

namespace keltar {

void setGameIconWithUrlStr(const std::shared_ptr<platform::ImageView>& imageView, const std::string& urlStr,
                           const std::string& placeIcon) {
  if (!imageView) return;
  auto& loader = platform::ImageLoader::shared();
  if (isURL(urlStr)) {
    loader.setImage(imageView, urlStr, placeIcon.empty() ? nullptr : sdkImageNamed(placeIcon));
    return;
  }
  // Leaving before the cancel keeps a load already running for this view going.
  if (placeIcon.empty()) return;
  loader.cancel(*imageView);
  imageView->setImage(sdkImageNamed(placeIcon));
}

}  // namespace keltar
