#pragma once
// One request of the HTTP session on libcurl: its easy handle, its options and the reply as it
// arrives. Lives on the session's thread.
#include <curl/curl.h>

#include <memory>
#include <optional>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpSession.h"
#include "platform/net/ResponseCache.h"

namespace platform {

// The error of a transfer that ended with `code`; `bodyTooLarge` when the body hit the cap.
HttpError httpErrorFor(CURLcode code, bool bodyTooLarge, const char* detail);

class CurlTransfer {
 public:
  CurlTransfer(HttpRequestId id, HttpRequest request, std::shared_ptr<ResponseCache> cache, Activity activity);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Creates and configures the easy handle; an error when the request cannot be sent at all.
  std::optional<HttpError> prepare();
  CURL* handle() const { return easy_; }
  // The reply of a transfer that curl reports done with `result`.
  HttpResponse finish(CURLcode result);

  const HttpRequestId id;
  const HttpRequest request;
  // Where a GET reply is looked up and stored; nullptr for none.
  const std::shared_ptr<ResponseCache> cache;
  Activity activity;
  // Names the task that delivers the reply, in the main loop's profile.
  TaskOrigin replyOrigin;

 private:
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  void setMethodAndBody();
  void setHeaders();

  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  HttpResponse response_;
  bool bodyTooLarge_ = false;
};

}  // namespace platform
