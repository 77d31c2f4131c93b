#pragma once
// Requests and responses of the HTTP session: plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // Seconds; nothing means the session default of 60 s.
  std::optional<Seconds> timeout;
};

enum class HttpErrorCode {
  cannotConnect,     // refused, unreachable, name not resolved
  timedOut,
  badURL,
  tooLarge,          // body or decompressed body beyond the session's cap
  cancelled,
  badServerResponse,
  other,
};

struct HttpError {
  HttpErrorCode code = HttpErrorCode::other;
  std::string description;
};

struct HttpResponse {
  long status = 0;  // 0 when no response arrived
  HttpHeaders headers;
  std::string body;  // decompressed when the server used a content encoding
  std::optional<HttpError> error;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
  // The media type of "Content-Type" in lower case, without parameters ("text/html").
  std::optional<std::string> mimeType() const;
};

// Percent-encodes form parameters as UTF-8 application/x-www-form-urlencoded (space as "+",
// unreserved characters kept), in the given order.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace platform
