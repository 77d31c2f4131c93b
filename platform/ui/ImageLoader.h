#pragma once
// Loads images by URL into image views over the HTTP session (whose response cache serves
// repeats). The placeholder shows at once; the image replaces it when it arrives and decodes (PNG,
// JPEG, or the first frame of a GIF). A newer load for the same view replaces an older one, and a view
// that goes away is not kept alive by its load. Decoded images are kept for the last 64 URLs.
// Main thread only.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/net/HttpSession.h"
#include "platform/render/Image.h"
#include "platform/ui/ImageView.h"

namespace platform {

class ImageLoader {
 public:
  static ImageLoader& shared();
  using Completion = std::function<void(std::shared_ptr<Image> image)>;
  // `completion` (may be empty) gets the image, or null when it could not be loaded.
  void setImage(const std::shared_ptr<ImageView>& view, const std::string& url, std::shared_ptr<Image> placeholder,
                Completion completion = {});
  void cancel(const ImageView& view);

 private:
  friend struct SingletonAccess;
  ImageLoader() = default;
  std::shared_ptr<Image> cached(const std::string& url);
  void remember(const std::string& url, const std::shared_ptr<Image>& image);

  std::map<const ImageView*, std::pair<HttpRequestId, unsigned long>> pending_;
  unsigned long generation_ = 0;
  std::list<std::pair<std::string, std::shared_ptr<Image>>> cache_;
};

}  // namespace platform
