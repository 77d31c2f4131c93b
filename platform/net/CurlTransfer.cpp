#include "platform/net/CurlTransfer.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace platform {
namespace {

constexpr const char* userAgent = "keltar-platform/1.0";
constexpr long maxRedirects = 10;

// Only `text` is lowered, so the prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isHttpURL(std::string_view url) {
  return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

// curl's own limit: only a safety net behind the session's time-out timer.
long safetyCapMilliseconds(const HttpRequest& request) {
  const double ms = std::ceil((HttpSession::timeoutOf(request) + HttpSession::curlGraceSeconds) * 1000.0);
  return ms >= static_cast<double>(std::numeric_limits<long>::max()) ? std::numeric_limits<long>::max()
                                                                       : static_cast<long>(ms);
}

std::string_view trimmedHeaderText(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

HttpErrorCode codeFor(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
      return HttpErrorCode::cannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorCode::timedOut;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpErrorCode::badURL;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpErrorCode::tooLarge;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return HttpErrorCode::badServerResponse;
    default:
      return HttpErrorCode::other;
  }
}

}  // namespace

HttpError httpErrorFor(CURLcode code, bool bodyTooLarge, const char* detail) {
  // Tested before the code, because a body stopped by onBody reaches curl as a plain write error,
  // which codeFor would report as `other`.
  if (bodyTooLarge) {
    return {HttpErrorCode::tooLarge, "reply body exceeds " + std::to_string(HttpSession::maxBodyBytes) + " bytes"};
  }
  std::string description = curl_easy_strerror(code);
  if (detail && *detail) description += std::string(": ") + std::string(trimmedHeaderText(detail));
  return {codeFor(code), description};
}

CurlTransfer::CurlTransfer(HttpRequestId id, HttpRequest request, std::shared_ptr<ResponseCache> cache,
                           Activity activity)
    : id(id), request(std::move(request)), cache(std::move(cache)), activity(std::move(activity)) {}

CurlTransfer::~CurlTransfer() {
  // The handle goes before the header list it refers to. Both may still be null here, when the
  // request was answered without a transfer or prepare() failed early.
  if (easy_) curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
}

std::optional<HttpError> CurlTransfer::prepare() {
  if (!isHttpURL(request.url)) return HttpError{HttpErrorCode::badURL, "unsupported URL: " + request.url};
  easy_ = curl_easy_init();
  if (!easy_) return HttpError{HttpErrorCode::other, "cannot create a transfer"};
  curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, maxRedirects);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, safetyCapMilliseconds(request));
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, userAgent);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  setMethodAndBody();
  setHeaders();
  return std::nullopt;
}

void CurlTransfer::setMethodAndBody() {
  const std::string& method = request.method;
  if (method == "GET") {
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (method == "HEAD") {
    // Tells curl that no body follows; a mere custom method name would leave it waiting for one.
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    return;
  }
  if (method == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // A POST sets its size even when the body is empty; otherwise curl would try to read the data
  // from its read callback.
  if (method == "POST" || !request.body.empty()) {
    // The explicit size lets the body contain zero bytes; without it curl would measure the data
    // with strlen.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // curl does not copy this data. It stays valid because `request` is a const member that lives
    // as long as the handle.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.data());
  }
}

void CurlTransfer::setHeaders() {
  // No "Expect: 100-continue" round trip before larger bodies.
  headerList_ = curl_slist_append(headerList_, "Expect:");
  for (const auto& [name, value] : request.headers) {
    // curl's own notation: "Name:" with nothing after it removes a header, while "Name;" sends it
    // with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // A failed append returns null and leaves the old list intact, so the list is replaced only on
    // success.
    if (curl_slist* grown = curl_slist_append(headerList_, line.c_str())) headerList_ = grown;
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const std::size_t bytes = size * count;
  // Checked before appending, so the stored body never exceeds the cap. The flag records the cause
  // for finish().
  if (transfer.response_.body.size() + bytes > HttpSession::maxBodyBytes) {
    transfer.bodyTooLarge_ = true;
    return 0;  // aborts the transfer
  }
  transfer.response_.body.append(data, bytes);
  return bytes;
}

// curl calls this once per complete header line, status lines and the closing blank line included.
std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    transfer.response_.headers.clear();  // a new response: interim or redirected
    return bytes;
  }
  const auto colon = line.find(':');
  // Splits at the first colon, so "X-Time: 10:30" keeps "10:30" as its value. The blank line has
  // no colon and is skipped. Repeated names stay separate entries.
  if (colon != std::string_view::npos && colon > 0) {
    transfer.response_.headers.emplace_back(std::string(trimmedHeaderText(line.substr(0, colon))),
                                            std::string(trimmedHeaderText(line.substr(colon + 1))));
  }
  return bytes;
}

HttpResponse CurlTransfer::finish(CURLcode result) {
  long status = 0;
  // The status stays 0 when no response arrived at all.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  response_.status = status;
  if (result != CURLE_OK) {
    response_.error = httpErrorFor(result, bodyTooLarge_, errorBuffer_);
    response_.body.clear();  // a partial body is no reply
  }
  // Moves the reply out, so a second call would not return it again.
  return std::move(response_);
}

}  // namespace platform
