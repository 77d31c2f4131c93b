/*
 * Serves an image from a small in-memory list when the URL is there, and otherwise sends an HTTP
 * request whose completion decodes the body, stores the image and hands it to the view. pending_
 * ties the two halves together: it holds the request id and a generation number under the view's
 * address, and a response whose entry is missing or renumbered is dropped without calling its
 * completion.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/foundation/ProcessSingleton.h"
#include "platform/render/GifDecoder.h"
#include "platform/render/JpegDecoder.h"

namespace platform {

namespace {

constexpr std::size_t kCacheSize = 64;

std::shared_ptr<Image> decode(const std::string& bytes) {
  if (bytes.starts_with("GIF")) {
    auto gif = decodeGif(bytes);
    return gif ? gif->frames.front() : nullptr;
  }
  if (isJpegData(bytes)) return decodeJpeg(bytes);
  return Image::fromPngData(bytes);
}

}  // namespace

ImageLoader& ImageLoader::shared() { return processSingleton<ImageLoader>(); }

std::shared_ptr<Image> ImageLoader::cached(const std::string& url) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first == url) {
      // A hit moves to the front, so the list runs from latest used to longest unused and
      // remember() can drop the back.
      cache_.splice(cache_.begin(), cache_, it);
      return cache_.front().second;
    }
  }
  return nullptr;
}

void ImageLoader::remember(const std::string& url, const std::shared_ptr<Image>& image) {
  cache_.emplace_front(url, image);
  if (cache_.size() > kCacheSize) cache_.pop_back();
}

void ImageLoader::cancel(const ImageView& view) {
  auto it = pending_.find(&view);
  if (it == pending_.end()) return;
  HttpSession::shared().cancel(it->second.first);
  pending_.erase(it);
}

void ImageLoader::setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                           std::shared_ptr<Image> placeholder, Completion completion) {
  if (!view) return;
  // Needed even on a cache hit, or the late response of the older load would replace this image.
  cancel(*view);
  if (auto image = cached(url)) {
    view->setImage(image);
    if (completion) completion(image);
    return;
  }
  view->setImage(std::move(placeholder));
  // A later view may get the same address, so the number, not the key, tells one load from
  // another.
  unsigned long generation = ++generation_;
  std::weak_ptr<ImageView> weak = view;
  const ImageView* key = view.get();
  HttpRequest request;
  request.url = url;
  // The completion finds the loader afresh: a reset between tests may have replaced it.
  HttpRequestId id = HttpSession::shared().send(request, [weak, key, generation, url,
                                                          completion = std::move(completion)](const HttpResponse& response) {
    ImageLoader& loader = ImageLoader::shared();
    auto it = loader.pending_.find(key);
    if (it == loader.pending_.end() || it->second.second != generation) return;
    // Erased before the calls below, so a completion that starts a new load for this view keeps
    // its new entry.
    loader.pending_.erase(it);
    std::shared_ptr<Image> image;
    if (!response.error && response.status >= 200 && response.status < 300) image = decode(response.body);
    if (image) loader.remember(url, image);
    auto target = weak.lock();
    if (target && image) target->setImage(image);
    if (completion) completion(image);
  });
  pending_[key] = {id, generation};
}

}  // namespace platform
